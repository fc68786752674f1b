/*
 * Holds RGBA8 pixels in one byte buffer and moves them to and from PNG files through stb. The
 * buffer starts at the bottom row while stb works from the top one, so saving and loading both
 * mirror the rows on the way.
 */
#include "engine/render/Image.h"

#include <cstring>

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include "engine/core/Log.h"

namespace lapline {

// Negative sizes become 0 before the buffer is sized, so they cannot wrap to a huge size_t. data_
// reads width_ and height_, so it must stay declared after them.
Image::Image(int width, int height, glm::u8vec4 fill)
    : width_(width > 0 ? width : 0), height_(height > 0 ? height : 0),
      data_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4) {
    for (std::size_t i = 0; i < data_.size(); i += 4) {
        data_[i] = fill.r;
        data_[i + 1] = fill.g;
        data_[i + 2] = fill.b;
        data_[i + 3] = fill.a;
    }
}

glm::u8vec4 Image::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return glm::u8vec4(0);
    // In a picture 4 pixels wide, (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
    const std::uint8_t* p = &data_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Image::SetPixel(int x, int y, glm::u8vec4 c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    std::uint8_t* p = &data_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

bool Image::SavePng(const std::string& path) const {
    if (empty()) {
        Log::Error("Image: nothing to write to " + path);
        return false;
    }
    // PNG rows go top-down; ours are bottom-up.
    const std::size_t stride = static_cast<std::size_t>(width_) * 4;
    // Flipping in a copy leaves this picture bottom-up; with 3 rows, row 0 lands in row 2.
    std::vector<std::uint8_t> upright(data_.size());
    for (int y = 0; y < height_; ++y) {
        std::memcpy(&upright[static_cast<std::size_t>(height_ - 1 - y) * stride],
                    &data_[static_cast<std::size_t>(y) * stride], stride);
    }
    if (!stbi_write_png(path.c_str(), width_, height_, 4, upright.data(), static_cast<int>(stride))) {
        Log::Error("Image: cannot write PNG " + path);
        return false;
    }
    return true;
}

bool Image::LoadPng(const std::string& path, Image& out, std::string& error) {
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!pixels) {
        const char* why = stbi_failure_reason();
        error = "cannot read the picture " + path + ": " + (why ? why : "unknown error");
        return false;
    }
    // Replaced only once decoding has succeeded, so a failed load leaves the caller's picture as
    // it was.
    out = Image(w, h);
    // The file's rows run top-down; ours bottom-up.
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    for (int y = 0; y < h; ++y)
        std::memcpy(&out.data_[static_cast<std::size_t>(h - 1 - y) * row], pixels + static_cast<std::size_t>(y) * row, row);
    stbi_image_free(pixels);
    return true;
}

}  // namespace lapline
