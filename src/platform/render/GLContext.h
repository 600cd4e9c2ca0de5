#pragma once
// An OpenGL 3.3 core context: a desktop window through SDL2, or off-screen through EGL on Mesa's
// surfaceless platform (no display needed; the renderer draws into its own framebuffer).

#include <memory>
#include <string>

namespace engine::render {

class GLContext {
  public:
    virtual ~GLContext() = default;
    // The off-screen context is shared by every renderer of the process.
    static std::unique_ptr<GLContext> CreateOffscreen(std::string& error);
    static std::unique_ptr<GLContext> CreateWindow(const std::string& title, int width, int height,
                                                   bool vsync, std::string& error);

    virtual bool MakeCurrent() = 0;
    virtual bool hasWindow() const = 0;
    // The window's drawable size in pixels (window contexts).
    virtual void DrawableSize(int& width, int& height) const { (void)width, (void)height; }
    virtual void Swap() {}
    virtual void SetSleepAllowed(bool allowed) { (void)allowed; }
};

}  // namespace engine::render
