/*
 * Drives the UI event system with scripted touches and checks which objects hear them, in what
 * order, and how a press affects selection and button colour. Most tests place a few elements on a
 * 576 × 1280 canvas, play touches through engine frames, and compare one shared string log with an
 * expected list. Buttons reach that log through their listeners, recorder components through a
 * pointer the test hands them. A scripted touch is followed by an engine step before its result is
 * read. The last test needs no engine and checks a threshold formula alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "tests/engine/ui/UiFixture.h"

namespace sky::test {
namespace {

using ui::PointerEventData;

// Writes "<name> <event>" for every press it gets.
class PressRecorder : public Component,
                      public ui::PointerDownHandler,
                      public ui::PointerUpHandler,
                      public ui::PointerClickHandler {
 public:
  // Borrowed from the test and not owned. It has to be set before the first event arrives, because
  // Write uses it without a check; the tests set it in the same statement that adds the component.
  std::vector<std::string>* log = nullptr;
  void OnPointerDown(PointerEventData&) override { Write("down"); }
  void OnPointerUp(PointerEventData&) override { Write("up"); }
  void OnPointerClick(PointerEventData&) override { Write("click"); }

 protected:
  // The object's own name goes in front, so recorders on several objects can share one log and the
  // list still shows who got what.
  void Write(const char* event) { log->push_back(gameObject().name() + " " + event); }
};

// Also drags.
class DragRecorder : public PressRecorder,
                     public ui::BeginDragHandler,
                     public ui::DragHandler,
                     public ui::EndDragHandler {
 public:
  // The drag events go through the inherited Write, so presses and drags land in one list and
  // their relative order can be checked.
  void OnBeginDrag(PointerEventData&) override { Write("begin-drag"); }
  void OnDrag(PointerEventData&) override { Write("drag"); }
  void OnEndDrag(PointerEventData&) override { Write("end-drag"); }
};

// Holds the log the button listeners write to. It keeps growing until a test clears it, so a test
// with several cases clears it before each one.
class EventSystemTest : public UiFixture {
 protected:
  // Puts an Image and a Button on one object and logs the button's three events under its name.
  // The position is an offset from the middle of the parent: on the canvas, {-150, 0} puts the
  // centre at screen x 288 - 150 = 138.
  ui::Button& MakeButton(std::string_view name, GameObject* parent, Vector2 size, Vector2 position = {}) {
    ui::Image& image = ImageElement(name, parent, size, position);
    auto* button = image.gameObject().AddComponent<ui::Button>();
    // The listeners run long after this call returns, so they capture an owned string; a captured
    // string_view could outlive the text it points to.
    std::string label(name);
    // The click listener is added first, yet the tests expect "down", "up", "click": the order in
    // the log comes from the event system's dispatch and not from the order of registration.
    button->onClick.AddListener([this, label] { log.push_back(label + " click"); });
    button->onPointerDown.AddListener(
        [this, label](const PointerEventData&) { log.push_back(label + " down"); });
    button->onPointerUp.AddListener([this, label](const PointerEventData&) { log.push_back(label + " up"); });
    return *button;
  }
  ui::EventSystem& events() { return module->eventSystem(); }
  std::vector<std::string> log;
};

// The middle of the 576 × 1280 screen in pixels. Elements made without a position are centred
// here, so a touch at this point hits whatever is stacked in the middle.
const Vector2 CENTRE{288, 640};

// A full-screen Back lies behind Front, which sits inside a panel with a group. The log tells
// three outcomes apart: Front heard the touch, Back heard it because it passed through, or nobody
// did because Front caught it without reacting.
TEST_F(EventSystemTest, GroupsDecideWhetherThePointerStopsOrPassesThrough) {
  struct Case {
    const char* name;
    bool blocks, interactable;
    float alpha;
    bool groupEnabled, frontRaycastTarget;
    std::vector<std::string> expected;
    bool overUi;
  };
  // An empty list is a real expectation here: a group that blocks but is not interactable swallows
  // the touch, so Back must stay silent too. The disabled group has both flags off and still
  // changes nothing, which shows that its settings count only while it is enabled.
  const std::vector<Case> cases = {
      {"normal group", true, true, 1, true, true, {"Front down", "Front up", "Front click"}, true},
      {"lets input through", false, true, 1, true, true, {"Back down", "Back up", "Back click"}, true},
      {"not interactable: caught, no click", true, false, 1, true, true, {}, true},
      {"invisible still catches", true, true, 0, true, true, {"Front down", "Front up", "Front click"}, true},
      {"a disabled group does nothing",
       false,
       false,
       1,
       false,
       true,
       {"Front down", "Front up", "Front click"},
       true},
      {"image that takes no raycasts",
       true,
       true,
       1,
       true,
       false,
       {"Back down", "Back up", "Back click"},
       true},
  };
  ui::Button& back = MakeButton("Back", nullptr, {576, 1280});
  (void)back;
  // The panel has no Image of its own. When Front takes no raycasts the touch reaches Back, so the
  // panel's area alone does not stop it.
  ui::RectTransform& panel = Element("Panel", nullptr, {300, 300});
  auto* group = panel.gameObject().AddComponent<ui::CanvasGroup>();
  ui::Button& front = MakeButton("Front", &panel.gameObject(), {200, 100});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same objects serve every case, so each one writes all five settings; a value left over
    // from the previous case would change the result.
    group->blocksRaycasts = c.blocks;
    group->interactable = c.interactable;
    group->alpha = c.alpha;
    group->SetEnabled(c.groupEnabled);
    front.gameObject().GetComponent<ui::Image>()->raycastTarget = c.frontRaycastTarget;
    log.clear();
    script->TouchDown(CENTRE);
    engine.Step();
    // Read while the finger is still down. It holds even when Front lets the touch through,
    // because Back covers the whole screen.
    EXPECT_EQ(events().IsPointerOverGameObject(), c.overUi);
    script->TouchUp(CENTRE);
    engine.Step();
    EXPECT_EQ(log, c.expected);
  }
}

// The outer group alone would let touches through and switch Front off. The inner group ignores
// its parents and keeps its own default flags, so Front is interactable and Back, although it
// fills the screen, hears nothing.
TEST_F(EventSystemTest, IgnoringParentGroupsStartsAfresh) {
  MakeButton("Back", nullptr, {576, 1280});
  ui::RectTransform& outer = Element("Outer", nullptr, {400, 400});
  auto* outerGroup = outer.gameObject().AddComponent<ui::CanvasGroup>();
  outerGroup->blocksRaycasts = false;
  outerGroup->interactable = false;
  ui::RectTransform& inner = Element("Inner", &outer.gameObject(), {300, 300});
  auto* innerGroup = inner.gameObject().AddComponent<ui::CanvasGroup>();
  innerGroup->ignoreParentGroups = true;
  ui::Button& front = MakeButton("Front", &inner.gameObject(), {200, 100});
  EXPECT_TRUE(front.IsInteractable());
  Tap(CENTRE);
  EXPECT_EQ(log, (std::vector<std::string>{"Front down", "Front up", "Front click"}));
}

TEST_F(EventSystemTest, TopmostIsDecidedBySortingOrderThenHierarchy) {
  struct Case {
    const char* name;
    int firstOrder, secondOrder;
    bool secondCanvasFirstInHierarchy;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"same order: later root wins", 0, 0, false, "Second click"},
      {"same order, hierarchy swapped", 0, 0, true, "First click"},
      {"higher order wins", 5, 0, false, "First click"},
      {"negative order goes below", 0, -1, false, "First click"},
  };
  // Takes the fixture's own canvas out of play, so the contest is only between the two root
  // canvases built below.
  canvasObject->SetActive(false);
  auto makeCanvas = [&](std::string_view name) {
    GameObject* root = ui::RectTransform::CreateUiObject(name, nullptr);
    root->AddComponent<ui::CanvasScaler>();
    auto* c = root->AddComponent<ui::Canvas>();
    // The button shares its root's name, so a log entry such as "First click" tells which canvas
    // won.
    MakeButton(name, root, {200, 200});
    return c;
  };
  ui::Canvas* first = makeCanvas("First");
  ui::Canvas* second = makeCanvas("Second");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    first->sortingOrder = c.firstOrder;
    second->sortingOrder = c.secondOrder;
    if (c.secondCanvasFirstInHierarchy) {
      // Sibling order decides ties only. With equal orders the later root wins, so moving Second
      // to the front of the list makes First the topmost; with orders 5 and 0, First wins although
      // Second comes later.
      second->transform().SetAsFirstSibling();
    } else {
      second->transform().SetAsLastSibling();
    }
    log.clear();
    Tap(CENTRE);
    // Exactly down, up and click means one button alone heard the tap. The check must also stop
    // the test on failure, since calling back() on an empty vector is undefined.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log.back(), c.expected);
  }
}

// Both buttons cover the same square, so only sibling order separates them. Moving Above to first
// place puts it underneath without changing its position or size.
TEST_F(EventSystemTest, LaterSiblingsAreOnTop) {
  MakeButton("Below", nullptr, {200, 200});
  MakeButton("Above", nullptr, {200, 200});
  Tap(CENTRE);
  EXPECT_EQ(log.back(), "Above click");
  engine.Find("Above")->transform().SetAsFirstSibling();
  log.clear();
  Tap(CENTRE);
  EXPECT_EQ(log.back(), "Below click");
}

TEST_F(EventSystemTest, MovingPastTheDragThresholdCancelsTheClick) {
  struct Case {
    const char* name;
    int threshold;
    Vector2 releaseAt;
    bool clicks;
  };
  // Distance is measured in a straight line and reaching the threshold already counts as a drag:
  // {6, 6} is about 8.5 px and still clicks at 10, {10, 0} is exactly 10 and does not, and {20,
  // 15} is 25 px, which stays under 30.
  const std::vector<Case> cases = {
      {"still", 10, CENTRE, true},
      {"wobble under the threshold", 10, CENTRE + Vector2{6, 6}, true},
      {"just at the threshold", 10, CENTRE + Vector2{10, 0}, false},
      {"a real drag", 10, CENTRE + Vector2{60, 0}, false},
      {"a wide threshold forgives more", 30, CENTRE + Vector2{20, 15}, true},
  };
  // The button reaches 150 px to each side, so even the 60 px drag is released inside it. A lost
  // click is therefore due to the distance and not to the place of release.
  MakeButton("Button", nullptr, {300, 300});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    events().pixelDragThreshold = c.threshold;
    log.clear();
    Drag(CENTRE, c.releaseAt, 3);
    bool clicked = !log.empty() && log.back() == "Button click";
    EXPECT_EQ(clicked, c.clicks);
    EXPECT_EQ(log.front(), "Button down");
  }
}

TEST_F(EventSystemTest, ReleasingOutsideThePressedElementDoesNotClick) {
  MakeButton("A", nullptr, {100, 100}, {-150, 0});
  MakeButton("B", nullptr, {100, 100}, {150, 0});
  events().pixelDragThreshold = 1000;  // no drag, only the place of the release matters
  // Goes from the middle of A (x 88..188) to the middle of B (x 388..488). The release is reported
  // to A, which was pressed, and B hears nothing because it never got the press.
  Drag({138, 640}, {438, 640}, 2);
  EXPECT_EQ(log, (std::vector<std::string>{"A down", "A up"}));
}

// The list has no Image; it is reached as the parent of the item that was hit. It records presses
// as well, yet no "List down" is expected, because the item handles the press first. "Item up"
// comes while the finger is still down, and no click follows at the end.
TEST_F(EventSystemTest, DragGoesToTheNearestDragHandlerAndEndsThePress) {
  ui::RectTransform& list = Element("List", nullptr, {400, 400});
  list.gameObject().AddComponent<DragRecorder>()->log = &log;
  ui::Image& item = ImageElement("Item", &list.gameObject(), {200, 100});
  // The item takes presses and clicks but does not drag, so the list drags.
  item.gameObject().AddComponent<PressRecorder>()->log = &log;
  Drag(CENTRE, CENTRE + Vector2{0, 100}, 4);
  std::vector<std::string> expected = {"Item down", "List begin-drag", "Item up",   "List drag",
                                       "List drag", "List drag",       "List drag", "List end-drag"};
  // The first move (25 px) passes the threshold: begin-drag, the item's press ends, then a drag per move.
  EXPECT_EQ(log, expected);
}

TEST_F(EventSystemTest, PressingAControlSelectsItAndPressingElsewhereClears) {
  ui::Button& button = MakeButton("Button", nullptr, {100, 100});
  // An image with no control on it, centred at screen y 640 + 300 = 940. Tapping it shows that
  // hitting something which cannot be selected clears the selection, just as hitting nothing does.
  ImageElement("Plain", nullptr, {100, 100}, {0, 300});
  EXPECT_EQ(events().currentSelectedGameObject(), nullptr);
  Tap(CENTRE);
  EXPECT_EQ(events().currentSelectedGameObject(), &button.gameObject());
  Tap({288, 940});
  EXPECT_EQ(events().currentSelectedGameObject(), nullptr);
  // Selects the button again, so that the tap on the empty corner has a selection to clear.
  Tap(CENTRE);
  Tap({10, 10});  // nothing there
  EXPECT_EQ(events().currentSelectedGameObject(), nullptr);
}

TEST_F(EventSystemTest, PointerOverUiIsPerFingerAndEndsWithTheTouch) {
  MakeButton("Button", nullptr, {100, 100});
  script->TouchDown(CENTRE, 0);
  script->TouchDown({10, 10}, 3);
  engine.Step();
  EXPECT_TRUE(events().IsPointerOverGameObject(0));
  EXPECT_FALSE(events().IsPointerOverGameObject(3));
  // Without a finger number the answer is true although finger 3 is over nothing: one finger over
  // the UI is enough.
  EXPECT_TRUE(events().IsPointerOverGameObject());
  script->TouchUp(CENTRE, 0);
  script->TouchUp({10, 10}, 3);
  engine.Step();
  EXPECT_TRUE(events().IsPointerOverGameObject(0));  // the release frame still reports it
  engine.Step();
  EXPECT_FALSE(events().IsPointerOverGameObject());
}

TEST_F(EventSystemTest, TwoFingersPressTwoButtonsAtOnce) {
  MakeButton("Left", nullptr, {100, 100}, {-150, 0});
  MakeButton("Right", nullptr, {100, 100}, {150, 0});
  script->TouchDown({138, 640}, 0);
  script->TouchDown({438, 640}, 1);
  engine.Step();
  script->TouchUp({138, 640}, 0);
  script->TouchUp({438, 640}, 1);
  engine.Step();
  // Both releases fall in the same frame, but each finger's up and click stay together, so "Left
  // click" comes before "Right up".
  EXPECT_EQ(log, (std::vector<std::string>{"Left down", "Right down", "Left up", "Left click", "Right up",
                                           "Right click"}));
}

TEST_F(EventSystemTest, AButtonHiddenWhileHeldDoesNotClick) {
  ui::Button& button = MakeButton("Button", nullptr, {100, 100});
  script->TouchDown(CENTRE);
  engine.Step();
  // Hidden between press and release: the button gets neither the click nor the "up", so the log
  // stops at "Button down".
  button.gameObject().SetActive(false);
  script->TouchUp(CENTRE);
  engine.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"Button down"}));
  button.gameObject().SetActive(true);
  script->TouchDown(CENTRE);
  engine.Step();
  // The button reference must not be used once the next step has run; from there on the test looks
  // only at the log, which still holds the entry from the first half.
  GameObject::Destroy(&button.gameObject());
  engine.Step();  // gone at the end of this frame, while still pressed
  script->TouchUp(CENTRE);
  engine.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"Button down", "Button down"}));
}

TEST_F(EventSystemTest, PressedButtonsAreTintedAndDisabledOnesGreyedOut) {
  ui::Button& button = MakeButton("Button", nullptr, {100, 100});
  // With no fade the new colour is complete at once, so it can be compared exactly after a step
  // instead of somewhere between two colours.
  button.fadeDuration = 0;
  ui::Image& image = *button.gameObject().GetComponent<ui::Image>();
  engine.Step();
  EXPECT_EQ(image.tint(), button.normalColor);
  script->TouchDown(CENTRE);
  engine.Step();
  EXPECT_EQ(image.tint(), button.pressedColor);
  script->TouchUp(CENTRE);
  engine.Step();
  engine.Step();
  EXPECT_EQ(image.tint(), button.normalColor);
  button.interactable = false;
  engine.Step();
  EXPECT_EQ(image.tint(), button.disabledColor);
  // The disabled button adds nothing to the log. The three entries expected below come from the
  // earlier press.
  Tap(CENTRE);
  EXPECT_EQ(log, (std::vector<std::string>{"Button down", "Button up", "Button click"}));
}

TEST(EventSystemThresholdTest, ThresholdGrowsWithScreenDensity) {
  struct Case {
    int base;
    float dpi;
    int expected;
  };
  // The base is scaled by dpi / 160, cut to a whole number and never lowered: 5 × 401 / 160 =
  // 12.53 gives 12, while 10 at 96 dpi would give 6 and stays 10.
  for (const Case& c :
       std::vector<Case>{{10, 160, 10}, {10, 320, 20}, {10, 96, 10}, {10, 480, 30}, {5, 401, 12}})
    EXPECT_EQ(ui::EventSystem::DpiScaledThreshold(c.base, c.dpi), c.expected) << c.dpi;
}

}  // namespace
}  // namespace sky::test
