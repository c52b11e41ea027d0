// The SDL event pump: SDL's events as the input module's raw events, and the window's own (close, resize,
// fullscreen, controllers coming and going).
#include <SDL.h>

#include <algorithm>

#include "engine/platform/GamepadRumble.h"
#include "engine/platform/Window.h"

namespace sky {
namespace {

// Letters, digits and function keys map by offset, so Key must keep each of those runs contiguous
// and in SDL's order: SDLK_c is 2 past SDLK_a and gives Key::A + 2. Keys without a mapping give
// None, which PumpEvents drops.
Key MapKey(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return Key(int(Key::A) + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9) return Key(int(Key::Alpha0) + (key - SDLK_0));
  if (key >= SDLK_F1 && key <= SDLK_F12) return Key(int(Key::F1) + (key - SDLK_F1));
  switch (key) {
    case SDLK_ESCAPE:
    // Android's back button acts as Escape.
    case SDLK_AC_BACK:
      return Key::Escape;
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Return;
    case SDLK_BACKSPACE:
      return Key::Backspace;
    case SDLK_TAB:
      return Key::Tab;
    case SDLK_BACKQUOTE:
      return Key::Backquote;
    case SDLK_DELETE:
      return Key::Delete;
    case SDLK_LEFT:
      return Key::LeftArrow;
    case SDLK_RIGHT:
      return Key::RightArrow;
    case SDLK_UP:
      return Key::UpArrow;
    case SDLK_DOWN:
      return Key::DownArrow;
    case SDLK_LSHIFT:
      return Key::LeftShift;
    case SDLK_RSHIFT:
      return Key::RightShift;
    case SDLK_LCTRL:
      return Key::LeftControl;
    case SDLK_RCTRL:
      return Key::RightControl;
    case SDLK_LALT:
      return Key::LeftAlt;
    case SDLK_RALT:
      return Key::RightAlt;
    default:
      return Key::None;
  }
}

// SDL numbers left, middle, right as 1, 2, 3; the input module gets left 0, right 1, middle 2.
// Side buttons give -1 and are ignored.
int MouseButton(uint8_t sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    default:
      return -1;
  }
}

}  // namespace

// Drains SDL's whole queue, then steps the rumble. Returns false once a close was requested, and
// goes on doing so because closed_ is not reset here.
bool Window::PumpEvents(InputModule& input) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        closed_ = true;
        break;
      case SDL_CONTROLLERDEVICEADDED:
      case SDL_CONTROLLERDEVICEREMOVED:
        if (rumble_) rumble_->RefreshController();
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) closed_ = true;
        // A move counts too, since it can bring the window onto a display with another density or
        // refresh rate.
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED ||
            e.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED || e.window.event == SDL_WINDOWEVENT_MOVED)
          UpdateScreen();
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          // A button held while focus leaves would otherwise stay down for ever.
          if (SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK)
            input.PushPointer({0, PointerEventKind::Cancel, {}});
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        // A mouse event made from a touch would report the same finger twice, as the finger events
        // below already do.
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        int button = MouseButton(e.button.button);
        if (button < 0) break;
        input.PushMouseButton(button, e.type == SDL_MOUSEBUTTONDOWN,
                              ToPixels(float(e.button.x), float(e.button.y)));
        break;
      }
      case SDL_MOUSEMOTION: {
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        Vector2 p = ToPixels(float(e.motion.x), float(e.motion.y));
        input.PushMousePosition(p);
        // Hovering updates the mouse position only; pointer 0 moves just while the left button is
        // held.
        if (e.motion.state & SDL_BUTTON_LMASK) input.PushPointer({0, PointerEventKind::Move, p});
        break;
      }
      case SDL_MOUSEWHEEL:
        // A flipped wheel (natural scrolling) has its sign turned back, so the input module sees
        // one direction convention.
        if (e.wheel.which != SDL_TOUCH_MOUSEID)
          input.PushMouseWheel(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.preciseY
                                                                           : e.wheel.preciseY);
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        bool down = e.type == SDL_FINGERDOWN;
        // Only a finger going down may claim an id; a move or lift of an unknown finger gets -1
        // and is skipped. With ids 1 and 2 down, lifting 1 lets the next finger take 1 again.
        int id = FingerId(int64_t(e.tfinger.fingerId), down);
        if (id < 0) break;
        // Touch positions are 0..1 across the window, y down.
        Vector2 p{e.tfinger.x * float(drawableWidth_), (1.0f - e.tfinger.y) * float(drawableHeight_)};
        PointerEventKind kind = down                     ? PointerEventKind::Down
                                : e.type == SDL_FINGERUP ? PointerEventKind::Up
                                                         : PointerEventKind::Move;
        input.PushPointer({id, kind, p});
        // The id is released after Up is pushed, so the whole touch, from Down to Up, carries one
        // id.
        if (e.type == SDL_FINGERUP)
          std::erase_if(fingers_, [&](const auto& f) { return f.first == int64_t(e.tfinger.fingerId); });
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        // Skipped before the F11 test, or holding F11 would keep toggling fullscreen.
        if (e.key.repeat) break;
        bool down = e.type == SDL_KEYDOWN;
        // F11 is not swallowed: it still goes on to the input module as a key.
        if (down && e.key.keysym.sym == SDLK_F11) SetFullscreen(!fullscreen_);
        Key key = MapKey(e.key.keysym.sym);
        if (key != Key::None) input.PushKey({key, down});
        break;
      }
      default:
        break;
    }
  }
  // Outside the loop, so a pattern advances once per call even when no events arrived, and after
  // any controller change in this batch was handled.
  if (rumble_) rumble_->Update();
  return !closed_;
}

}  // namespace sky
