// SDL events pushed into a real (hidden) window come out of the input module as touches and keys with the
// origin at the bottom-left.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"

namespace sky {
namespace {

// Each test gets its own hidden window and an engine holding one input module. Opening the window
// changes the process-wide screen state, so that state is saved first and put back last.
class WindowInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    ASSERT_TRUE(display != nullptr && *display != 0)
        << "window tests need a display: run them under xvfb-run";
    saved_ = Screen::State();
    std::string error;
    WindowOptions options;
    options.width = 200;
    options.height = 400;
    options.hidden = true;
    options.vsync = false;
    window_ = Window::Open(options, error);
    ASSERT_NE(window_, nullptr) << error;
    engine_ = std::make_unique<Engine>();
    input_ = engine_->AddModule<InputModule>();
    // Pumping moves the events the system still holds into SDL's queue, so the flush on the next
    // line catches them too.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // window-creation noise
  }
  void TearDown() override {
    engine_.reset();
    window_.reset();
    Screen::State() = saved_;
  }
  // Takes the event by value, so a test can alter its own copy and push it again. The assertion
  // here leaves Push but not the calling test.
  void Push(SDL_Event e) {
    e.common.timestamp = SDL_GetTicks();
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  // The pump hands queued events to the input module and the step then makes them the current
  // frame's input, so this order lets a test see its event after one call. Returns false once a
  // quit has been pumped.
  bool PumpAndStep() {
    bool open = window_->PumpEvents(*input_);
    engine_->Step();
    return open;
  }
  uint32_t WindowId() const { return SDL_GetWindowID(window_->handle()); }

  ScreenState saved_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<Engine> engine_;
  InputModule* input_ = nullptr;
};

TEST_F(WindowInputTest, WindowSetsTheScreenSize) {
  EXPECT_EQ(Screen::width(), window_->drawableWidth());
  EXPECT_EQ(Screen::height(), window_->drawableHeight());
  EXPECT_GT(Screen::width(), 0);
  EXPECT_GT(Screen::refreshRate(), 0);  // Xvfb says 0, which means "unknown": 60
}

TEST_F(WindowInputTest, LeftMouseButtonIsTouchZeroWithYUp) {
  // SDL mouse positions are in window units (200 × 400) while touches are in drawable pixels; on a
  // display with two pixels per unit both scales would be 2.
  float scaleX = float(window_->drawableWidth()) / 200.0f, scaleY = float(window_->drawableHeight()) / 400.0f;
  SDL_Event down{};
  down.type = SDL_MOUSEBUTTONDOWN;
  down.button.windowID = WindowId();
  down.button.button = SDL_BUTTON_LEFT;
  down.button.state = SDL_PRESSED;
  down.button.x = 20;
  down.button.y = 30;  // near the top
  Push(down);
  ASSERT_TRUE(PumpAndStep());
  ASSERT_EQ(input_->touchCount(), 1);
  Touch t = input_->GetTouch(0);
  EXPECT_EQ(t.fingerId, 0);
  EXPECT_EQ(t.phase, TouchPhase::Began);
  // The half aims at the middle of the unit. At scale 1 the touch is at x = 20.5 and, with y
  // flipped, at 400 - 30.5 = 369.5.
  EXPECT_NEAR(t.position.x, 20.5f * scaleX, 1e-3f);
  EXPECT_NEAR(t.position.y, float(window_->drawableHeight()) - 30.5f * scaleY, 1e-3f);

  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.windowID = WindowId();
  motion.motion.state = SDL_BUTTON_LMASK;
  motion.motion.x = 60;
  motion.motion.y = 30;
  Push(motion);
  PumpAndStep();
  ASSERT_EQ(input_->touchCount(), 1);
  EXPECT_EQ(input_->GetTouch(0).phase, TouchPhase::Moved);
  // The pointer went from 20 to 60, and the half-unit offset cancels out in the difference.
  EXPECT_NEAR(input_->GetTouch(0).deltaPosition.x, 40 * scaleX, 1e-3f);

  SDL_Event up = down;
  up.type = SDL_MOUSEBUTTONUP;
  up.button.state = SDL_RELEASED;
  up.button.x = 60;
  Push(up);
  PumpAndStep();
  ASSERT_EQ(input_->touchCount(), 1);
  EXPECT_EQ(input_->GetTouch(0).phase, TouchPhase::Ended);
}

// Fingers are numbered from 1 in the order they land, since 0 belongs to the mouse. SDL gives
// their positions as fractions from the top, so y = 0.75 becomes 0.25 of the height from the
// bottom.
TEST_F(WindowInputTest, RealTouchesGetTheirOwnFingerIds) {
  SDL_Event finger{};
  finger.type = SDL_FINGERDOWN;
  finger.tfinger.touchId = 1;
  finger.tfinger.fingerId = 777;
  finger.tfinger.x = 0.25f;
  finger.tfinger.y = 0.75f;
  Push(finger);
  finger.tfinger.fingerId = 778;
  finger.tfinger.x = 0.5f;
  Push(finger);
  PumpAndStep();
  ASSERT_EQ(input_->touchCount(), 2);
  EXPECT_EQ(input_->GetTouch(0).fingerId, 1);
  EXPECT_EQ(input_->GetTouch(1).fingerId, 2);
  EXPECT_NEAR(input_->GetTouch(0).position.x, 0.25f * float(window_->drawableWidth()), 1e-3f);
  EXPECT_NEAR(input_->GetTouch(0).position.y, 0.25f * float(window_->drawableHeight()), 1e-3f);
  finger.type = SDL_FINGERUP;
  finger.tfinger.fingerId = 777;
  Push(finger);
  PumpAndStep();
  // The first step still lists the lifted finger as ended; the second drops it. The remaining
  // finger moves to index 0 but keeps id 2.
  PumpAndStep();
  ASSERT_EQ(input_->touchCount(), 1);
  EXPECT_EQ(input_->GetTouch(0).fingerId, 2);
}

struct KeyCase {
  SDL_Keycode sdl;
  Key key;
};

TEST_F(WindowInputTest, KeysMapAndEscapeIsTheBackKey) {
  const std::vector<KeyCase> cases = {{SDLK_ESCAPE, Key::Escape},
                                      {SDLK_AC_BACK, Key::Escape},
                                      {SDLK_a, Key::A},
                                      {SDLK_z, Key::Z},
                                      {SDLK_7, Key::Alpha7},
                                      {SDLK_F5, Key::F5},
                                      {SDLK_BACKQUOTE, Key::Backquote},
                                      {SDLK_LEFT, Key::LeftArrow}};
  for (const auto& c : cases) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = WindowId();
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = c.sdl;
    Push(e);
    PumpAndStep();
    EXPECT_TRUE(input_->GetKeyDown(c.key)) << SDL_GetKeyName(c.sdl);
    // The release must come before the next row: the first two rows share Key::Escape, and the
    // second needs a fresh press.
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    Push(e);
    PumpAndStep();
    EXPECT_TRUE(input_->GetKeyUp(c.key)) << SDL_GetKeyName(c.sdl);
  }
}

TEST_F(WindowInputTest, QuitEndsThePump) {
  EXPECT_TRUE(PumpAndStep());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  EXPECT_FALSE(PumpAndStep());
  EXPECT_TRUE(window_->closed());
}

}  // namespace
}  // namespace sky
