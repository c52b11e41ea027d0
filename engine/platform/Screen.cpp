/*
 * Holds one process-wide display state, created with its defaults on first use and shared by the
 * getters and setters. The size, density and refresh rate setters replace zero or negative values
 * with usable ones.
 */
#include "engine/platform/Screen.h"

namespace sky {

ScreenState& Screen::State() {
  static ScreenState state;
  return state;
}

int Screen::width() {
  return State().width;
}
int Screen::height() {
  return State().height;
}
float Screen::dpi() {
  return State().dpi;
}
int Screen::refreshRate() {
  return State().refreshRate;
}
Rect Screen::safeArea() {
  return State().safeArea;
}
bool Screen::fullScreen() {
  return State().fullScreen;
}

void Screen::SetSize(int width, int height) {
  ScreenState& s = State();
  // Compared before the size changes: 576x1280 fully safe becomes 800x600 fully safe, while an
  // inset area stays as it was.
  bool safeWasFull = s.safeArea == Rect{0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
  s.width = width > 0 ? width : 1;
  s.height = height > 0 ? height : 1;
  if (safeWasFull) s.safeArea = {0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
}

void Screen::SetDpi(float dpi) {
  State().dpi = dpi > 0 ? dpi : 96;
}
void Screen::SetRefreshRate(int hertz) {
  State().refreshRate = hertz > 0 ? hertz : 60;
}
void Screen::SetSafeArea(Rect area) {
  State().safeArea = area;
}
void Screen::SetFullScreen(bool fullScreen) {
  State().fullScreen = fullScreen;
}

}  // namespace sky
