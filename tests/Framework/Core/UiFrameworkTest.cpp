// The UI framework: the screen stack and its back-key order, show and hide with and without fades, the
// pop-in and importance animations, the safe-area adjuster, the named operations and the console commands.
#include <gtest/gtest.h>

#include <any>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Framework/Core/AnimatedUiElement.h"
#include "Framework/Core/DebugConsole.h"
#include "Framework/Core/Events.h"
#include "Framework/Core/MessageBox.h"
#include "Framework/Core/SafeAreaUiElement.h"
#include "Framework/Core/Ui.h"
#include "Framework/Core/UiManagerBase.h"
#include "Framework/Core/WaitOverlay.h"
#include "engine/data/Resources.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiModule.h"
#include "tests/Framework/Core/CoreFixture.h"
#include "tests/support/TestApp.h"

namespace sky::test {

namespace {

using sky::AnimatedUiElement;
using sky::GameObject;
using sky::Ui;
using sky::UiElement;
using sky::UiManagerBase;
using sky::test::CoreFixture;
using sky::test::FRAME;

// A screen that records its hooks in a shared journal.
class JournalScreen : public UiElement {
 public:
  // Describes no fields: the members below are set by the tests in code.
  static void Describe(sky::FieldTable<JournalScreen>&) {}
  std::vector<std::string>* journal = nullptr;
  // The answer given to the back key. False passes the key on to the next older screen on the
  // stack.
  bool takesBack = false;
  // Makes both hooks below claim that data is required, so a plain Show or Hide logs an error and
  // still runs the hook without data.
  bool needsData = false;

  void OnShow() override { Note("show"); }
  // The any_cast throws unless the data holds an int, so tests must pass one, as in std::any(7),
  // which is noted as "show:7".
  void OnShow(const std::any& data) override { Note("show:" + std::to_string(std::any_cast<int>(data))); }
  void OnHide() override { Note("hide"); }
  void OnHide(const std::any&) override { Note("hide:data"); }
  bool HandleBackButton() override {
    Note("back");
    return takesBack;
  }
  [[nodiscard]] bool OnShowRequiresData() const override { return needsData; }
  [[nodiscard]] bool OnHideRequiresData() const override { return needsData; }

 private:
  // Prefixes the object's name, giving entries such as "A show", so one journal can hold the order
  // across several screens. Without a journal nothing is noted; that is the state until Screen()
  // has set it.
  void Note(const std::string& what) {
    if (journal) journal->push_back(gameObject().name() + " " + what);
  }
};

// A manager with two named operations that write to calls, so a test can see which of them ran and
// with what argument.
class TestUiManager : public UiManagerBase {
 public:
  static void Describe(sky::FieldTable<TestUiManager>&) {}
  std::vector<std::string> calls;

 protected:
  void Init() override {
    RegisterOperation("Ping", [this](const std::vector<std::any>&) { calls.push_back("Ping"); });
    // Fails by exception in two ways: at(0) throws on an empty list, and the any_cast throws if
    // the first argument is not a std::string. Invoke() has to cope with both.
    RegisterOperation("Say", [this](const std::vector<std::any>& p) {
      calls.push_back("Say " + std::any_cast<const std::string&>(p.at(0)));
    });
  }
};

// Builds a small UI tree for each test: a root with the manager, a canvas below it, and on the
// canvas five screens plus the object "Plain", which has no UiElement and serves the failing
// lookups.
class UiFrameworkTest : public CoreFixture {
 protected:
  UiFrameworkTest() {
    sky::Screen::State() = sky::ScreenState{};
    sky::Screen::SetSize(576, 1280);
    input = engine.AddModule<sky::InputModule>();
    engine.AddModule<sky::ui::UiModule>();
    script = std::make_unique<sky::ScriptedInput>(*input);
    root = sky::GameObject::Create("UI");
    canvasObject = sky::ui::RectTransform::CreateUiObject("Canvas", root);
    canvasObject->AddComponent<sky::ui::CanvasScaler>();
    canvasObject->AddComponent<sky::ui::Canvas>();
    a = Screen("A");
    b = Screen("B");
    c = Screen("C");
    box = ScreenOf<sky::MessageBox>("MessageBox");
    GameObject* boxPanel = sky::ui::RectTransform::CreateUiObject("Box", &box->gameObject());
    sky::ui::RectTransform::CreateUiObject("Text", boxPanel)->AddComponent<sky::ui::Text>();
    overlay = ScreenOf<sky::WaitOverlay>("WaitOverlay");
    sky::ui::RectTransform::CreateUiObject("Plain", canvasObject);
    // Added after the screens, and followed by an Init event, so each test starts with the screens
    // hidden and the stack empty.
    manager = root->AddComponent<TestUiManager>();
    EventManager::Raise<Events::Core::Init>();
  }
  // The console registry and the screen state are reached statically and would carry over into the
  // next test. This body runs before the base fixture is torn down, so the manager is still there
  // to be named as the owner of its commands.
  ~UiFrameworkTest() override {
    DebugConsole::Registry().RemoveCommands(manager);
    sky::Screen::State() = sky::ScreenState{};
  }

  // Creates a screen of any component type directly under the canvas, so canvasObject must be set
  // first.
  template <class T>
  T* ScreenOf(const char* name) {
    GameObject* o = sky::ui::RectTransform::CreateUiObject(name, canvasObject);
    return o->AddComponent<T>();
  }
  JournalScreen* Screen(const char* name) {
    auto* screen = ScreenOf<JournalScreen>(name);
    screen->journal = &journal;
    return screen;
  }
  // An animated element inside a screen.
  AnimatedUiElement* Animated(UiElement& screen, const char* name = "Button") {
    GameObject* o = sky::ui::RectTransform::CreateUiObject(name, &screen.gameObject());
    return o->AddComponent<AnimatedUiElement>();
  }
  std::vector<UiElement*> Stack() const { return manager->stack(); }

  sky::InputModule* input = nullptr;
  // Feeds touches into the InputModule it was built on, so input has to be set before it.
  std::unique_ptr<sky::ScriptedInput> script;
  GameObject* root = nullptr;
  GameObject* canvasObject = nullptr;
  JournalScreen *a = nullptr, *b = nullptr, *c = nullptr;
  sky::MessageBox* box = nullptr;
  sky::WaitOverlay* overlay = nullptr;
  TestUiManager* manager = nullptr;
  // Shared by a, b and c, which hold a pointer to it. Tests clear it before the calls they want to
  // look at alone.
  std::vector<std::string> journal;
};

TEST_F(UiFrameworkTest, InitialisationHidesEveryScreenAndEmptiesTheStack) {
  // Puts a screen up first, so that the second Init has something to hide and to take off the
  // stack.
  manager->Show(a);
  EventManager::Raise<Events::Core::Init>();
  for (UiElement* screen : std::vector<UiElement*>{a, b, c, box, overlay}) {
    EXPECT_FALSE(Ui::IsActive(screen->gameObject())) << screen->gameObject().name();
    EXPECT_EQ(screen->group().alpha, 0);
  }
  EXPECT_TRUE(Stack().empty());
  EXPECT_EQ(UiManagerBase::Main(), manager);
}

TEST_F(UiFrameworkTest, TheStackKeepsEachScreenOnceAndTheBackKeyGoesNewestFirst) {
  manager->Show(a);
  manager->Show(b);
  manager->Show(c);
  // Showing a screen that is already up neither adds it again nor moves it to the top: the order
  // stays a, b, c.
  manager->Show(b);
  ASSERT_EQ(Stack(), (std::vector<UiElement*>{a, b, c}));
  // Only the oldest screen takes the key, so c and b are asked first and both decline.
  a->takesBack = true;
  journal.clear();
  EXPECT_TRUE(manager->HandleBackButtonPress());
  EXPECT_EQ(journal, (std::vector<std::string>{"C back", "B back", "A back"}));

  a->takesBack = false;
  EXPECT_FALSE(manager->HandleBackButtonPress()) << "no screen took it: the app goes to the background";
  manager->Hide(b);
  EXPECT_EQ(Stack(), (std::vector<UiElement*>{a, c}));
}

TEST_F(UiFrameworkTest, HidingAScreenThatIsNotUpDoesNothing) {
  journal.clear();
  manager->Hide(b);
  EXPECT_TRUE(journal.empty());
  EXPECT_TRUE(Stack().empty());
}

TEST_F(UiFrameworkTest, DataGoesOnlyToTheDataHooksAndMissingDataIsAnErrorThatStillShows) {
  manager->Show(a, false, true, 1, std::any(7));
  manager->Hide(a, false, false, 1, std::any(7));
  // The journal was not cleared beforehand, so this also shows that the fixture's set-up called no
  // hooks. Neither plain hook appears next to the data hooks.
  EXPECT_EQ(journal, (std::vector<std::string>{"A show:7", "A hide:data"}));

  journal.clear();
  a->needsData = true;
  manager->Show(a);
  manager->Hide(a);
  EXPECT_EQ(journal, (std::vector<std::string>{"A show", "A hide"}));
  EXPECT_EQ(Count(sky::LogLevel::Error, "UI element \"A\" requires data passed to its OnShow"), 1);
  EXPECT_EQ(Count(sky::LogLevel::Error, "UI element \"A\" requires data passed to its OnHide"), 1);
}

TEST_F(UiFrameworkTest, ScreensByNameReportWhatIsMissing) {
  // Two different failures: "Nowhere" does not exist at all, while "Plain" exists but is no
  // UiElement. Both calls return null, log their own error and leave the stack alone.
  EXPECT_EQ(manager->Show("Nowhere"), nullptr);
  EXPECT_EQ(manager->Hide("Plain"), nullptr);
  EXPECT_EQ(Count(sky::LogLevel::Error, "UI object \"Nowhere\" not found"), 1);
  EXPECT_EQ(Count(sky::LogLevel::Error, "UI object \"Plain\" is not a UiElement"), 1);
  EXPECT_TRUE(Stack().empty());
  EXPECT_EQ(manager->Show("B"), b);
  EXPECT_EQ(manager->Get<sky::MessageBox>(), box);
  EXPECT_FALSE(manager->IsActive<sky::MessageBox>());
}

TEST_F(UiFrameworkTest, FadesLastTheirShareOfAFifthOfASecondInRealTime) {
  struct Case {
    float speed;
    float startAlpha;
    float seconds;
  };
  EXPECT_FLOAT_EQ(Ui::FadeSeconds(0, 1, 0), 0.2f) << "a speed of 0 would never end; it counts as 1";
  sky::Time::SetTimeScale(0);  // menus fade while the game stands still
  // The time is 0.2 s times the alpha still to go, divided by the speed: 0.2 / 2.5 = 0.08 s from
  // nothing at speed 2.5, and 0.2 * 0.5 = 0.1 s from half visible at speed 1.
  for (const Case& test : {Case{1, 0, 0.2f}, Case{2.5f, 0, 0.08f}, Case{1, 0.5f, 0.1f}}) {
    EXPECT_FLOAT_EQ(Ui::FadeSeconds(test.startAlpha, 1, test.speed), test.seconds);
    Ui::MakeInvisible(a->group());
    if (test.startAlpha > 0) {
      // A start above zero stands for a screen caught half faded, so it has to be active with its
      // alpha set before Show() is called.
      Ui::SetActive(a->gameObject(), true);
      a->group().alpha = test.startAlpha;
    }
    manager->Show(a, true, false, test.speed);
    // Rounds to the nearest whole frame. One frame short of it the fade must still be running, and
    // one frame past it alpha must be exactly 1. With a FRAME of 1/60 s, 0.08 s is 4.8 frames and
    // counts as 5, checked after 4 and after 6.
    const int frames = int(test.seconds / FRAME + 0.5f);
    engine.StepFrames(frames - 1);
    EXPECT_LT(a->group().alpha, 1) << "speed " << test.speed << " from " << test.startAlpha;
    engine.StepFrames(2);
    EXPECT_EQ(a->group().alpha, 1) << "speed " << test.speed << " from " << test.startAlpha;
    manager->Hide(a, false, false);
  }
  // The time scale is global, so it is put back for the tests that follow.
  sky::Time::SetTimeScale(1);
}

TEST_F(UiFrameworkTest, AnAnimatedHideFadesOutAndShrinksTheElementsAway) {
  AnimatedUiElement* button = Animated(*a);
  manager->Show(a);
  // Long enough for the pop-in to end, so the shrinking below starts from full size.
  engine.StepSeconds(1);
  EXPECT_EQ(button->transform().localScale(), (sky::Vector3{1, 1, 1}))
      << "the pop-in ends exactly at full size";
  manager->Hide(a, false, true);
  EXPECT_TRUE(Ui::IsActive(a->gameObject())) << "still fading";
  // A screen on its way out stops taking touches at once, although its object stays active until
  // the fade is over.
  EXPECT_FALSE(a->group().blocksRaycasts);
  // More than the 0.2 s of a full fade at speed 1.
  engine.StepSeconds(0.3f);
  EXPECT_FALSE(Ui::IsActive(a->gameObject()));
  EXPECT_EQ(a->group().alpha, 0);
  EXPECT_NEAR(button->transform().localScale().x, 0, 1e-5f);
}

TEST_F(UiFrameworkTest, ImportantElementsPulseAndAPressPausesAndRestartsThePulse) {
  AnimatedUiElement* button = Animated(*a);
  button->importance = AnimatedUiElement::Importance::HIGH;
  manager->Show(a);
  // By now the pop-in has given way to the pulse; the next line depends on it.
  engine.StepSeconds(0.4f);
  ASSERT_EQ(button->currentSequenceType(), AnimatedUiElement::SequenceType::HIGH);
  const sky::Sequence pulse = button->sequence();
  button->SetImportance(AnimatedUiElement::Importance::HIGH);
  EXPECT_TRUE(button->sequence() == pulse) << "the same importance does not restart the pulse";

  // Moves the pulse well away from its beginning, so that an elapsed time near 0 after the release
  // proves a restart and not just a resume.
  engine.StepSeconds(1.1f);
  button->OnHold();
  EXPECT_FALSE(button->sequence().IsPlaying()) << "paused while held";
  engine.StepSeconds(0.2f);
  EXPECT_NEAR(button->transform().localScale().x, AnimatedUiElement::HOLD_SCALE, 1e-4f);
  button->OnRelease();
  EXPECT_TRUE(button->sequence().IsPlaying());
  EXPECT_NEAR(button->sequence().Elapsed(false), 0, 1e-4f) << "restarted from its beginning";
}

TEST_F(UiFrameworkTest, AClickableElementSqueezesWhileAFingerHoldsIt) {
  AnimatedUiElement* button = Animated(*a);
  // Set after the component was added, which is why the object is switched off and on below.
  button->clickable = true;
  button->gameObject().AddComponent<sky::ui::Image>();
  manager->Show(a, false, false);
  button->gameObject().SetActive(false);
  button->gameObject().SetActive(true);  // the click handler comes with the first activation
  ASSERT_NE(button->gameObject().GetComponent<AnimatedUiElement::ClickHandler>(), nullptr);
  // Half of the 576 x 1280 screen set in the fixture, where the button lies because it was never
  // moved.
  const sky::Vector2 centre{288, 640};
  script->TouchDown(centre);
  engine.StepSeconds(0.2f);
  EXPECT_NEAR(button->transform().localScale().x, AnimatedUiElement::HOLD_SCALE, 1e-4f);
  script->TouchUp(centre);
  engine.StepSeconds(0.2f);
  EXPECT_NEAR(button->transform().localScale().x, 1, 1e-4f);
}

TEST_F(UiFrameworkTest, ASecondRootManagerDoesNotReplaceTheMain) {
  GameObject* other = sky::GameObject::Create("OtherUI");
  auto* second = other->AddComponent<TestUiManager>();
  // The error comes from adding the component alone; no Init event is raised here.
  EXPECT_EQ(Count(sky::LogLevel::Error, "Two UI managers qualify for main"), 1);
  EXPECT_EQ(UiManagerBase::Main(), manager);
  EXPECT_NE(UiManagerBase::Main(), second);
}

TEST_F(UiFrameworkTest, NamedOperationsRunByNameAndUnknownOrBadCallsOnlyLog) {
  manager->Invoke("Ping");
  // The argument is an explicit std::string because a bare literal would be stored as a const
  // char* and fail the any_cast.
  manager->Invoke("Say", {std::string("hello")});
  manager->Invoke("Nope");
  // The number fails in the any_cast and the empty call after it in at(0). Only the first counts
  // as a wrong type, hence the single message expected below.
  manager->Invoke("Say", {42});
  manager->Invoke("Say");
  EXPECT_EQ(manager->calls, (std::vector<std::string>{"Ping", "Say hello"}));
  EXPECT_EQ(Count(sky::LogLevel::Error, "UI method \"Nope\" not found"), 1);
  EXPECT_EQ(Count(sky::LogLevel::Error, "UI method \"Say\" was given arguments of the wrong type"), 1);
}

TEST_F(UiFrameworkTest, TheMessageBoxShowsItsTextAndClosesOnTheBackKeyEvenMidFade) {
  manager->Show(box, true);
  box->ShowMessage("No video available");
  // Three frames are far less than the 0.2 s fade, so the back key arrives while the box is still
  // fading in.
  engine.StepFrames(3);
  EXPECT_EQ(box->transform().Find("Box/Text")->gameObject().GetComponent<sky::ui::Text>()->text,
            "No video available");
  EXPECT_TRUE(manager->HandleBackButtonPress()) << "the box takes the key while it still fades in";
  // The screen leaves the stack as soon as the key is taken, while its object goes inactive only
  // after the fade. A second press in between therefore finds nothing to close.
  EXPECT_TRUE(Stack().empty());
  EXPECT_FALSE(manager->HandleBackButtonPress()) << "a second press finds no screen";
  engine.StepSeconds(0.5f);
  EXPECT_FALSE(Ui::IsActive(box->gameObject()));
}

TEST_F(UiFrameworkTest, TheWaitOverlaySwallowsTheBackKey) {
  manager->Show(a);
  manager->Show(overlay, true, false, 2.5f);
  journal.clear();
  EXPECT_TRUE(manager->HandleBackButtonPress());
  EXPECT_TRUE(journal.empty()) << "nothing under the overlay reacts";
}

TEST_F(UiFrameworkTest, TheDragThresholdFollowsTheScreenDensityOnce) {
  sky::ui::EventSystem* events = sky::ui::EventSystem::Current();
  ASSERT_NE(events, nullptr);
  sky::Screen::SetDpi(320);
  // Raised twice to show that the threshold is worked out from the stored default and not from its
  // current value: 320 dpi doubles it, and a second doubling would give four times the default.
  EventManager::Raise<Events::Core::Init>();
  EventManager::Raise<Events::Core::Init>();
  EXPECT_EQ(manager->defaultPixelDragThreshold(), sky::ui::EventSystem::DEFAULT_DRAG_THRESHOLD);
  EXPECT_EQ(events->pixelDragThreshold, 2 * sky::ui::EventSystem::DEFAULT_DRAG_THRESHOLD);
  events->pixelDragThreshold = sky::ui::EventSystem::DEFAULT_DRAG_THRESHOLD;
}

TEST_F(UiFrameworkTest, TheConsoleListsShowsAndHidesScreensByName) {
  std::vector<std::string> printed;
  // The output function refers to the local vector, so it is replaced at the end of the test
  // before the vector goes away.
  ConsoleRegistry::SetOutput([&](std::string_view line) { printed.emplace_back(line); });
  EXPECT_TRUE(DebugConsole::Execute("ui.list"));
  // "Plain" sits on the same canvas but is not listed, as it is no UiElement.
  EXPECT_EQ(printed, (std::vector<std::string>{"A", "B", "C", "MessageBox", "WaitOverlay"}));
  EXPECT_TRUE(DebugConsole::Execute("ui.show B"));
  EXPECT_EQ(Stack(), (std::vector<UiElement*>{b}));
  EXPECT_TRUE(DebugConsole::Execute("ui.hide B"));
  EXPECT_TRUE(Stack().empty());
  // Execute() reports whether the command is known, not whether it achieved anything: a missing
  // screen still returns true and shows up as an error in the log.
  EXPECT_TRUE(DebugConsole::Execute("ui.show Nowhere"));
  EXPECT_EQ(Count(sky::LogLevel::Error, "UI object \"Nowhere\" not found"), 1);
  printed.clear();
  EXPECT_FALSE(DebugConsole::Execute("ui.nothing"));
  EXPECT_EQ(printed, (std::vector<std::string>{"unknown command"}));
  ConsoleRegistry::SetOutput({});
}

// The safe area: no notch moves nothing; a notch moves a top-anchored element down by the notch less the
// margin a status bar already leaves.
TEST_F(UiFrameworkTest, SafeAreaElementsClearANotchOnce) {
  struct Case {
    float notch;
    float expectedY;
  };
  // With a notch of 60 the element moves down by 60 - 13 = 47, from -40 to -87.
  for (const Case& test : {Case{0, -40}, Case{60, -40 - (60 - 13)}}) {
    GameObject* o = sky::ui::RectTransform::CreateUiObject("Top", canvasObject);
    auto& rt = sky::ui::RectTransform::Of(*o);
    rt.anchorMin = rt.anchorMax = {0.5f, 1};
    rt.anchoredPosition = {0, -40};
    o->AddComponent<sky::SafeAreaUiElement>();
    // Heights are measured from the bottom, so shortening the area takes the notch off the top:
    // 1280 - 60 = 1220.
    sky::Screen::SetSafeArea({0, 0, 576, 1280 - test.notch});
    GameObject* r = sky::GameObject::Create("UI2");
    sky::ui::RectTransform::CreateUiObject("Canvas", r);
    o->transform().SetParent(r->transform().Find("Canvas"), false);
    r->transform().Find("Canvas")->gameObject().AddComponent<sky::ui::CanvasScaler>();
    r->transform().Find("Canvas")->gameObject().AddComponent<sky::ui::Canvas>();
    auto* other = r->AddComponent<TestUiManager>();
    EventManager::Raise<Events::Core::Init>();
    // A second Init must not move the element again, which would put it at -134.
    EventManager::Raise<Events::Core::Init>();
    EXPECT_TRUE(other->safeAreaElementsAdjusted());
    EXPECT_FLOAT_EQ(rt.anchoredPosition.y, test.expectedY) << "notch " << test.notch;
    // The tree is removed and a frame is run before the next case builds another root of the same
    // name.
    sky::GameObject::Destroy(r);
    engine.Step();
  }
}

// A screen template with an error is reported with its file and field; the other screens are built.
TEST_F(UiFrameworkTest, ABrokenScreenTemplateIsReportedAndLeftOut) {
  sky::test::TemporaryFolder temporary;
  const std::filesystem::path& folder = temporary.path();
  std::filesystem::create_directories(folder / "UI");
  // The temporary stream is closed at the end of the statement, so each file is complete before
  // Instantiate() reads it.
  auto write = [&](const char* name, const char* text) { std::ofstream(folder / "UI" / name) << text; };
  // Lists one screen with a faulty field, one good one and one without a file, with the good one
  // in the middle so that it has to survive a failure before it.
  write("Root.json", R"({"name": "Root", "components": [{"type": "UiManagerBase",
      "screens": ["UI/Broken", "UI/Good", "UI/Missing"]}],
      "children": [{"name": "Canvas", "components": [{"type": "Canvas"}]}]})");
  write("Broken.json", R"({"name": "Broken", "components": [{"type": "UiElement"},
      {"type": "CanvasGroup", "alpha": "opaque"}]})");
  write("Good.json", R"({"name": "Good", "components": [{"type": "UiElement"}]})");
  const std::string previousRoot = sky::Resources::Root();
  sky::Resources::SetRoot(folder.string());
  GameObject* built = sky::Resources::Instantiate("UI/Root");
  // Restored before the first assertion: a failing ASSERT leaves the test at once, and the
  // resource root would stay on the temporary folder for later tests.
  sky::Resources::SetRoot(previousRoot);

  ASSERT_NE(built, nullptr) << "the manager itself is fine";
  EXPECT_TRUE(log.Contains(sky::LogLevel::Error,
                           "UI/Broken.json: Broken: component \"CanvasGroup\": field \"alpha\""))
      << log.Dump();
  EXPECT_TRUE(log.Contains(sky::LogLevel::Error, "UI/Missing.json: file not found"));
  sky::Transform* canvas = built->transform().Find("Canvas");
  EXPECT_NE(canvas->Find("Good"), nullptr);
  EXPECT_EQ(canvas->Find("Broken"), nullptr);
}

}  // namespace

}  // namespace sky::test
