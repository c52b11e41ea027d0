#include "engine/platform/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/platform/GamepadRumble.h"
#include "engine/platform/Screen.h"
#include "engine/services/Haptics.h"

namespace sky {
namespace {

// The window of the run, for the calls that game code makes without holding it.
Window* currentWindow = nullptr;

constexpr int REFERENCE_WIDTH = 576;
constexpr int REFERENCE_HEIGHT = 1280;
constexpr int FIRST_TOUCH_FINGER = 1;  // touch 0 is the mouse
}  // namespace

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string& error) {
  // Without a display SDL's X11 and Wayland back-ends fail at once; say so instead of SDL's terse text.
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if ((display == nullptr || *display == 0) && (wayland == nullptr || *wayland == 0) && driver == nullptr) {
    error = "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
    return nullptr;
  }
  // On X11 alone, skip probing the Wayland back-end (it loads libraries that are not needed).
  if (driver == nullptr && (wayland == nullptr || *wayland == 0)) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches arrive as touches only, not also as a mouse
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // the app decides what Ctrl+C does
  // Video stays initialised for the rest of the process once it worked: closing the display unloads the GL
  // driver, and a later window (tests open several) would load it again for nothing.
  static bool videoReady = false;
  if (!videoReady) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      error = std::string("cannot open the display: ") + SDL_GetError();
      return nullptr;
    }
    videoReady = true;
  }
  std::unique_ptr<Window> window(new Window());

  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // The renderer draws into its own buffers (multisampled or not), so the window needs neither samples nor
  // depth.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);

  int width = options.width, height = options.height;
  if (width <= 0 || height <= 0) {
    SDL_Rect usable{0, 0, REFERENCE_WIDTH, REFERENCE_HEIGHT};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, REFERENCE_WIDTH, REFERENCE_HEIGHT};
    height = std::max(320, int(std::lround(usable.h * 0.9)));
    width = int(std::lround(height * double(REFERENCE_WIDTH) / REFERENCE_HEIGHT));
    if (width > usable.w) {  // a tall narrow display: fit the width instead
      width = std::max(180, int(usable.w * 0.9));
      height = int(std::lround(width * double(REFERENCE_HEIGHT) / REFERENCE_WIDTH));
    }
  }
  uint32_t flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     width, height, flags);
  if (window->window_ == nullptr) {
    error = std::string("cannot create the window: ") + SDL_GetError();
    return nullptr;
  }
  window->fullscreen_ = options.fullscreen;
  window->context_ = SDL_GL_CreateContext(window->window_);
  if (window->context_ == nullptr) {
    error = std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
    return nullptr;
  }
  if (SDL_GL_MakeCurrent(window->window_, static_cast<SDL_GLContext>(window->context_)) != 0) {
    error = std::string("cannot use the OpenGL context: ") + SDL_GetError();
    return nullptr;
  }
  if (epoxy_gl_version() < 33) {
    error = "OpenGL 3.3 is needed; the driver gives " + std::to_string(epoxy_gl_version() / 10) + "." +
            std::to_string(epoxy_gl_version() % 10);
    return nullptr;
  }
  if (options.vsync && SDL_GL_SetSwapInterval(1) != 0)
    Log::Warning(std::string("No vertical sync: ") + SDL_GetError());
  if (!options.vsync) SDL_GL_SetSwapInterval(0);
  window->UpdateScreen();
  window->rumble_ = std::make_shared<GamepadRumble>();
  Haptics::SetOutput(window->rumble_);
  currentWindow = window.get();
  return window;
}

bool Window::MinimizeCurrent() {
  if (currentWindow == nullptr || currentWindow->window_ == nullptr) return false;
  SDL_MinimizeWindow(currentWindow->window_);
  return true;
}

Window::~Window() {
  if (currentWindow == this) currentWindow = nullptr;
  if (rumble_) Haptics::SetOutput(nullptr);
  rumble_.reset();
  *contextAlive_ = false;
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(window_);
}

void Window::UpdateScreen() {
  SDL_GL_GetDrawableSize(window_, &drawableWidth_, &drawableHeight_);
  SDL_GetWindowSize(window_, &windowWidth_, &windowHeight_);
  drawableWidth_ = std::max(1, drawableWidth_);
  drawableHeight_ = std::max(1, drawableHeight_);
  Screen::SetSize(drawableWidth_, drawableHeight_);
  int displayIndex = std::max(0, SDL_GetWindowDisplayIndex(window_));
  float ddpi = 0;
  if (SDL_GetDisplayDPI(displayIndex, &ddpi, nullptr, nullptr) == 0 && ddpi > 0) {
    // SDL reports the display's density in window points; a high-density drawable has more pixels per point.
    float scale = windowWidth_ > 0 ? float(drawableWidth_) / float(windowWidth_) : 1.0f;
    Screen::SetDpi(ddpi * scale);
  }
  SDL_DisplayMode mode;
  if (SDL_GetCurrentDisplayMode(displayIndex, &mode) == 0) Screen::SetRefreshRate(mode.refresh_rate);
  Screen::SetFullScreen(fullscreen_);
}

Vector2 Window::ToPixels(float windowX, float windowY) const {
  float sx = windowWidth_ > 0 ? float(drawableWidth_) / float(windowWidth_) : 1.0f;
  float sy = windowHeight_ > 0 ? float(drawableHeight_) / float(windowHeight_) : 1.0f;
  // Window coordinates grow downwards from the top-left; ours grow upwards from the bottom-left. The +0.5
  // takes the centre of the pixel under the pointer.
  return {(windowX + 0.5f) * sx, float(drawableHeight_) - (windowY + 0.5f) * sy};
}

int Window::FingerId(int64_t sdlFinger, bool create) {
  for (const auto& [sdl, ours] : fingers_)
    if (sdl == sdlFinger) return ours;
  if (!create) return -1;
  // The smallest free id from FIRST_TOUCH_FINGER, so ids stay small and never clash with the mouse.
  int id = FIRST_TOUCH_FINGER;
  while (std::any_of(fingers_.begin(), fingers_.end(), [&](const auto& f) { return f.second == id; }))
    ++id;
  fingers_.emplace_back(sdlFinger, id);
  return id;
}

void Window::SetFullscreen(bool fullscreen) {
  if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log::Warning(std::string("Cannot change fullscreen: ") + SDL_GetError());
    return;
  }
  fullscreen_ = fullscreen;
  UpdateScreen();
}

void Window::Present() {
  if (window_) SDL_GL_SwapWindow(window_);
}

}  // namespace sky
