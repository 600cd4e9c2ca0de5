/*
 * Opens an OpenGL 3.3 core context in one of two ways. Off-screen requests share one EGL display
 * and context, opened at the first request and kept for the rest of the process, and each caller
 * gets a small object that can make that context current. A window request gets an object that
 * owns its SDL window and context and destroys both with itself. Either way the returned context
 * is already current on the calling thread; on failure the result is null and the error text is
 * filled.
 */
#include "platform/render/GLContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <SDL2/SDL.h>

#include <mutex>

namespace engine::render {

namespace {

// The outcome of the single start-up attempt. A failure is kept as well, so later requests report
// the same error.
struct SharedEgl {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    std::string error;
    bool tried = false;
};

SharedEgl& Egl() {
    static SharedEgl egl;
    return egl;
}

std::string Hex(EGLint e) {
    char buf[16];
    snprintf(buf, sizeof buf, "0x%04x", static_cast<unsigned>(e));
    return buf;
}

// On failure s.error is set, but s.context may still need resetting by the caller.
bool InitEgl(SharedEgl& s) {
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        s.error = "EGL has no eglGetPlatformDisplayEXT";
        return false;
    }
    s.display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (s.display == EGL_NO_DISPLAY || !eglInitialize(s.display, &major, &minor)) {
        s.error = "cannot open Mesa's surfaceless EGL display (" + Hex(eglGetError()) + ")";
        return false;
    }
    if (!eglBindAPI(EGL_OPENGL_API)) {
        s.error = "EGL cannot bind the OpenGL API";
        return false;
    }
    const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // A count of 0 is not an error here: the context is then created without a config.
    eglChooseConfig(s.display, configAttribs, &config, 1, &count);
    const EGLint ctxAttribs[] = {EGL_CONTEXT_MAJOR_VERSION,
                                 3,
                                 EGL_CONTEXT_MINOR_VERSION,
                                 3,
                                 EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                 EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                 EGL_NONE};
    s.context =
        eglCreateContext(s.display, count > 0 ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, ctxAttribs);
    if (s.context == EGL_NO_CONTEXT) {
        s.error = "cannot create an OpenGL 3.3 core context through EGL (" + Hex(eglGetError()) + ")";
        return false;
    }
    return true;
}

class EglContext : public GLContext {
  public:
    // No surface is bound, so there is no default framebuffer and drawing needs a framebuffer
    // object.
    bool MakeCurrent() override {
        SharedEgl& s = Egl();
        return eglMakeCurrent(s.display, EGL_NO_SURFACE, EGL_NO_SURFACE, s.context) == EGL_TRUE;
    }
    bool hasWindow() const override { return false; }
};

class SdlContext : public GLContext {
  public:
    SdlContext(SDL_Window* w, SDL_GLContext c) : window_(w), context_(c) {}
    // The context goes before its window, and the window before the video subsystem it lives in.
    ~SdlContext() override {
        SDL_GL_DeleteContext(context_);
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    bool MakeCurrent() override { return SDL_GL_MakeCurrent(window_, context_) == 0; }
    bool hasWindow() const override { return true; }
    void DrawableSize(int& w, int& h) const override { SDL_GL_GetDrawableSize(window_, &w, &h); }
    void Swap() override { SDL_GL_SwapWindow(window_); }
    void SetSleepAllowed(bool allowed) override {
        if (allowed)
            SDL_EnableScreenSaver();
        else
            SDL_DisableScreenSaver();
    }

  private:
    SDL_Window* window_;
    SDL_GLContext context_;
};

}  // namespace

std::unique_ptr<GLContext> GLContext::CreateOffscreen(std::string& error) {
    // Guards the shared state while the first caller fills it.
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    SharedEgl& s = Egl();
    if (!s.tried) {
        // Set before the attempt, so a failed start-up is not repeated.
        s.tried = true;
        if (!InitEgl(s)) s.context = EGL_NO_CONTEXT;
    }
    if (s.context == EGL_NO_CONTEXT) {
        error = s.error;
        return nullptr;
    }
    auto ctx = std::make_unique<EglContext>();
    if (!ctx->MakeCurrent()) {
        error = "cannot make the EGL context current (" + Hex(eglGetError()) + ")";
        return nullptr;
    }
    return ctx;
}

std::unique_ptr<GLContext> GLContext::CreateWindow(const std::string& title, int width, int height,
                                                   bool vsync, std::string& error) {
    // SDL counts these calls, so each failure below gives its own one back.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("SDL video: ") + SDL_GetError();
        return nullptr;
    }
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* w =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                         SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GLContext c = SDL_GL_CreateContext(w);
    if (!c) {
        error = std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
        SDL_DestroyWindow(w);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // The swap interval applies to the current context, which SDL_GL_CreateContext has just made
    // current.
    SDL_GL_SetSwapInterval(vsync ? 1 : 0);
    SDL_EnableScreenSaver();  // the desktop decides until the game asks otherwise
    return std::make_unique<SdlContext>(w, c);
}

}  // namespace engine::render
