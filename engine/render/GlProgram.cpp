/*
 * Compiles and links a GL program from two sources with shared defines, then sets its uniforms by
 * name. Build records the context generation beside the program name, and the destructor hands
 * both to GpuContext instead of deleting directly. The Set and SetArray overloads look names up
 * through Location and act on the program in use, so Use must come first.
 */
#include "engine/render/GlProgram.h"

#include <vector>

#include "engine/render/Gl.h"
#include "engine/render/GpuContext.h"

namespace eng {
namespace {

// Returns 0 on failure with the driver's log in `error`, and has then already deleted the shader.
GLuint Compile(GLenum type, const std::string& source, std::string& error) {
    GLuint s = glCreateShader(type);
    const char* src = source.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // At least one zeroed char, so that log.data() is a valid empty string when the driver
        // gives no log.
        std::vector<char> log(size_t(len > 1 ? len : 1));
        glGetShaderInfoLog(s, GLsizei(log.size()), nullptr, log.data());
        error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Inserts the defines after the #version line that must stay first.
std::string WithDefines(const char* source, const std::string& defines) {
    std::string s(source);
    size_t eol = s.find('\n');
    if (eol == std::string::npos) return s + "\n" + defines;
    // The defines need their own trailing newline, or the last one would run into the source's
    // second line.
    return s.substr(0, eol + 1) + defines + s.substr(eol + 1);
}

}  // namespace

// May run without a current context, so deletion is queued. Release ignores the name 0 of a
// program that was never built.
GlProgram::~GlProgram() { GpuContext::Release(GpuObjectKind::Program, m_generation, m_program); }

// The members change only after a successful link; a failed build leaves the object as it was.
bool GlProgram::Build(const char* vs, const char* fs, const std::string& defines, std::string& error) {
    GLuint v = Compile(GL_VERTEX_SHADER, WithDefines(vs, defines), error);
    if (!v) return false;
    GLuint f = Compile(GL_FRAGMENT_SHADER, WithDefines(fs, defines), error);
    if (!f) {
        glDeleteShader(v);
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // The shaders are still attached, so GL merely marks them and frees them along with the
    // program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(size_t(len > 1 ? len : 1));
        glGetProgramInfoLog(p, GLsizei(log.size()), nullptr, log.data());
        error = std::string("link: ") + log.data();
        glDeleteProgram(p);
        return false;
    }
    m_program = p;
    m_generation = GpuContext::Generation();
    // Locations belong to one linked program and mean nothing for the next.
    m_locations.clear();
    return true;
}

void GlProgram::Use() const { glUseProgram(m_program); }

// A result of -1 is cached too, so a uniform the compiler removed costs one GL query and not one
// per call.
int GlProgram::Location(const char* name) {
    auto it = m_locations.find(name);
    if (it != m_locations.end()) return it->second;
    int loc = glGetUniformLocation(m_program, name);
    m_locations.emplace(name, loc);
    return loc;
}

void GlProgram::Set(const char* name, float v) {
    int l = Location(name);
    if (l >= 0) glUniform1f(l, v);
}
// Samplers are set here as well, with the texture unit as the value.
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
// GL_FALSE makes GL read the 16 floats as column-major.
void GlProgram::Set(const char* name, const Matrix4x4& m) {
    int l = Location(name);
    if (l >= 0) glUniformMatrix4fv(l, 1, GL_FALSE, m.m);
}
// Passes the address of the first matrix, which relies on the elements being 16 tightly packed
// floats each.
void GlProgram::SetArray(const char* name, const Matrix4x4* m, int count) {
    int l = Location(name);
    if (l >= 0 && count > 0) glUniformMatrix4fv(l, count, GL_FALSE, m[0].m);
}
void GlProgram::SetArray(const char* name, const Vector4* v, int count) {
    int l = Location(name);
    if (l >= 0 && count > 0) glUniform4fv(l, count, &v[0].x);
}

}  // namespace eng
