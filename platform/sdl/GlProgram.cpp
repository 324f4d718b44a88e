// Shader compilation with the driver's log kept for the player's log file.
#include "platform/sdl/GlProgram.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <glm/gtc/type_ptr.hpp>
#include <vector>

#include "platform/Log.h"

namespace {

// Returns the shader's id, or 0 once the driver's log has been written; on success the caller must
// delete the shader.
unsigned Compile(const std::string& name, GLenum kind, std::string_view source) {
    const unsigned shader = glCreateShader(kind);
    const char* text = source.data();
    // The length is passed because a string_view need not end in a null character.
    const GLint length = static_cast<GLint>(source.size());
    glShaderSource(shader, 1, &text, &length);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    GLint logLength = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &logLength);
    // At least one zeroed character, so log.data() is still a valid empty string when the driver
    // reports a length of 0.
    std::vector<char> log(static_cast<size_t>(std::max(logLength, 1)));
    glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    PlatformLog::Write(LogLevel::Error,
                       "Shader " + name + (kind == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
                           " does not compile: " + log.data());
    glDeleteShader(shader);
    return 0;
}

}  // namespace

GlProgram::GlProgram(std::string name, std::string_view vertexSource,
                     std::string_view fragmentSource)
    : _name(std::move(name)) {
    // Both stages are compiled before either result is tested, so a program with two broken stages
    // logs both errors.
    const unsigned vs = Compile(_name, GL_VERTEX_SHADER, vertexSource);
    const unsigned fs = Compile(_name, GL_FRAGMENT_SHADER, fragmentSource);
    if (vs && fs) {
        _program = glCreateProgram();
        glAttachShader(_program, vs);
        glAttachShader(_program, fs);
        glLinkProgram(_program);
        GLint ok = GL_FALSE;
        glGetProgramiv(_program, GL_LINK_STATUS, &ok);
        if (ok != GL_TRUE) {
            char log[2048] = {};
            glGetProgramInfoLog(_program, sizeof log, nullptr, log);
            PlatformLog::Write(LogLevel::Error, "Shader " + _name + " does not link: " + log);
            glDeleteProgram(_program);
            _program = 0;
        }
    }
    // GL only marks an attached shader for deletion and frees it with the program, so a linked
    // program keeps working.
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
}

GlProgram::~GlProgram() {
    if (_program) glDeleteProgram(_program);
}

void GlProgram::Use() const {
    glUseProgram(_program);
}

// A missing uniform is remembered too: its -1 goes into the map, and later calls skip the GL
// query. A program that failed to build answers -1 without asking GL.
int GlProgram::Location(const std::string& uniform) {
    if (!_program) return -1;
    auto it = _locations.find(uniform);
    if (it != _locations.end()) return it->second;
    const int location = glGetUniformLocation(_program, uniform.c_str());
    _locations.emplace(uniform, location);
    return location;
}

// glUniform writes to the program in use, so Use() must come before any setter. Location 0 is a
// real uniform; only negative values are skipped.
void GlProgram::SetFloat(int location, float v) {
    if (location >= 0) glUniform1f(location, v);
}
void GlProgram::SetInt(int location, int v) {
    if (location >= 0) glUniform1i(location, v);
}
void GlProgram::Set(const std::string& uniform, Vector2 v) {
    if (const int l = Location(uniform); l >= 0) glUniform2f(l, v.x, v.y);
}
void GlProgram::Set(const std::string& uniform, Vector3 v) {
    if (const int l = Location(uniform); l >= 0) glUniform3f(l, v.x, v.y, v.z);
}
void GlProgram::Set(const std::string& uniform, Vector4 v) {
    if (const int l = Location(uniform); l >= 0) glUniform4f(l, v.x, v.y, v.z, v.w);
}
void GlProgram::Set(const std::string& uniform, const Matrix4x4& m) {
    // GL_FALSE means no transposing: glm already stores matrices column by column, as GL expects.
    if (const int l = Location(uniform); l >= 0)
        glUniformMatrix4fv(l, 1, GL_FALSE, glm::value_ptr(m));
}
void GlProgram::Set(const std::string& uniform, const glm::mat3& m) {
    if (const int l = Location(uniform); l >= 0)
        glUniformMatrix3fv(l, 1, GL_FALSE, glm::value_ptr(m));
}
