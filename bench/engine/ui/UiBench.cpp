// Cost of the UI each frame: a screen of 2,000 elements (1,800 shapes: rectangles, rounded panels, radial
// and bar fills, gradients; 200 text labels, some with rich-text tags) in grids, rows and a masked page view,
// laid out and turned into a draw list. Reported per frame.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiModule.h"

namespace sky::ui {
namespace {

// The counts multiply out to 10 * (180 + 20) = 2000. Each panel's background takes one of its 180
// shapes, so only 179 cells are added as shapes.
constexpr int PANELS = 10;
constexpr int SHAPES_PER_PANEL = 180;
constexpr int LABELS_PER_PANEL = 20;
constexpr int ELEMENTS = PANELS * (SHAPES_PER_PANEL + LABELS_PER_PANEL);
// Stops the build if a count changes without the total, which the reported element counter and
// items per second rely on.
static_assert(ELEMENTS == 2000);

// Builds the whole screen in its constructor and ends with one draw list, so the benchmarks start
// from a screen already laid out. The labels are plain pointers kept for rewriting text; Scene
// never deletes them.
struct Scene {
  Engine engine;
  UiModule* module = nullptr;
  std::vector<Text*> labels;

  Scene() {
    // The screen state is reached through a static call and outlives any one Scene, so it is reset
    // before the engine and canvas are set up.
    Screen::State() = ScreenState{};
    engine.UseVirtualClock(1.0f / 60.0f);
    module = engine.AddModule<UiModule>();
    FontPtr font = Font::DefaultText();
    GameObject* root = RectTransform::CreateUiObject("Canvas", nullptr);
    root->AddComponent<CanvasScaler>();
    root->AddComponent<Canvas>();
    // Half the panels sit in a masked, paging scroll view, the rest are stacked in a column.
    GameObject* pages = RectTransform::CreateUiObject("Pages", root);
    RectTransform::Of(*pages).sizeDelta = {576, 640};
    pages->AddComponent<RectMask2D>();
    GameObject* content = RectTransform::CreateUiObject("Content", pages);
    auto* row = content->AddComponent<HorizontalLayoutGroup>();
    row->childForceExpandWidth = false;
    auto* scroll = pages->AddComponent<ScrollRect>();
    scroll->content = &RectTransform::Of(*content);
    scroll->pageSnapping = true;
    // Five pages of 576 side by side: 576 * 10 / 2 = 2880. An odd PANELS would leave half a page
    // over, as 576 * 11 / 2 = 3168 is 5.5 pages while the loop below would put 5 panels here.
    RectTransform::Of(*content).sizeDelta = {576 * PANELS / 2, 640};
    GameObject* column = RectTransform::CreateUiObject("Column", root);
    column->AddComponent<VerticalLayoutGroup>()->childForceExpandHeight = false;
    RectTransform::Of(*column).StretchToParent();

    for (int p = 0; p < PANELS; ++p) {
      // Panels 0 to 4 become pages of the scroll view, 5 to 9 go to the column.
      GameObject* panel = RectTransform::CreateUiObject("Panel", p < PANELS / 2 ? content : column);
      RectTransform::Of(*panel).sizeDelta = {576, 640};
      auto* background = panel->AddComponent<Image>();
      background->cornerRadius = 40;
      background->gradient = Image::Gradient::Vertical;
      background->gradientFrom = Color{0.3f, 0.5f, 0.9f, 1};
      auto* grid = panel->AddComponent<GridLayoutGroup>();
      grid->cellSize = {40, 30};
      grid->spacing = {4, 4};
      grid->constraint = GridConstraint::FixedColumnCount;
      // Thirteen columns fit the 576 panel: 13 * 40 + 12 * 4 = 568. The 199 children then need 16
      // rows, 16 * 30 + 15 * 4 = 540 of the 640 height.
      grid->constraintCount = 13;
      for (int s = 1; s < SHAPES_PER_PANEL; ++s) {  // the background is the panel's first shape
        GameObject* cell = RectTransform::CreateUiObject("Cell", panel);
        auto* image = cell->AddComponent<Image>();
        image->color = Color{float(s % 7) / 7, 0.6f, 0.4f, 1};
        // The last digit of s picks the kind of shape. Over s = 1 to 179 that gives 17 radial
        // fills, 18 bar fills, 18 horizontal gradients and 126 plain cells, of which the 72 odd
        // ones are rounded and the 54 even ones square.
        switch (s % 10) {
          case 0:
            image->type = Image::Type::Filled;
            image->fillMethod = Image::FillMethod::Radial360;
            image->fillAmount = 0.66f;
            image->cornerRadius = 100;
            break;
          case 1:
            image->type = Image::Type::Filled;
            image->fillAmount = 0.4f;
            break;
          case 2:
            image->gradient = Image::Gradient::Horizontal;
            image->gradientTo = Color::Black();
            break;
          default:
            image->cornerRadius = s % 2 ? 10 : 0;
        }
      }
      for (int l = 0; l < LABELS_PER_PANEL; ++l) {
        GameObject* cell = RectTransform::CreateUiObject("Label", panel);
        auto* text = cell->AddComponent<Text>();
        text->font = font;
        text->fontSize = 20;
        text->alignment = TextAnchor::MiddleCenter;
        // Five labels in each panel carry a size tag, 50 of the 200. The others read like "Level
        // 307" for p = 3, l = 7, and differ from one another because l stays below 100.
        text->text =
            l % 4 == 0 ? "<size=70%>x</size>" + std::to_string(l) : "Level " + std::to_string(p * 100 + l);
        labels.push_back(text);
      }
    }
    module->BuildDrawList();  // first layout, glyphs rasterised
  }
};

// Nothing in the scene changes between iterations, so this is the cost of a still screen. The font
// is checked before the loop, so without one no frame is timed.
void BM_UiLayoutAndDrawList(benchmark::State& state) {
  Scene scene;
  if (!Font::DefaultText()) {
    state.SkipWithError("no display font installed");
    return;
  }
  for (auto _ : state) {
    const DrawList2D& list = scene.module->BuildDrawList();
    benchmark::DoNotOptimize(list.vertices.data());
  }
  // Reads the list left by the last build instead of building another; the counters describe that
  // one frame and are not sums over the run.
  const DrawList2D& list = scene.module->drawList();
  state.counters["vertices"] = double(list.vertices.size());
  state.counters["commands"] = double(list.commands.size());
  state.counters["elements"] = ELEMENTS;
  state.SetItemsProcessed(state.iterations() * ELEMENTS);
}
BENCHMARK(BM_UiLayoutAndDrawList)->Unit(benchmark::kMicrosecond);

// Runs the layout step without asking for a draw list; set against BM_UiLayoutAndDrawList, it
// shows how much of a frame is layout.
void BM_UiLayoutOnly(benchmark::State& state) {
  Scene scene;
  for (auto _ : state)
    scene.module->UpdateLayout();
  state.SetItemsProcessed(state.iterations() * ELEMENTS);
}
BENCHMARK(BM_UiLayoutOnly)->Unit(benchmark::kMicrosecond);

// Every label shows a new number each frame (a score counter times 200): layout of all text redone.
void BM_UiLayoutAndDrawListWithChangingText(benchmark::State& state) {
  // The first pass replaces the constructor's texts, so the size tags are gone from the labels in
  // all the timed frames.
  Scene scene;
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    // Rewriting the strings is part of the measured time. With 200 labels, i stays below 1000, so
    // no number repeats between labels or frames: label 7 shows 1007, then 2007.
    for (size_t i = 0; i < scene.labels.size(); ++i)
      scene.labels[i]->text = std::to_string(frame * 1000 + int(i));
    benchmark::DoNotOptimize(scene.module->BuildDrawList().vertices.data());
  }
  state.SetItemsProcessed(state.iterations() * ELEMENTS);
}
BENCHMARK(BM_UiLayoutAndDrawListWithChangingText)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sky::ui

BENCHMARK_MAIN();
