#pragma once

#include <string>
#include <string_view>

#include "engine/render/gl/Gl.h"

namespace engine::gl {

// A linked GLSL ES 3.00 program, deleted with this object.
class Program {
public:
    Program() = default;
    ~Program();
    Program(Program&& other) noexcept;
    Program& operator=(Program&& other) noexcept;
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Compiles and links; an empty program (and one log line naming `name`) when the driver refuses.
    static Program Build(std::string_view name, std::string_view vertexSource, std::string_view fragmentSource);

    bool Valid() const { return id_ != 0; }
    GLuint Id() const { return id_; }
    void Use() const { glUseProgram(id_); }
    // Location of a uniform; -1 (which GL ignores) when the program has none of that name.
    GLint Uniform(const char* name) const { return glGetUniformLocation(id_, name); }

private:
    GLuint id_ = 0;
};

}  // namespace engine::gl
