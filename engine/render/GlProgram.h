#pragma once
#include <string>

namespace lapline {

// A linked GLSL 3.30 program (needs a current context). The sources come without a #version
// line: it is added, followed by `defines` (lines such as "#define TEXTURED\n") that select a
// variant. Build failures are logged with the compiler's or linker's message and give an
// invalid program.
class GlProgram {
public:
    GlProgram() = default;
    GlProgram(const char* vertexSource, const char* fragmentSource, const std::string& defines,
              const std::string& name);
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
