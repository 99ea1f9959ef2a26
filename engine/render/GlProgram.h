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
    /// Build in two halves: Start hands the sources to the driver and returns at once; Finish asks
    /// whether they compiled and linked, which waits for the driver only if it is not done yet. A
    /// browser's GPU process (or a driver's own threads) compiles meanwhile, so programs started
    /// together and finished later cost the caller little. Finish is false with `error` set, and the
    /// program is then not valid; it is true at once for a program already finished.
    void Start(const char* vertexSource, const char* fragmentSource, const std::string& defines);
    bool Finish(std::string& error);
    bool Pending() const { return m_pending; }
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
    uint32_t m_vs = 0, m_fs = 0;  ///< shaders of a started program until it is finished
    bool m_pending = false;
    std::unordered_map<std::string, int> m_locations;
};

}  // namespace eng
