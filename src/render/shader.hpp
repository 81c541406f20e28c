#pragma once
// A linked GLSL program. Sources are written once without a version line; the
// build's header (GLSL 3.30 core or ES 3.00) is put in front of each.
#include <glm/glm.hpp>
#include <initializer_list>
#include <string>
#include <utility>

#include "render/gl.hpp"

namespace render {

class Program {
public:
    Program() = default;
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Compiles and links; attributes are bound to the given locations. False with the log.
    [[nodiscard]] bool build(const char* vertex, const char* fragment,
                             std::initializer_list<std::pair<GLuint, const char*>> attributes, std::string& error);
    void use() const { gl::UseProgram(id_); }
    [[nodiscard]] GLint uniform(const char* name) const { return gl::GetUniformLocation(id_, name); }

private:
    GLuint id_ = 0;
};

inline void set_uniform(GLint loc, const glm::mat4& m) { gl::UniformMatrix4fv(loc, 1, GL_FALSE, &m[0][0]); }
inline void set_uniform(GLint loc, const glm::vec4& v) { gl::Uniform4f(loc, v.x, v.y, v.z, v.w); }
inline void set_uniform(GLint loc, const glm::vec2& v) { gl::Uniform2f(loc, v.x, v.y); }
inline void set_uniform(GLint loc, float f) { gl::Uniform1f(loc, f); }
inline void set_uniform(GLint loc, int i) { gl::Uniform1i(loc, i); }

}  // namespace render
