/*
 * Compiles and links a vertex and fragment shader pair into a GL program and sets its uniforms by
 * name. Start issues all the driver work and leaves the program pending; Finish then asks for the
 * result, collects the error text and drops the shader objects, and Build simply runs one after
 * the other. Finish must succeed before uniforms are looked up, and Use must come before Set or
 * SetArray, because glUniform calls write to the program in use. Program names carry the context
 * generation they were made under, so a release after a context change does nothing.
 */
#include "engine/render/GlProgram.h"

#include <vector>

#include "engine/render/Gl.h"
#include "engine/render/GpuContext.h"

namespace eng {
namespace {

// The first error of a shader, or empty when it compiled.
std::string ShaderError(GLuint s, GLenum type) {
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (ok) return {};
    // The length counts the closing NUL and may be 0 when the driver has no log. At least one
    // zeroed byte is kept, so the text is then just the stage prefix, still non-empty, which is
    // how Finish recognises a failed shader.
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    std::vector<char> log(size_t(len > 1 ? len : 1));
    glGetShaderInfoLog(s, GLsizei(log.size()), nullptr, log.data());
    return std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
}

GLuint StartShader(GLenum type, const std::string& source) {
    GLuint s = glCreateShader(type);
    // GL copies the text during glShaderSource, so the pointer need not outlive this call. The
    // compile status is not asked for here, since that could wait for the driver.
    const char* src = source.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    return s;
}

// Inserts the defines after the #version line that must stay first.
std::string WithDefines(const char* source, const std::string& defines) {
    std::string s(source);
    size_t eol = s.find('\n');
    if (eol == std::string::npos) return s + "\n" + defines;
    // The rest of the source follows the defines directly, so they must end with a newline of
    // their own. With "#version 300 es\nvoid main..." and "#define A 1\n", the define becomes the
    // second line.
    return s.substr(0, eol + 1) + defines + s.substr(eol + 1);
}

}  // namespace

GlProgram::~GlProgram() {
    // Shaders of a program never finished are deleted directly, and only if the context that made
    // them is still current. The program itself goes through the release queue, which makes the
    // same check.
    if (m_pending && m_generation == GpuContext::Generation() && GpuContext::IsCurrent()) {
        glDeleteShader(m_vs);
        glDeleteShader(m_fs);
    }
    GpuContext::Release(GpuObjectKind::Program, m_generation, m_program);
}

bool GlProgram::Build(const char* vs, const char* fs, const std::string& defines, std::string& error) {
    Start(vs, fs, defines);
    return Finish(error);
}

void GlProgram::Start(const char* vs, const char* fs, const std::string& defines) {
    GpuContext::Release(GpuObjectKind::Program, m_generation, m_program);
    m_program = 0;
    m_vs = StartShader(GL_VERTEX_SHADER, WithDefines(vs, defines));
    m_fs = StartShader(GL_FRAGMENT_SHADER, WithDefines(fs, defines));
    GLuint p = glCreateProgram();
    glAttachShader(p, m_vs);
    glAttachShader(p, m_fs);
    glLinkProgram(p);
    m_program = p;
    m_generation = GpuContext::Generation();
    // Uniform locations belong to one link, so those of the previous program must not survive a
    // rebuild.
    m_locations.clear();
    m_pending = true;
}

bool GlProgram::Finish(std::string& error) {
    if (!m_pending) {
        if (m_program) return true;
        error = "the program was never built";
        return false;
    }
    // Cleared before the outcome is known: after a failure m_program is 0, and a further Finish
    // reports that there is no program instead of asking GL again.
    m_pending = false;
    GLint ok = 0;
    glGetProgramiv(m_program, GL_LINK_STATUS, &ok);
    if (!ok) {
        // A shader that did not compile says why better than the link does.
        error = ShaderError(m_vs, GL_VERTEX_SHADER);
        if (error.empty()) error = ShaderError(m_fs, GL_FRAGMENT_SHADER);
        if (error.empty()) {
            GLint len = 0;
            glGetProgramiv(m_program, GL_INFO_LOG_LENGTH, &len);
            std::vector<char> log(size_t(len > 1 ? len : 1));
            glGetProgramInfoLog(m_program, GLsizei(log.size()), nullptr, log.data());
            error = std::string("link: ") + log.data();
        }
        glDeleteProgram(m_program);
        m_program = 0;
    }
    // Needed on success too: a linked program keeps its executable, and GL frees attached shaders
    // once the program goes.
    glDeleteShader(m_vs);
    glDeleteShader(m_fs);
    m_vs = m_fs = 0;
    return ok != 0;
}

void GlProgram::Use() const { glUseProgram(m_program); }

int GlProgram::Location(const char* name) {
    auto it = m_locations.find(name);
    if (it != m_locations.end()) return it->second;
    int loc = glGetUniformLocation(m_program, name);
    // A missing uniform is cached as -1 as well, so GL is asked once per name and link.
    m_locations.emplace(name, loc);
    return loc;
}

void GlProgram::Set(const char* name, float v) {
    int l = Location(name);
    if (l >= 0) glUniform1f(l, v);
}
void GlProgram::Set(const char* name, int v) {
    int l = Location(name);
    if (l >= 0) glUniform1i(l, v);
}
void GlProgram::Set(const char* name, Vector2 v) {
    int l = Location(name);
    if (l >= 0) glUniform2f(l, v.x, v.y);
}
void GlProgram::Set(const char* name, Vector3 v) {
    int l = Location(name);
    if (l >= 0) glUniform3f(l, v.x, v.y, v.z);
}
void GlProgram::Set(const char* name, Vector4 v) {
    int l = Location(name);
    if (l >= 0) glUniform4f(l, v.x, v.y, v.z, v.w);
}
void GlProgram::Set(const char* name, const Matrix4x4& m) {
    int l = Location(name);
    if (l >= 0) glUniformMatrix4fv(l, 1, GL_FALSE, m.m);
}
void GlProgram::SetArray(const char* name, const Matrix4x4* m, int count) {
    int l = Location(name);
    // The count is in matrices, not floats, and they must lie back to back in memory. Testing it
    // first keeps m[0] from being read for an empty array.
    if (l >= 0 && count > 0) glUniformMatrix4fv(l, count, GL_FALSE, m[0].m);
}
void GlProgram::SetArray(const char* name, const Vector4* v, int count) {
    int l = Location(name);
    if (l >= 0 && count > 0) glUniform4fv(l, count, &v[0].x);
}

}  // namespace eng
