#pragma once
#include <string>

namespace lapline {

// A linked GLSL program (needs a current context). Build failures are logged with the
// compiler's or linker's message and give an invalid program.
class GlProgram {
public:
    GlProgram() = default;
    GlProgram(const char* vertexSource, const char* fragmentSource, const std::string& name);
    ~GlProgram();
    GlProgram(GlProgram&& other) noexcept;
    GlProgram& operator=(GlProgram&& other) noexcept;
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    bool valid() const { return id_ != 0; }
    unsigned id() const { return id_; }
    int Uniform(const char* name) const;
    void Use() const;

private:
    unsigned id_ = 0;
};

}  // namespace lapline
