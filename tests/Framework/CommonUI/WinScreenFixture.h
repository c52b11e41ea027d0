/*
 * Sets up the surroundings in which a win screen runs by itself and turns its effects on the
 * outside into lists a test can compare. The constructor prepares types, screen size, analytics,
 * assets and canvas; Build then adds one screen and its manager, raises the Init event and
 * replaces the screen's links. After that a test presses buttons and steps the clock, and ads,
 * reloads, links, gems and bursts collect in the fields. Much of this state is shared by the whole
 * process, so the destructor puts it back for the next test.
 */
#pragma once
// A UI canvas on a virtual clock with the real win-screen templates under it and a UI manager that can
// answer named operations. Every rewarded ad, scene reload, opened link, gem credit and gem particle burst
// of the screens is recorded; ads wait for the test to answer them.
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Framework/CommonUI/CommonUiTypes.h"
#include "Framework/CommonUI/WinOffers.h"
#include "Framework/CommonUI/WinScreenLinks.h"
#include "Framework/Core/App.h"
#include "Framework/Core/DebugConsole.h"
#include "Framework/Core/Events.h"
#include "Framework/Core/Ui.h"
#include "Framework/Core/UiFind.h"
#include "Framework/Core/UiManagerBase.h"
#include "engine/data/Json.h"
#include "engine/data/Resources.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/services/AnalyticsClient.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiModule.h"
#include "engine/ui/UiTypes.h"
#include "tests/Framework/Core/CoreFixture.h"
#include "tests/support/CharacterWorld.h"
#include "tests/support/TestApp.h"

namespace sky::test {

// Answers the named operations a test registers.
class WinScreenUiManager : public UiManagerBase {
 public:
  static void Describe(FieldTable<WinScreenUiManager>&) {}
  void Register(const std::string& name, std::function<void()> action) {
    // The operation's parameters are dropped, so a test can tell that an operation ran but not
    // what it was given. The manager exists only after Build, so nothing can be registered before
    // that.
    RegisterOperation(name, [action = std::move(action)](const std::vector<std::any>&) { action(); });
  }
};

// Both callbacks stay callable after use. A test may call them late, twice or both, to see that
// the screen counts only one outcome.
struct AdRequest {
  std::string zone;
  std::function<void()> reward;
  std::function<void()> failure;
};

struct Particles {
  Vector3 position;
  int count = 0;
};

class WinScreenFixture : public CoreFixture {
 protected:
  WinScreenFixture() {
    // The types must be known before Build instantiates a template that contains them.
    ui::RegisterUiTypes();
    RegisterCommonUiTypes();
    sky::Screen::State() = sky::ScreenState{};
    // A fixed size keeps the layout, and with it the centres and pointer offsets that the tests
    // compare, the same on every machine.
    sky::Screen::SetSize(576, 1280);
    engine.AddModule<InputModule>();
    engine.AddModule<ui::UiModule>();
    AnalyticsClient::Shared().Reset();
    AnalyticsClient::Shared().Initialize(analyticsFolder_.path().string());
    // The old root is kept before it is replaced, so that the destructor can restore it.
    previousRoot_ = Resources::Root();
    Resources::SetRoot(SourcePath("assets"));
    root = GameObject::Create("UI");
    canvas = ui::RectTransform::CreateUiObject("Canvas", root);
    canvas->AddComponent<ui::CanvasScaler>();
    canvas->AddComponent<ui::Canvas>();
    EventManager::Listen<Events::Progression::AddGems>(
        managers, [this](const Events::Progression::AddGems& add) { gems.push_back(add.count); });
    EventManager::Listen<Events::UI::AddGemParticlesWorld>(
        managers, [this](const Events::UI::AddGemParticlesWorld& burst) {
          particles.push_back({burst.position, burst.particleCount});
        });
  }
  ~WinScreenFixture() override {
    // The manager is null when a test never called Build or the template could not be
    // instantiated.
    if (manager) DebugConsole::Registry().RemoveCommands(manager);
    WinOffers::Unlink();
    App::currentConfig.reset();
    AnalyticsClient::Shared().Reset();
    Resources::SetRoot(previousRoot_);
    sky::Screen::State() = sky::ScreenState{};
  }

  // Builds a screen template under the canvas, then the manager (which finds it there).
  template <class T>
  T* Build(const char* resource) {
    GameObject* built = Resources::Instantiate(resource, &canvas->transform());
    if (built == nullptr) return nullptr;
    // The order matters: the template is in place before the manager is added, and Init is raised
    // only once the manager is there to hear it. The links are replaced last, so whatever a screen
    // does during Init does not reach the recorders through them.
    manager = root->AddComponent<WinScreenUiManager>();
    EventManager::Raise<Events::Core::Init>();
    T* screen = built->GetComponent<T>();
    if (screen) Link(screen->links);
    return screen;
  }

  void Link(WinScreenLinks& links) {
    links.requestRewardedAd = [this](const std::string& zone, std::function<void()> reward,
                                     std::function<void()> failure) {
      // Nothing is answered here. The ad stays in flight until the test calls one of the two
      // callbacks.
      ads.push_back({zone, std::move(reward), std::move(failure)});
    };
    links.reloadScene = [this] { ++reloads; };
    links.openUrl = [this](const std::string& url) { urls.push_back(url); };
  }

  void SetAdsEnabled(bool on) {
    auto config = std::make_shared<AppConfig>();
    config->ads = on;
    App::currentConfig = config;
  }

  void StepSeconds(float seconds) { engine.StepSeconds(seconds); }

  [[nodiscard]] GameObject* Find(UiElement& screen, const char* path) const {
    Transform* found = FindDescendant(screen.transform(), path);
    return found ? &found->gameObject() : nullptr;
  }
  [[nodiscard]] bool Shown(UiElement& screen, const char* path) const {
    GameObject* object = Find(screen, path);
    // Stricter than Active: the object must also have finished fading in, so one that is active at
    // half opacity does not count.
    return object != nullptr && Ui::IsActive(*object) && ui::GroupStateOf(*object).alpha > 0.99f;
  }
  [[nodiscard]] bool Active(UiElement& screen, const char* path) const {
    GameObject* object = Find(screen, path);
    return object != nullptr && Ui::IsActive(*object);
  }
  [[nodiscard]] std::string TextOf(UiElement& screen, const char* path) const {
    GameObject* object = Find(screen, path);
    auto* text = object ? object->GetComponent<ui::Text>() : nullptr;
    // A missing object or text gives a visible word, so a failed comparison says what is wrong
    // instead of crashing.
    return text ? text->text : "<none>";
  }
  // A tap on the button as the player gives it (ignored when it is not interactable).
  void Press(UiElement& screen, const char* path) {
    GameObject* object = Find(screen, path);
    // These checks end only this helper. The test goes on, with the failure noted and no button
    // pressed.
    ASSERT_NE(object, nullptr) << path;
    auto* button = object->GetComponent<ui::Button>();
    ASSERT_NE(button, nullptr) << path;
    button->Press();
  }
  [[nodiscard]] Vector3 CentreOf(UiElement& screen, const char* path) const {
    GameObject* object = Find(screen, path);
    return object ? ScreenCentreOf(*object) : Vector3{-1, -1, -1};
  }
  // The gem income reported to analytics, as "itemId amount" per event.
  [[nodiscard]] static std::vector<std::string> EarnedGems() {
    std::vector<std::string> earned;
    for (const std::string& line : AnalyticsClient::Shared().RecentLines()) {
      const Json event = Json::parse(line);
      // Only gems coming in are kept; spent gems and other currencies are passed over. The amount
      // is read as a number with a fraction and cut to a whole one, so 60.0 under "LevelReward"
      // becomes "LevelReward 60".
      if (event.value("kind", "") == "resource" && event.value("flow", "") == "Source" &&
          event.value("currency", "") == "Gem")
        earned.push_back(event.value("itemId", "") + " " + std::to_string(int(event.value("amount", 0.0))));
    }
    return earned;
  }

  GameObject* root = nullptr;
  GameObject* canvas = nullptr;
  WinScreenUiManager* manager = nullptr;
  std::vector<AdRequest> ads;
  std::vector<int> gems;
  std::vector<Particles> particles;
  std::vector<std::string> urls;
  int reloads = 0;

 private:
  // Members are destroyed after the destructor's body, so the analytics client has been reset
  // before its folder goes.
  TemporaryFolder analyticsFolder_;
  std::string previousRoot_;
};

}  // namespace sky::test
