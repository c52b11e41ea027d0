#pragma once
// Touches, mouse and keys as game code reads them: one consistent state per frame, built at the start of the
// frame from the raw events that arrived since the last one. The window (mouse as touch 0, real touches,
// keys) and scripted input for tests and the bot both feed the same raw events, so they drive the same API.
//
// Positions are pixels with the origin at the bottom-left and y up.
#include <cstdint>
#include <deque>
#include <map>
#include <vector>

#include "engine/core/EngineModule.h"
#include "engine/core/Vector.h"

namespace sky {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  TouchPhase phase = TouchPhase::Began;
  Vector2 position;
  Vector2 deltaPosition;  // since the previous frame
  Vector2 startPosition;
};

enum class Key : uint8_t {
  None,
  Escape,
  Space,
  Return,
  Backspace,
  Tab,
  Backquote,
  Delete,
  LeftArrow,
  RightArrow,
  UpArrow,
  DownArrow,
  LeftShift,
  RightShift,
  LeftControl,
  RightControl,
  LeftAlt,
  RightAlt,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Alpha0,
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Count
};

enum class PointerEventKind { Down, Move, Up, Cancel };

struct PointerEvent {
  int fingerId = 0;
  PointerEventKind kind = PointerEventKind::Down;
  Vector2 position;
};

struct KeyEvent {
  Key key = Key::None;
  bool down = true;
};

class InputModule final : public EngineModule {
 public:
  InputModule();
  ~InputModule() override;
  [[nodiscard]] static InputModule* Current();

  // Raw events; they take effect at the start of the next frame.
  void PushPointer(const PointerEvent& event) { pointerQueue_.push_back(event); }
  void PushKey(const KeyEvent& event) { keyQueue_.push_back(event); }
  // The mouse, as the window reports it: position always, the left button as touch 0.
  void PushMousePosition(Vector2 position) { pendingMousePosition_ = position; }
  void PushMouseButton(int button, bool down, Vector2 position);
  void PushMouseWheel(float delta) { pendingWheel_ += delta; }

  void OnFrameBegin() override;

  [[nodiscard]] int touchCount() const { return static_cast<int>(touches_.size()); }
  [[nodiscard]] const Touch& GetTouch(int index) const { return touches_.at(static_cast<size_t>(index)); }
  [[nodiscard]] const std::vector<Touch>& touches() const { return touches_; }
  [[nodiscard]] bool GetKey(Key key) const { return held_[Index(key)]; }
  [[nodiscard]] bool GetKeyDown(Key key) const { return pressed_[Index(key)]; }
  [[nodiscard]] bool GetKeyUp(Key key) const { return released_[Index(key)]; }
  [[nodiscard]] Vector2 mousePosition() const { return mousePosition_; }
  [[nodiscard]] bool GetMouseButton(int button) const;
  [[nodiscard]] bool GetMouseButtonDown(int button) const;
  [[nodiscard]] bool GetMouseButtonUp(int button) const;
  [[nodiscard]] float mouseWheel() const { return wheel_; }
  [[nodiscard]] bool anyKeyDown() const;

 private:
  static constexpr size_t KEY_COUNT = static_cast<size_t>(Key::Count);
  static size_t Index(Key key) { return static_cast<size_t>(key) < KEY_COUNT ? static_cast<size_t>(key) : 0; }
  void ApplyPointer(const PointerEvent& event, std::deque<PointerEvent>& deferred);

  std::deque<PointerEvent> pointerQueue_;
  std::deque<KeyEvent> keyQueue_;
  std::vector<Touch> touches_;
  bool held_[KEY_COUNT] = {};
  bool pressed_[KEY_COUNT] = {};
  bool released_[KEY_COUNT] = {};
  static constexpr int MOUSE_BUTTONS = 3;
  bool mouseHeld_[MOUSE_BUTTONS] = {};
  bool mousePressed_[MOUSE_BUTTONS] = {};
  bool mouseReleased_[MOUSE_BUTTONS] = {};
  std::deque<std::pair<int, bool>> mouseButtonQueue_;
  Vector2 mousePosition_;
  Vector2 pendingMousePosition_;
  float wheel_ = 0;
  float pendingWheel_ = 0;
};

// Static view of the current engine's input; reads as "nothing pressed" when no input module exists.
class Input {
 public:
  [[nodiscard]] static int touchCount();
  [[nodiscard]] static Touch GetTouch(int index);
  [[nodiscard]] static bool GetKey(Key key);
  [[nodiscard]] static bool GetKeyDown(Key key);
  [[nodiscard]] static bool GetKeyUp(Key key);
  [[nodiscard]] static Vector2 mousePosition();
  [[nodiscard]] static bool GetMouseButton(int button);
  [[nodiscard]] static bool GetMouseButtonDown(int button);
  [[nodiscard]] static bool GetMouseButtonUp(int button);
};

// Scripted input for tests and the bot: queues the same raw events a window would.
class ScriptedInput {
 public:
  explicit ScriptedInput(InputModule& input) : input_(input) {}
  void TouchDown(Vector2 position, int fingerId = 0) {
    input_.PushPointer({fingerId, PointerEventKind::Down, position});
  }
  void TouchMove(Vector2 position, int fingerId = 0) {
    input_.PushPointer({fingerId, PointerEventKind::Move, position});
  }
  void TouchUp(Vector2 position, int fingerId = 0) {
    input_.PushPointer({fingerId, PointerEventKind::Up, position});
  }
  void KeyDown(Key key) { input_.PushKey({key, true}); }
  void KeyUp(Key key) { input_.PushKey({key, false}); }

 private:
  InputModule& input_;
};

}  // namespace sky
