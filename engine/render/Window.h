#pragma once
// The desktop window: SDL2 with an OpenGL 3.3 core context, portrait and sized to fit the display unless
// told otherwise, resizable, F11 for fullscreen, vsync. It turns SDL's events into the input module's raw
// events (the left mouse button is touch 0, touch screens give touches of their own, Escape is the back
// key) and keeps Screen's size, density and refresh rate current. Positions are drawable pixels with the
// origin at the bottom-left.
#include <memory>
#include <string>

#include "engine/input/Input.h"
#include "engine/render/Renderer.h"

struct SDL_Window;

namespace sky {

class GamepadRumble;

struct WindowOptions {
  int width = 0, height = 0;  // 0: fit a 576:1280 portrait window to 90 % of the display's height
  bool fullscreen = false;
  std::string title = "Skystairs";
  bool hidden = false;  // draw off screen (tests, benchmarks)
  bool vsync = true;
};

class Window {
 public:
  // Null with a readable reason when there is no display or no usable OpenGL; fails fast either way.
  [[nodiscard]] static std::unique_ptr<Window> Open(const WindowOptions& options, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Reads every pending event into `input`; false once the window was closed.
  bool PumpEvents(InputModule& input);
  void Present();
  // The OpenGL renderer for this window's context at a quality tier (Automatic: from the driver); null (and
  // `error`) when it cannot start.
  [[nodiscard]] std::unique_ptr<Renderer> CreateRenderer(std::string& error,
                                                         RenderQuality quality = RenderQuality::Automatic);

  void SetFullscreen(bool fullscreen);
  // Minimises the open window: the desktop's "go to the background". False when no window is open.
  static bool MinimizeCurrent();
  [[nodiscard]] bool fullscreen() const { return fullscreen_; }
  [[nodiscard]] bool closed() const { return closed_; }
  [[nodiscard]] int drawableWidth() const { return drawableWidth_; }
  [[nodiscard]] int drawableHeight() const { return drawableHeight_; }
  [[nodiscard]] SDL_Window* handle() const { return window_; }

 private:
  Window() = default;
  void UpdateScreen();
  [[nodiscard]] Vector2 ToPixels(float windowX, float windowY) const;
  int FingerId(int64_t sdlFinger, bool create);

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  std::shared_ptr<bool> contextAlive_ = std::make_shared<bool>(true);
  bool fullscreen_ = false;
  bool closed_ = false;
  int drawableWidth_ = 0, drawableHeight_ = 0;
  int windowWidth_ = 0, windowHeight_ = 0;
  std::vector<std::pair<int64_t, int>> fingers_;  // SDL finger id → our finger id
  std::shared_ptr<GamepadRumble> rumble_;         // haptics as controller rumble
};

}  // namespace sky
