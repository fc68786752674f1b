#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec4.hpp>
#include <glm/gtc/type_precision.hpp>

namespace lapline {

// An RGBA8 picture. Rows are stored bottom-up, as OpenGL reads them and as screen points count:
// pixel (0, 0) is the bottom-left one.
class Image {
public:
    Image() = default;
    Image(int width, int height, glm::u8vec4 fill = glm::u8vec4(0, 0, 0, 255));

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }

    // Out-of-range reads give transparent black; out-of-range writes are ignored.
    glm::u8vec4 GetPixel(int x, int y) const;
    void SetPixel(int x, int y, glm::u8vec4 c);

    // width × height × 4 bytes, bottom row first.
    std::vector<std::uint8_t>& data() { return data_; }
    const std::vector<std::uint8_t>& data() const { return data_; }

    // Writes an upright PNG (top row first in the file). False, with the reason logged, on failure.
    bool SavePng(const std::string& path) const;
    // Reads a PNG file (any channel count, made RGBA). False, with `error` set, on failure.
    static bool LoadPng(const std::string& path, Image& out, std::string& error);

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> data_;
};

}  // namespace lapline
