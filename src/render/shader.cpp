/*
 * Turns a vertex and a fragment source into one linked GL program. Each stage is compiled on its
 * own behind the shared header, and the first failure ends the build with the driver's log in the
 * caller's string. A GL context must be current for all of it, the destructor included.
 */
#include "render/shader.hpp"

#include <vector>

namespace render {

namespace {

GLuint compile(GLenum kind, const char* body, std::string& error) {
    const GLuint s = gl::CreateShader(kind);
    const char* parts[] = {gl::shader_header(), body};
    gl::ShaderSource(s, 2, parts, nullptr);
    gl::CompileShader(s);
    GLint ok = 0;
    gl::GetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        gl::GetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // The reported length may be 0, so the buffer keeps at least one zeroed byte and
        // log.data() is still a valid, empty string.
        std::vector<char> log(static_cast<std::size_t>(len > 1 ? len : 1));
        gl::GetShaderInfoLog(s, len, nullptr, log.data());
        error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
        gl::DeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

Program::~Program() {
    if (id_) gl::DeleteProgram(id_);
}

bool Program::build(const char* vertex, const char* fragment,
                    std::initializer_list<std::pair<GLuint, const char*>> attributes, std::string& error) {
    const GLuint vs = compile(GL_VERTEX_SHADER, vertex, error);
    if (!vs) return false;
    const GLuint fs = compile(GL_FRAGMENT_SHADER, fragment, error);
    if (!fs) {
        gl::DeleteShader(vs);
        return false;
    }
    id_ = gl::CreateProgram();
    gl::AttachShader(id_, vs);
    gl::AttachShader(id_, fs);
    // Bound locations take effect only at the next link, so this has to come before LinkProgram.
    for (const auto& [loc, name] : attributes) gl::BindAttribLocation(id_, loc, name);
    gl::LinkProgram(id_);
    // Attached shaders are only marked here; GL frees them when the program goes.
    gl::DeleteShader(vs);
    gl::DeleteShader(fs);
    GLint ok = 0;
    gl::GetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        gl::GetProgramiv(id_, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<std::size_t>(len > 1 ? len : 1));
        gl::GetProgramInfoLog(id_, len, nullptr, log.data());
        error = std::string("shader link: ") + log.data();
        return false;
    }
    return true;
}

}  // namespace render
