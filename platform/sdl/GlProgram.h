// A linked GLSL ES 3.00 program and its uniform locations, looked up once by name.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/Math.h"

class GlProgram {
public:
    // Compiles and links; on failure the compiler's log is logged and Valid() is false.
    GlProgram(std::string name, std::string_view vertexSource, std::string_view fragmentSource);
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    bool Valid() const { return _program != 0; }
    unsigned Id() const { return _program; }
    void Use() const;

    // -1 for a uniform the program does not have (setting it is then a no-op in GL).
    int Location(const std::string& uniform);
    void Set(const std::string& uniform, float v) { SetFloat(Location(uniform), v); }
    void Set(const std::string& uniform, int v) { SetInt(Location(uniform), v); }
    void Set(const std::string& uniform, Vector2 v);
    void Set(const std::string& uniform, Vector3 v);
    void Set(const std::string& uniform, Vector4 v);
    void Set(const std::string& uniform, const Matrix4x4& m);
    void Set(const std::string& uniform, const glm::mat3& m);
    static void SetFloat(int location, float v);
    static void SetInt(int location, int v);

private:
    std::string _name;
    unsigned _program = 0;
    std::unordered_map<std::string, int> _locations;
};
