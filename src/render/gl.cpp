/*
 * Defines the function pointers listed in gl.hpp, fills them from the driver, and supplies the
 * shader prefix and error check that go with them.
 */
#include "render/gl.hpp"

#include <SDL.h>

#include <cstdio>

namespace render::gl {

#define MB_GL_DEFINE(type, name) type name = nullptr;
MB_GL_FUNCTIONS(MB_GL_DEFINE)
#undef MB_GL_DEFINE

bool load(std::string& error) {
// Stops at the first name not found; pointers before it stay set and those after it stay null.
#define MB_GL_LOAD(type, name)                                                  \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));          \
    if (!name) {                                                                \
        error = "the OpenGL driver lacks gl" #name;                            \
        return false;                                                           \
    }
    MB_GL_FUNCTIONS(MB_GL_LOAD)
#undef MB_GL_LOAD
    return true;
}

const char* shader_header() {
#if defined(__EMSCRIPTEN__) || defined(MB_GLES)
    // GLSL wants the version line first, so this text must precede the shader body.
    return "#version 300 es\nprecision highp float;\n";
#else
    return "#version 330 core\n";
#endif
}

void check([[maybe_unused]] const char* where) {
#ifndef NDEBUG
    // GL can hold several error flags, so it reads until none is left.
    for (GLenum e = GetError(); e != GL_NO_ERROR; e = GetError())
        std::fprintf(stderr, "merge-battle: OpenGL error 0x%04x at %s\n", static_cast<unsigned>(e), where);
#endif
}

}  // namespace render::gl
