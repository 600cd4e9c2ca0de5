/*
 * Turns RGBA pixels into PNG files and reads pictures back. CaptureScreenshot takes the last frame
 * from the current engine's renderer and passes it to WritePng, which encodes in memory through
 * EncodePng before it touches the disk.
 */
#include "platform/system/ScreenCapture.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderWorld.h"

namespace engine {

bool ScreenCapture::EncodePng(const std::vector<uint8_t>& rgba, int width, int height,
                              std::vector<uint8_t>& png) {
    // The cast makes the size product size_t instead of int, which could overflow. A larger buffer
    // is accepted and its tail ignored; on refusal png keeps its old content.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) return false;
    png.clear();
    // stb calls back through a plain C function pointer, so the lambda captures nothing and gets
    // the vector through ctx. It appends, as the data may come in several pieces.
    auto sink = [](void* ctx, void* data, int size) {
        auto* out = static_cast<std::vector<uint8_t>*>(ctx);
        out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    };
    return stbi_write_png_to_func(sink, &png, width, height, 4, rgba.data(), width * 4) != 0;
}

bool ScreenCapture::WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int width,
                             int height) {
    std::vector<uint8_t> png;
    if (!EncodePng(rgba, width, height, png)) {
        Log::Error("Screenshot: cannot encode a " + std::to_string(width) + "x" + std::to_string(height) +
                   " image");
        return false;
    }
    // Write next to the target, then rename: a failed write never leaves half a file behind.
    std::error_code ec;
    const std::filesystem::path target(path);
    // An error here is not checked on its own, because opening the temporary file then fails and
    // is reported.
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
    // Being in the same directory keeps the rename within one file system.
    const std::string tmp = path + ".part";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        // Flushing before the check brings out errors on data still buffered. The inner scope then
        // closes the file before the rename.
        out.flush();
        if (!out) {
            std::filesystem::remove(tmp, ec);
            Log::Error("Screenshot: cannot write " + path);
            return false;
        }
    }
    std::filesystem::rename(tmp, target, ec);
    if (ec) {
        std::filesystem::remove(tmp, ec);
        Log::Error("Screenshot: cannot write " + path);
        return false;
    }
    return true;
}

bool ScreenCapture::CaptureScreenshot(const std::string& path) {
    Engine* e = Engine::Current();
    render::RenderSystem* r = e ? render::RenderWorld::Of(*e).renderer : nullptr;
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    // ReadPixels returns false by default, so a renderer without a GPU frame ends here.
    if (!r || !r->ReadPixels(rgba, w, h)) {
        Log::Error("Screenshot: no rendered frame to capture for " + path);
        return false;
    }
    // WritePng has already logged its failure.
    if (!WritePng(path, rgba, w, h)) return false;
    Log::Info("Screenshot: " + path);
    return true;
}

bool ScreenCapture::ReadImage(const std::string& path, std::vector<uint8_t>& rgba, int& width, int& height) {
    int comp = 0;
    // The last argument forces four channels whatever the file holds; comp receives the file's own
    // count and is not used.
    unsigned char* px = stbi_load(path.c_str(), &width, &height, &comp, 4);
    if (!px) return false;
    // The pixels are copied so that stb's buffer can be freed right away.
    rgba.assign(px, px + static_cast<size_t>(width) * height * 4);
    stbi_image_free(px);
    return true;
}

}  // namespace engine
