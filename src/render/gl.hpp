/*
 * One list of type and name pairs drives everything here: this header expands it into
 * declarations, and gl.cpp expands it again into definitions and into the lookups inside load().
 * Each entry becomes a function pointer in render::gl, so callers write gl::Clear where plain
 * OpenGL has glClear. The pointers start out null and are shared by the whole program, so load()
 * must succeed before the first call through any of them. GlWindow::open does this straight after
 * it creates the context. check() and the drawing code then go through the same pointers.
 */
#pragma once
// The OpenGL entry points the renderer uses, loaded once through SDL after a
// context is current. Only functions shared by OpenGL 3.3 core and OpenGL ES
// 3.0 / WebGL2 are listed, so the renderer cannot drift outside that subset:
// a call to anything else does not compile.
#include <string>

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>  // WebGL2: the same subset, under its ES name
#else
#define GL_GLEXT_LEGACY
#include <GL/glcorearb.h>
#endif

namespace render::gl {

// X is the name of a macro taking a pointer type and a function name, applied once to each entry.
// Names leave out the gl prefix because load() puts it back: the entry for Clear is looked up as
// "glClear". To add a function, add one line here, and its declaration, definition and lookup
// follow. Type and name must belong together, since load() casts the address to the given type and
// the compiler cannot notice a mismatch. Every entry is required: one that the driver lacks makes
// load() fail, even if that function would never be called.
#define MB_GL_FUNCTIONS(X)                                                                                    \
    X(PFNGLCLEARPROC, Clear)                                                                                  \
    X(PFNGLCLEARCOLORPROC, ClearColor)                                                                        \
    X(PFNGLVIEWPORTPROC, Viewport)                                                                            \
    X(PFNGLSCISSORPROC, Scissor)                                                                              \
    X(PFNGLENABLEPROC, Enable)                                                                                \
    X(PFNGLDISABLEPROC, Disable)                                                                              \
    X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate)                                                          \
    X(PFNGLDEPTHFUNCPROC, DepthFunc)                                                                          \
    X(PFNGLDEPTHMASKPROC, DepthMask)                                                                          \
    X(PFNGLCOLORMASKPROC, ColorMask)                                                                          \
    X(PFNGLCULLFACEPROC, CullFace)                                                                            \
    X(PFNGLGETERRORPROC, GetError)                                                                            \
    X(PFNGLGETSTRINGPROC, GetString)                                                                          \
    X(PFNGLGETINTEGERVPROC, GetIntegerv)                                                                      \
    X(PFNGLREADPIXELSPROC, ReadPixels)                                                                        \
    X(PFNGLPIXELSTOREIPROC, PixelStorei)                                                                      \
    X(PFNGLFINISHPROC, Finish)                                                                                \
    X(PFNGLFENCESYNCPROC, FenceSync)                                                                          \
    X(PFNGLCLIENTWAITSYNCPROC, ClientWaitSync)                                                                \
    X(PFNGLDELETESYNCPROC, DeleteSync)                                                                        \
    X(PFNGLGENTEXTURESPROC, GenTextures)                                                                      \
    X(PFNGLBINDTEXTUREPROC, BindTexture)                                                                      \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D)                                                                        \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri)                                                                  \
    X(PFNGLDELETETEXTURESPROC, DeleteTextures)                                                                \
    X(PFNGLGENERATEMIPMAPPROC, GenerateMipmap)                                                                \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                                                                  \
    X(PFNGLCREATESHADERPROC, CreateShader)                                                                    \
    X(PFNGLSHADERSOURCEPROC, ShaderSource)                                                                    \
    X(PFNGLCOMPILESHADERPROC, CompileShader)                                                                  \
    X(PFNGLGETSHADERIVPROC, GetShaderiv)                                                                      \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                                                            \
    X(PFNGLDELETESHADERPROC, DeleteShader)                                                                    \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram)                                                                  \
    X(PFNGLATTACHSHADERPROC, AttachShader)                                                                    \
    X(PFNGLBINDATTRIBLOCATIONPROC, BindAttribLocation)                                                        \
    X(PFNGLLINKPROGRAMPROC, LinkProgram)                                                                      \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                                                                    \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                                                          \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                                                                  \
    X(PFNGLUSEPROGRAMPROC, UseProgram)                                                                        \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                                                        \
    X(PFNGLUNIFORM1IPROC, Uniform1i)                                                                          \
    X(PFNGLUNIFORM1FPROC, Uniform1f)                                                                          \
    X(PFNGLUNIFORM2FPROC, Uniform2f)                                                                          \
    X(PFNGLUNIFORM4FPROC, Uniform4f)                                                                          \
    X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)                                                            \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                                                              \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                                                              \
    X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)                                                        \
    X(PFNGLGENBUFFERSPROC, GenBuffers)                                                                        \
    X(PFNGLBINDBUFFERPROC, BindBuffer)                                                                        \
    X(PFNGLBUFFERDATAPROC, BufferData)                                                                        \
    X(PFNGLBUFFERSUBDATAPROC, BufferSubData)                                                                  \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                                                                  \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)                                                      \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)                                              \
    X(PFNGLDRAWARRAYSPROC, DrawArrays)                                                                        \
    X(PFNGLDRAWELEMENTSINSTANCEDPROC, DrawElementsInstanced)                                                  \
    X(PFNGLVERTEXATTRIBDIVISORPROC, VertexAttribDivisor)                                                      \
    X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                                                              \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                                                              \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)                                                    \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)                                                \
    X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)                                                        \
    X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers)                                                            \
    X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer)                                                            \
    X(PFNGLRENDERBUFFERSTORAGEPROC, RenderbufferStorage)                                                      \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer)                                              \
    X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers)                                                      \
    X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer)

// The extern keeps this a declaration, so every source file that includes the header refers to the
// single set of pointers defined in gl.cpp. Without it each of those files would define its own,
// and the link would fail on duplicates. The semicolon belongs to the macro because the list puts
// no separator between entries: the first one expands to "extern PFNGLCLEARPROC Clear;".
#define MB_GL_DECLARE(type, name) extern type name;
// The helper macro is dropped right after this use, so it does not reach the files that include
// the header. MB_GL_FUNCTIONS itself must stay defined, because gl.cpp expands it twice more, once
// to define the pointers and once to load them.
MB_GL_FUNCTIONS(MB_GL_DECLARE)
#undef MB_GL_DECLARE

// Loads every entry point of the current context; false with the missing name.
[[nodiscard]] bool load(std::string& error);

// The version line and precision header of every shader of this build.
[[nodiscard]] const char* shader_header();

// Debug builds: reports a pending GL error with the place that found it.
void check(const char* where);

}  // namespace render::gl
