/*
 * Compiles and links a shader pair into a Program that owns the GL handle. Build reports a failure
 * with one log line and returns a Program with id 0, so callers test Valid() before using it.
 */
#include "engine/render/gl/Program.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace engine::gl {
namespace {

std::string InfoLog(GLuint object, bool program) {
    GLint length = 0;
    if (program) glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // At least one zeroed character, so the text ends properly even when the driver has no log.
    std::vector<char> text(static_cast<std::size_t>(std::max(length, 1)));
    if (program) glGetProgramInfoLog(object, length, nullptr, text.data());
    else glGetShaderInfoLog(object, length, nullptr, text.data());
    std::string out(text.data());
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    // Line breaks become spaces to keep the message on one log line.
    for (char& c : out)
        if (c == '\n') c = ' ';
    return out;
}

GLuint Compile(GLenum kind, std::string_view source, std::string& error) {
    const GLuint shader = glCreateShader(kind);
    const char* text = source.data();
    // The length is passed because a string_view need not end in a zero.
    const auto length = static_cast<GLint>(source.size());
    glShaderSource(shader, 1, &text, &length);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = (kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + InfoLog(shader, false);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

Program::~Program() {
    if (id_ != 0) glDeleteProgram(id_);
}

// The source is left with id 0, so its destructor does not delete the program just handed over.
Program::Program(Program&& other) noexcept : id_(std::exchange(other.id_, 0)) {}

Program& Program::operator=(Program&& other) noexcept {
    // Without this test, moving an object onto itself would delete its own program.
    if (this != &other) {
        if (id_ != 0) glDeleteProgram(id_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

Program Program::Build(std::string_view name, std::string_view vertexSource, std::string_view fragmentSource) {
    std::string error;
    const GLuint vertex = Compile(GL_VERTEX_SHADER, vertexSource, error);
    // Skipped when the vertex shader failed, so `error` keeps that first message.
    const GLuint fragment = vertex != 0 ? Compile(GL_FRAGMENT_SHADER, fragmentSource, error) : 0;
    Program program;
    if (vertex != 0 && fragment != 0) {
        const GLuint id = glCreateProgram();
        glAttachShader(id, vertex);
        glAttachShader(id, fragment);
        glLinkProgram(id);
        GLint ok = GL_FALSE;
        glGetProgramiv(id, GL_LINK_STATUS, &ok);
        if (ok == GL_TRUE) program.id_ = id;
        else {
            error = "link: " + InfoLog(id, true);
            glDeleteProgram(id);
        }
    }
    // Shaders attached to a linked program are only marked here, and GL frees them along with it.
    // After a failure this frees whichever stage did compile.
    if (vertex != 0) glDeleteShader(vertex);
    if (fragment != 0) glDeleteShader(fragment);
    if (!program.Valid()) Log::Error("render", "shader \"" + std::string(name) + "\" failed: " + error);
    return program;
}

}  // namespace engine::gl
