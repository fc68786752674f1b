/*
 * Compiles and links GLSL programs and owns the resulting GL name. The constructor runs Link,
 * which compiles both stages under one shared header and returns 0 on any failure, the value
 * valid() tests for. Moving hands the name over, so a single object deletes it.
 */
#include "engine/render/GlProgram.h"

#include "engine/platform/GlApi.h"

#include "engine/core/Log.h"

namespace lapline {
namespace {

GLuint Compile(GLenum type, const std::string& header, const char* source, const std::string& what) {
    GLuint s = glCreateShader(type);
    // GL joins the two strings in order, so the header comes before the source's first line. The
    // null lengths mean both are null-terminated.
    const char* parts[2] = {header.c_str(), source};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[2048] = {};
        glGetShaderInfoLog(s, sizeof info, nullptr, info);
        Log::Error(std::string("Render: cannot compile the ") + what + " shader: " + info);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint Link(const char* vs, const char* fs, const std::string& defines, const std::string& what) {
    const std::string header = GlShaderPrelude() + defines;
    GLuint v = Compile(GL_VERTEX_SHADER, header, vs, what);
    GLuint f = Compile(GL_FRAGMENT_SHADER, header, fs, what);
    // Checked after both compiles, so errors in either stage are logged in one run.
    if (!v || !f) {
        if (v) glDeleteShader(v);
        if (f) glDeleteShader(f);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // An attached shader is only marked here; GL frees it together with the program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char info[2048] = {};
        glGetProgramInfoLog(p, sizeof info, nullptr, info);
        Log::Error(std::string("Render: cannot link the ") + what + " shader: " + info);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

}  // namespace

GlProgram::GlProgram(const char* vertexSource, const char* fragmentSource, const std::string& defines,
                     const std::string& name)
    : id_(Link(vertexSource, fragmentSource, defines, name)) {}

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

// The source is left with 0, so its destructor deletes nothing.
GlProgram::GlProgram(GlProgram&& other) noexcept : id_(other.id_) { other.id_ = 0; }

GlProgram& GlProgram::operator=(GlProgram&& other) noexcept {
    if (this != &other) {
        if (id_) glDeleteProgram(id_);
        id_ = other.id_;
        other.id_ = 0;
    }
    return *this;
}

// Gives -1 for a name the linked program does not use; GL ignores uniform writes to -1.
int GlProgram::Uniform(const char* name) const { return glGetUniformLocation(id_, name); }

void GlProgram::Use() const { glUseProgram(id_); }

}  // namespace lapline
