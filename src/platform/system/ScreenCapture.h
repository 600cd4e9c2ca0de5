#pragma once
// Screen capture to PNG: the renderer's last frame, written with stb_image_write.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class ScreenCapture {
  public:
    // Writes the current engine's last rendered frame. False (and an error in the log) without a
    // GPU frame or when the file cannot be written; an existing file is only replaced whole.
    static bool CaptureScreenshot(const std::string& path);
    // RGBA rows from the top.
    static bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height);
    static bool EncodePng(const std::vector<uint8_t>& rgba, int width, int height, std::vector<uint8_t>& png);
    // Reads a PNG (or any picture stb_image knows) into RGBA rows from the top.
    static bool ReadImage(const std::string& path, std::vector<uint8_t>& rgba, int& width, int& height);
};

}  // namespace engine
