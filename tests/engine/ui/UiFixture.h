#pragma once
// A headless engine with input and the UI module, a 576 × 1280 screen and a canvas scaled by height, plus
// helpers to build elements and tap or drag with scripted touches.
#include <gtest/gtest.h>

#include <memory>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/UiModule.h"
#include "tests/engine/ui/FakeFont.h"
#include "tests/support/EngineFixture.h"

namespace sky::test {

class UiFixture : public sky::test::EngineFixture {
 protected:
  UiFixture() : sky::test::EngineFixture(1.0f / 60.0f) {
    Screen::State() = ScreenState{};
    ui::SafeArea::ClearSimulatedInsets();
    input = engine.AddModule<InputModule>();
    module = engine.AddModule<ui::UiModule>();
    script = std::make_unique<ScriptedInput>(*input);
    canvasObject = ui::RectTransform::CreateUiObject("Canvas", nullptr);
    canvas = canvasObject->AddComponent<ui::Canvas>();
    scaler = canvasObject->AddComponent<ui::CanvasScaler>();
  }
  ~UiFixture() override {
    ui::SafeArea::ClearSimulatedInsets();
    Screen::State() = ScreenState{};
  }

  // A child element with the given anchors (both at `anchor` unless told), size and position.
  ui::RectTransform& Element(std::string_view name, GameObject* parent = nullptr, Vector2 size = {100, 100},
                             Vector2 position = {0, 0}) {
    GameObject* o = ui::RectTransform::CreateUiObject(name, parent ? parent : canvasObject);
    ui::RectTransform& rt = ui::RectTransform::Of(*o);
    rt.sizeDelta = size;
    rt.anchoredPosition = position;
    return rt;
  }
  ui::Image& ImageElement(std::string_view name, GameObject* parent = nullptr, Vector2 size = {100, 100},
                          Vector2 position = {0, 0}) {
    ui::RectTransform& rt = Element(name, parent, size, position);
    return *rt.gameObject().AddComponent<ui::Image>();
  }

  void Tap(Vector2 at) {
    script->TouchDown(at);
    engine.Step();
    script->TouchUp(at);
    engine.Step();
  }
  // Down at `from`, `steps` moves to `to` (one per frame), up at `to`.
  void Drag(Vector2 from, Vector2 to, int steps) {
    script->TouchDown(from);
    engine.Step();
    for (int i = 1; i <= steps; ++i) {
      script->TouchMove(from + (to - from) * (float(i) / float(steps)));
      engine.Step();
    }
    script->TouchUp(to);
    engine.Step();
  }

  InputModule* input = nullptr;
  ui::UiModule* module = nullptr;
  std::unique_ptr<ScriptedInput> script;
  GameObject* canvasObject = nullptr;
  ui::Canvas* canvas = nullptr;
  ui::CanvasScaler* scaler = nullptr;
};

}  // namespace sky::test
