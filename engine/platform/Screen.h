#pragma once
// The display the game draws on: pixel size, density, refresh rate and the safe area (the part not covered by
// a notch or rounded corners). The window sets these; headless runs keep the portrait phone defaults.
#include "engine/core/Vector.h"

namespace sky {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr bool operator==(const Rect&) const = default;
  [[nodiscard]] constexpr bool Contains(Vector2 p) const {
    return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height;
  }
  [[nodiscard]] constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  [[nodiscard]] constexpr float xMax() const { return x + width; }
  [[nodiscard]] constexpr float yMax() const { return y + height; }
};

struct ScreenState {
  int width = 576;
  int height = 1280;
  float dpi = 320;
  int refreshRate = 60;  // 0 from a display means unknown; setters store 60 instead
  Rect safeArea{0, 0, 576, 1280};
  bool fullScreen = false;
};

class Screen {
 public:
  [[nodiscard]] static int width();
  [[nodiscard]] static int height();
  [[nodiscard]] static float dpi();
  [[nodiscard]] static int refreshRate();
  [[nodiscard]] static Rect safeArea();
  [[nodiscard]] static bool fullScreen();
  // Resizing keeps a safe area that covered the whole screen covering the whole screen.
  static void SetSize(int width, int height);
  static void SetDpi(float dpi);
  static void SetRefreshRate(int hertz);
  static void SetSafeArea(Rect area);
  static void SetFullScreen(bool fullScreen);
  [[nodiscard]] static ScreenState& State();
};

}  // namespace sky
