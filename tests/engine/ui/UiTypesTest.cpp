/*
 * Checks the path from authored JSON to live UI components and back. Text goes through Build,
 * which parses it into a template and instantiates it; the tests then read component fields, save
 * the objects again, tap them, or look at the logged errors. One large screen with values other
 * than the defaults serves both the field test and the save and clone test, so a field that is
 * lost on either way shows up as a difference. The UI types must be registered before any text is
 * parsed, which SetUp does for every test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "engine/data/TemplateBuilder.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiModule.h"
#include "engine/ui/UiTypes.h"
#include "tests/engine/data/DataTestFixture.h"

namespace sky::ui {
namespace {

// Every UI component with values other than its defaults.
constexpr std::string_view SCREEN = R"({
  "name": "Screen",
  "components": [
    { "type": "Canvas", "sortingOrder": 5, "overrideSorting": true },
    { "type": "CanvasScaler", "uiScaleMode": "ConstantPixelSize", "referenceResolution": [720, 1280],
      "matchWidthOrHeight": 0.5, "scaleFactor": 2, "referencePixelsPerUnit": 50 },
    { "type": "CanvasGroup", "alpha": 0.5, "interactable": false, "blocksRaycasts": false,
      "ignoreParentGroups": true }],
  "children": [
    { "name": "Safe", "components": [{ "type": "SafeArea", "conformX": false, "conformY": false }] },
    { "name": "Panel", "components": [
        { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0, 1],
          "anchoredPosition": [10, -20], "sizeDelta": [-40, -40] },
        { "type": "Image", "color": "#336699", "raycastTarget": false, "imageType": "Filled",
          "cornerRadius": 12,
          "pixelsPerUnit": 50, "pixelsPerUnitMultiplier": 2, "outlineWidth": 3, "fillMethod": "Radial360",
          "fillOrigin": 2, "fillClockwise": false, "fillAmount": 0.25, "gradient": "Vertical",
          "gradientFrom": "#FF0000", "gradientTo": "#0000FF" },
        { "type": "RectMask2D" }] },
    { "name": "Photo", "components": [{ "type": "RawImage", "uvRect": [0, 0, 0.5, 0.25] }] },
    { "name": "Title", "components": [{ "type": "Text", "text": "Level 3", "font": "Default", "fontSize": 48,
        "alignment": "MiddleCenter", "richText": false, "bold": true, "italic": true,
        "horizontalOverflow": "Overflow", "verticalOverflow": "Truncate", "lineSpacing": 1.5,
        "resizeTextForBestFit": true, "resizeTextMinSize": 12, "resizeTextMaxSize": 60 }] },
    { "name": "Play", "components": [{ "type": "Button", "interactable": false, "transition": "None",
        "targetGraphic": "Panel", "normalColor": "#EEEEEE", "pressedColor": "#888888",
        "disabledColor": "#444444",
        "colorMultiplier": 2, "fadeDuration": 0.3 }] },
    { "name": "Row", "components": [{ "type": "HorizontalLayoutGroup",
        "padding": { "left": 5, "right": 6, "top": 7, "bottom": 8 }, "childAlignment": "MiddleRight",
        "spacing": 4, "childControlWidth": true, "childControlHeight": true, "childForceExpandWidth": false,
        "childForceExpandHeight": false }] },
    { "name": "Column", "components": [{ "type": "VerticalLayoutGroup", "spacing": 8 }] },
    { "name": "Grid", "components": [
        { "type": "GridLayoutGroup", "padding": { "top": 2 }, "cellSize": [50, 60], "spacing": [2, 3],
          "startAxis": "Vertical", "constraint": "FixedColumnCount", "constraintCount": 3 },
        { "type": "ContentSizeFitter", "horizontalFit": "PreferredSize", "verticalFit": "MinSize" }] },
    { "name": "Cell", "components": [{ "type": "LayoutElement", "ignoreLayout": true, "minWidth": 1,
        "minHeight": 2, "preferredWidth": 3, "preferredHeight": 4, "flexibleWidth": 5,
        "flexibleHeight": 6 }] },
    { "name": "List", "components": [{ "type": "RectTransform" },
        { "type": "ScrollRect", "content": "List/Content", "viewport": "List", "horizontal": false,
          "movementType": "Clamped", "elasticity": 0.2, "inertia": false, "decelerationRate": 0.5,
          "pageSnapping": true, "flickVelocityThreshold": 200, "snapSmoothTime": 0.2 }],
      "children": [{ "name": "Content",
                     "components": [{ "type": "RectTransform", "sizeDelta": [100, 900] }] }] }
  ]
})";

// Adds the UI types, an input module and the UI module to the data test fixture, so that a screen
// built from text can also be tapped.
class UiTypesTest : public sky::test::DataTest {
 protected:
  // The base set-up comes first because the rest uses its engine and log. Registration must leave
  // the log empty, since later tests compare Errors() with exact text and an early message would
  // spoil them.
  void SetUp() override {
    DataTest::SetUp();
    RegisterUiTypes();
    ASSERT_EQ(Errors(), "");
    // The screen state is shared by the whole process, so it is reset here and again in TearDown;
    // a size set by one test would otherwise move the tap positions of the next.
    Screen::State() = ScreenState{};
    engine.UseVirtualClock(1.0f / 60.0f);
    input_ = engine.AddModule<InputModule>();
    engine.AddModule<UiModule>();
  }
  void TearDown() override {
    Screen::State() = ScreenState{};
    DataTest::TearDown();
  }

  // Returns null both when the text does not parse and when instantiation fails; the reason is in
  // Errors(). The name "Tests/Ui" is what error messages begin with, as "Tests/Ui.json".
  static GameObject* Build(std::string_view text) {
    std::shared_ptr<const Template> parsed = Resources::LoadFromText(text, "Tests/Ui");
    return parsed ? Resources::Instantiate(*parsed) : nullptr;
  }

  // Press and release each get a frame of their own, so that the UI sees a touch begin and then
  // end. The script lives for this one tap.
  void Tap(Vector2 at) {
    ScriptedInput script(*input_);
    script.TouchDown(at);
    engine.Step();
    script.TouchUp(at);
    engine.Step();
  }

  // Null until SetUp has added the module; Tap dereferences it, so it can be used only after that.
  InputModule* input_ = nullptr;
};

TEST_F(UiTypesTest, AuthoredFieldsReachEveryComponent) {
  // The same object tree serves all checks below. Paths given to Get start at this root, and the
  // empty path means the root itself.
  GameObject* screen = Build(SCREEN);
  ASSERT_NE(screen, nullptr) << Errors();
  EXPECT_EQ(Errors(), "");

  auto& canvas = Get<Canvas>(screen, "");
  EXPECT_EQ(canvas.sortingOrder, 5);
  EXPECT_TRUE(canvas.overrideSorting);
  auto& scaler = Get<CanvasScaler>(screen, "");
  // Enum fields are written in the data by name, here "ConstantPixelSize", and arrive as the enum
  // value.
  EXPECT_EQ(scaler.uiScaleMode, CanvasScaler::ScaleMode::ConstantPixelSize);
  EXPECT_EQ(scaler.referenceResolution, (Vector2{720, 1280}));
  EXPECT_FLOAT_EQ(scaler.matchWidthOrHeight, 0.5f);
  EXPECT_FLOAT_EQ(scaler.scaleFactor, 2);
  EXPECT_FLOAT_EQ(scaler.referencePixelsPerUnit, 50);
  auto& group = Get<CanvasGroup>(screen, "");
  EXPECT_FLOAT_EQ(group.alpha, 0.5f);
  EXPECT_FALSE(group.interactable);
  EXPECT_FALSE(group.blocksRaycasts);
  EXPECT_TRUE(group.ignoreParentGroups);

  auto& safe = Get<SafeArea>(screen, "Safe");
  EXPECT_FALSE(safe.conformX);
  EXPECT_FALSE(safe.conformY);

  auto& panelRect = Get<RectTransform>(screen, "Panel");
  // With the anchors at opposite corners of the parent the size is relative: -40 makes the panel
  // 40 units smaller than its parent on each axis.
  EXPECT_EQ(panelRect.anchorMin, (Vector2{0, 0}));
  EXPECT_EQ(panelRect.anchorMax, (Vector2{1, 1}));
  EXPECT_EQ(panelRect.pivot, (Vector2{0, 1}));
  EXPECT_EQ(panelRect.anchoredPosition, (Vector2{10, -20}));
  EXPECT_EQ(panelRect.sizeDelta, (Vector2{-40, -40}));
  auto& panel = Get<Image>(screen, "Panel");
  EXPECT_EQ(panel.color, Color::FromHex(0x336699));
  EXPECT_FALSE(panel.raycastTarget);
  // The data calls this field "imageType" because "type" already names the component in each
  // entry.
  EXPECT_EQ(panel.type, Image::Type::Filled);
  EXPECT_FLOAT_EQ(panel.cornerRadius, 12);
  EXPECT_FLOAT_EQ(panel.pixelsPerUnit, 50);
  EXPECT_FLOAT_EQ(panel.pixelsPerUnitMultiplier, 2);
  EXPECT_FLOAT_EQ(panel.outlineWidth, 3);
  EXPECT_EQ(panel.fillMethod, Image::FillMethod::Radial360);
  EXPECT_EQ(panel.fillOrigin, 2);
  EXPECT_FALSE(panel.fillClockwise);
  EXPECT_FLOAT_EQ(panel.fillAmount, 0.25f);
  EXPECT_EQ(panel.gradient, Image::Gradient::Vertical);
  EXPECT_EQ(panel.gradientFrom, Color::FromHex(0xFF0000));
  EXPECT_EQ(panel.gradientTo, Color::FromHex(0x0000FF));
  // The mask is authored without fields, so its presence is the whole check.
  EXPECT_NE(At(screen, "Panel").GetComponent<RectMask2D>(), nullptr);

  EXPECT_EQ(Get<RawImage>(screen, "Photo").uvRect, (Rect{0, 0, 0.5f, 0.25f}));

  auto& title = Get<Text>(screen, "Title");
  EXPECT_EQ(title.text, "Level 3");
  // "Default" is not an ordinary resource path here: it stands for the built-in text font, and the
  // loaded pointer must be that same font.
  EXPECT_EQ(title.font, Font::DefaultText());
  EXPECT_FLOAT_EQ(title.fontSize, 48);
  EXPECT_EQ(title.alignment, TextAnchor::MiddleCenter);
  EXPECT_FALSE(title.richText);
  EXPECT_TRUE(title.bold);
  EXPECT_TRUE(title.italic);
  EXPECT_EQ(title.horizontalOverflow, HorizontalWrapMode::Overflow);
  EXPECT_EQ(title.verticalOverflow, VerticalWrapMode::Truncate);
  EXPECT_FLOAT_EQ(title.lineSpacing, 1.5f);
  EXPECT_TRUE(title.resizeTextForBestFit);
  EXPECT_FLOAT_EQ(title.resizeTextMinSize, 12);
  EXPECT_FLOAT_EQ(title.resizeTextMaxSize, 60);

  auto& play = Get<Button>(screen, "Play");
  EXPECT_FALSE(play.interactable);
  EXPECT_EQ(play.transition, Selectable::Transition::None);
  // "Panel" is looked up from the root of the screen, not from the button, which has no child of
  // that name. The field wants a graphic, so the link goes to the Image on that object.
  EXPECT_EQ(play.targetGraphic.Get(), &panel);
  EXPECT_EQ(play.normalColor, Color::FromHex(0xEEEEEE));
  EXPECT_EQ(play.pressedColor, Color::FromHex(0x888888));
  EXPECT_EQ(play.disabledColor, Color::FromHex(0x444444));
  EXPECT_FLOAT_EQ(play.colorMultiplier, 2);
  EXPECT_FLOAT_EQ(play.fadeDuration, 0.3f);

  auto& row = Get<HorizontalLayoutGroup>(screen, "Row");
  // The four sides have different values, so two sides swapped while loading would be noticed.
  EXPECT_FLOAT_EQ(row.padding.left, 5);
  EXPECT_FLOAT_EQ(row.padding.right, 6);
  EXPECT_FLOAT_EQ(row.padding.top, 7);
  EXPECT_FLOAT_EQ(row.padding.bottom, 8);
  EXPECT_EQ(row.childAlignment, TextAnchor::MiddleRight);
  EXPECT_FLOAT_EQ(row.spacing, 4);
  EXPECT_TRUE(row.childControlWidth);
  EXPECT_TRUE(row.childControlHeight);
  EXPECT_FALSE(row.childForceExpandWidth);
  EXPECT_FALSE(row.childForceExpandHeight);
  EXPECT_FLOAT_EQ(Get<VerticalLayoutGroup>(screen, "Column").spacing, 8);
  auto& grid = Get<GridLayoutGroup>(screen, "Grid");
  // Only "top" is given in the data; a padding object may name some of its sides and leave out the
  // rest.
  EXPECT_FLOAT_EQ(grid.padding.top, 2);
  EXPECT_EQ(grid.cellSize, (Vector2{50, 60}));
  // Spacing is a pair for the grid but a single number for the row and column groups, so the same
  // field name is read in two ways.
  EXPECT_EQ(grid.spacing, (Vector2{2, 3}));
  EXPECT_EQ(grid.startAxis, GridAxis::Vertical);
  EXPECT_EQ(grid.constraint, GridConstraint::FixedColumnCount);
  EXPECT_EQ(grid.constraintCount, 3);
  // The fitter sits on the same object as the grid; Get picks by component type, so one path
  // serves both.
  auto& fitter = Get<ContentSizeFitter>(screen, "Grid");
  EXPECT_EQ(fitter.horizontalFit, ContentSizeFitter::FitMode::PreferredSize);
  EXPECT_EQ(fitter.verticalFit, ContentSizeFitter::FitMode::MinSize);
  auto& cell = Get<LayoutElement>(screen, "Cell");
  EXPECT_TRUE(cell.ignoreLayout);
  // The numbers 1 to 6 run through the six sizes so that a mix-up between any two of them fails.
  EXPECT_FLOAT_EQ(cell.minWidth, 1);
  EXPECT_FLOAT_EQ(cell.minHeight, 2);
  EXPECT_FLOAT_EQ(cell.preferredWidth, 3);
  EXPECT_FLOAT_EQ(cell.preferredHeight, 4);
  EXPECT_FLOAT_EQ(cell.flexibleWidth, 5);
  EXPECT_FLOAT_EQ(cell.flexibleHeight, 6);

  auto& list = Get<ScrollRect>(screen, "List");
  // The content path starts at the root as well, so it reads "List/Content" although the
  // ScrollRect is itself on "List". The viewport shows that a component may refer to its own
  // object.
  EXPECT_EQ(list.content.Get(), &Get<RectTransform>(screen, "List/Content"));
  EXPECT_EQ(list.viewport.Get(), &Get<RectTransform>(screen, "List"));
  // The data leaves "vertical" out, so this is the default showing through next to an authored
  // "horizontal" of false.
  EXPECT_TRUE(list.vertical);
  EXPECT_FALSE(list.horizontal);
  EXPECT_EQ(list.movementType, ScrollRect::MovementType::Clamped);
  EXPECT_FLOAT_EQ(list.elasticity, 0.2f);
  EXPECT_FALSE(list.inertia);
  EXPECT_FLOAT_EQ(list.decelerationRate, 0.5f);
  EXPECT_TRUE(list.pageSnapping);
  EXPECT_FLOAT_EQ(list.flickVelocityThreshold, 200);
  EXPECT_FLOAT_EQ(list.snapSmoothTime, 0.2f);
}

TEST_F(UiTypesTest, SavedAndClonedScreensLoadBackEqual) {
  GameObject* screen = Build(SCREEN);
  ASSERT_NE(screen, nullptr) << Errors();
  // Saving turns the live objects back into JSON, which is then the reference for both the
  // reloaded and the cloned copy.
  Json saved = Resources::SaveTemplate(*screen);
  const Json& children = saved["children"];
  // The indexes follow the order in the authored text: child 1 is Panel, 3 is Title, 4 is Play and
  // 9 is List. Component 1 of Panel is its Image, after the RectTransform. Enums must be saved by
  // name, and fonts and object links as the text they were loaded from.
  EXPECT_EQ(children[1]["components"][1]["imageType"], "Filled");
  EXPECT_EQ(children[3]["components"][0]["font"], "Default");
  EXPECT_EQ(children[4]["components"][0]["targetGraphic"], "Panel");
  EXPECT_EQ(children[9]["components"][1]["content"], "List/Content");

  GameObject* reloaded = Build(saved.dump());
  ASSERT_NE(reloaded, nullptr) << Errors();
  // Comparing two saves covers every saved field at once, but a field missing from both would go
  // unnoticed; the field test above covers loading on its own.
  EXPECT_EQ(Resources::SaveTemplate(*reloaded), saved);
  // Here Instantiate is given the live object and not a parsed template, so this checks copying as
  // well as loading.
  GameObject* clone = Resources::Instantiate(*screen);
  ASSERT_NE(clone, nullptr) << Errors();
  EXPECT_EQ(Resources::SaveTemplate(*clone), saved);
  // Equal JSON is not enough for links, because a path reads the same in both trees. The pointer
  // shows that the clone scrolls its own content and not that of the original.
  EXPECT_EQ(Get<ScrollRect>(clone, "List").content.Get(), &Get<RectTransform>(clone, "List/Content"));
}

// A button placed by data takes taps where the data put it, unless the data made it non-interactable.
TEST_F(UiTypesTest, AuthoredButtonsTakeTapsWhereTheyArePlaced) {
  // The second pass differs only in the interactable flag, so a missing click there comes from the
  // flag and not from the position.
  for (bool interactable : {true, false}) {
    GameObject* menu =
        Build(R"({ "name": "Menu", "components": [{ "type": "Canvas" }, { "type": "CanvasScaler" }],
      "children": [{ "name": "Play", "components": [
        { "type": "RectTransform", "sizeDelta": [200, 100], "anchoredPosition": [0, 300] },
        { "type": "Image" }, { "type": "Button", "interactable": )" +
              std::string(interactable ? "true" : "false") + R"( }] }] })");
    ASSERT_NE(menu, nullptr) << Errors();
    int clicks = 0;
    // The listener counts into a local of this pass, and the menu that holds it is destroyed
    // before the pass ends.
    Get<Button>(menu, "Play").onClick.AddListener([&clicks] { ++clicks; });
    engine.Step();
    // The button is 200 by 100 and sits 300 above the middle. At one canvas unit per pixel it
    // covers 250 to 350 above the middle and 100 to either side, so the first tap misses it and
    // the second hits its centre.
    const Vector2 middle{Screen::width() * 0.5f, Screen::height() * 0.5f};
    Tap(middle);
    EXPECT_EQ(clicks, 0);
    Tap(middle + Vector2{0, 300});
    EXPECT_EQ(clicks, interactable ? 1 : 0);
    // The old menu has to go before the next pass builds another one in the same place, or two
    // buttons would lie under the same tap.
    GameObject::Destroy(menu);
    engine.Step();
  }
}

// The scene transition overlay as a scene file would write it, under "Other" like the startup scene's.
TEST_F(UiTypesTest, TheTransitionOverlayCanBeWrittenInASceneFile) {
  // A scene has a list under "objects" where the other tests have a single root object. The third
  // CanvasGroup field is left at its default.
  std::shared_ptr<const Template> scene =
      Resources::LoadFromText(R"({ "objects": [{ "name": "Other", "children": [
      { "name": "SceneTransitionOverlay", "components": [
          { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
          { "type": "Canvas", "sortingOrder": 32000 },
          { "type": "CanvasGroup", "alpha": 0, "blocksRaycasts": false },
          { "type": "Image", "color": "#000000" }] }] }] })",
                              "Scenes/StartupScene");
  ASSERT_NE(scene, nullptr) << Errors();
  // The scene is built straight into the engine, so its objects are found by name afterwards and
  // not through a returned root.
  ASSERT_TRUE(BuildSceneInstance(engine, *scene)) << Errors();
  GameObject* other = GameObject::Find("Other");
  ASSERT_NE(other, nullptr);
  GameObject& overlay = At(other, "SceneTransitionOverlay");
  EXPECT_EQ(overlay.GetComponent<Canvas>()->sortingOrder, 32000);
  EXPECT_FLOAT_EQ(overlay.GetComponent<CanvasGroup>()->alpha, 0);
  EXPECT_EQ(overlay.GetComponent<Image>()->color, Color::Black());
  // Anchors from corner to corner with a sizeDelta of 0 make the overlay exactly as large as its
  // parent.
  EXPECT_EQ(RectTransform::Of(overlay).anchorMax, (Vector2{1, 1}));
  EXPECT_EQ(Errors(), "");
}

TEST_F(UiTypesTest, BadValuesAreReportedWithTheirField) {
  struct Case {
    std::string entry;
    std::string error;
  };
  // Each case has one faulty component entry and the end of the message it must cause. Between
  // them they cover an unknown enum name, an unknown field, wrong value types, a list that is too
  // short, a nested field and two kinds of broken link. A nested field is named with a dot, as in
  // "padding.left".
  const Case cases[] = {
      {R"({"type": "Image", "imageType": "Sliced"})",
       R"(component "Image": field "imageType": unknown name "Sliced" (one of Simple, Filled))"},
      {R"({"type": "Image", "type2": 1})", R"(component "Image": unknown field "type2")"},
      {R"({"type": "Text", "font": 5})",
       R"(component "Text": field "font": expected a resource path, got a number)"},
      {R"({"type": "Text", "alignment": "Centre"})",
       R"(component "Text": field "alignment": unknown name "Centre" (one of UpperLeft, UpperCenter, )"
       R"(UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight))"},
      {R"({"type": "RectTransform", "pivot": [0.5]})",
       R"(component "RectTransform": field "pivot": expected [x, y], got [0.5])"},
      {R"({"type": "VerticalLayoutGroup", "padding": {"left": "wide"}})",
       R"(component "VerticalLayoutGroup": field "padding.left": expected a number, got a string)"},
      {R"({"type": "ScrollRect", "content": "Nowhere"})",
       R"(component "ScrollRect": field "content": no object at path "Nowhere")"},
      // A RectTransform added on wake is not there yet when references are linked: name it in the file.
      {R"({"type": "ScrollRect", "content": "."})",
       R"(component "ScrollRect": field "content": object "." has no component "RectTransform")"},
  };
  for (const Case& c : cases) {
    // The log is emptied for each case because the comparison below takes its whole text; an
    // earlier message would make later cases fail.
    log.Clear();
    // One bad field is enough to make the whole build return null, so no half-configured object is
    // handed out.
    EXPECT_EQ(Build(R"({ "name": "Thing", "components": [)" + c.entry + "] }"), nullptr) << c.entry;
    // The full message reads from the outside in: file, object, component, field, problem.
    // Comparing all of it also proves that the fault is reported once and causes no further
    // errors.
    EXPECT_EQ(Errors(), "Tests/Ui.json: Thing: " + c.error + "\n") << c.entry;
  }
}

}  // namespace
}  // namespace sky::ui
