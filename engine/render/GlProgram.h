#pragma once
// A linked GLSL ES 3.00 program with cached uniform locations. Renderer-internal; needs a current context.
#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/base/Color.h"
#include "engine/base/Matrix4x4.h"
#include "engine/base/Vector4.h"

namespace eng {

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    /// Compiles and links; `defines` are prepended after the version line. False with `error` set.
    bool Build(const char* vertexSource, const char* fragmentSource, const std::string& defines, std::string& error);
    void Use() const;
    bool Valid() const { return m_program != 0; }
    uint32_t Name() const { return m_program; }

    /// -1 when the program has no such (active) uniform.
    int Location(const char* name);
    void Set(const char* name, float v);
    void Set(const char* name, int v);
    void Set(const char* name, Vector2 v);
    void Set(const char* name, Vector3 v);
    void Set(const char* name, Vector4 v);
    void Set(const char* name, const Matrix4x4& m);
    void SetArray(const char* name, const Matrix4x4* m, int count);
    void SetArray(const char* name, const Vector4* v, int count);

private:
    uint32_t m_program = 0;
    uint32_t m_generation = 0;
    std::unordered_map<std::string, int> m_locations;
};

}  // namespace eng
