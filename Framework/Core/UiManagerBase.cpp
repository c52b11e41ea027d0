/*
 * Builds the listed screens at creation, then drives them from level events, direct calls, named
 * operations, the back key and console commands. Whatever the route, showing and hiding end in the
 * two overloads that take an element pointer, which run the screen's hooks and keep the stack. The
 * stack holds references that can go empty when a screen is destroyed, so readers filter them and
 * writers purge them. The canvas is looked up at creation and again at each level start; without
 * one, lookups by name or type give null.
 */
#include "Framework/Core/UiManagerBase.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <typeinfo>

#include "Framework/Core/DebugConsole.h"
#include "Framework/Core/EventManager.h"
#include "Framework/Core/Events.h"
#include "Framework/Core/SafeAreaUiElement.h"
#include "engine/core/Log.h"
#include "engine/data/Registry.h"
#include "engine/data/Resources.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"

namespace sky {

Ref<UiManagerBase> UiManagerBase::main_;

SKY_COMPONENT(UiManagerBase, "UiManagerBase") {
  fields.Add("screens", &UiManagerBase::screens);
}

namespace {

// A screen list longer than this is a broken file, not a HUD.
constexpr size_t MAX_SCREENS = 64;
// Object paths typed in the console; a longer one is a mistake.
constexpr size_t MAX_CONSOLE_NAME_LENGTH = 256;

// A name of 256 characters passes; one of 257 is logged and refused.
bool ConsoleNameFits(const std::string& name) {
  if (name.size() <= MAX_CONSOLE_NAME_LENGTH) return true;
  Log::Warning("UI object name longer than " + std::to_string(MAX_CONSOLE_NAME_LENGTH) +
               " characters ignored");
  return false;
}

std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

}  // namespace

UiManagerBase* UiManagerBase::Main() {
  return main_.Get();
}

// The order matters: the screens exist before the canvas is looked up and before Init, so a
// concrete manager can already find them there. Main is settled before the console commands, which
// depend on it.
void UiManagerBase::Awake() {
  // A manager below another object never becomes main. With two on root objects the first keeps
  // the role while it lives, and the second logs the clash but still builds its screens and
  // listens to events.
  if (transform().parent() == nullptr) {
    if (UiManagerBase* current = Main(); current != nullptr && current != this) {
      Log::Error("Two UI managers qualify for main");
    } else {
      main_ = this;
    }
  }
  BuildScreens();
  FindCanvas();
  EventManager::Listen<Events::Core::Init>(this, [this] { OnLevelInit(); });
  EventManager::Listen<Events::Core::End>(this, [this] { OnLevelEnd(); });
  // Restricting the commands to the main manager keeps a second one from registering the same
  // names.
  if (Main() == this) RegisterConsoleCommands();
  Init();
}

void UiManagerBase::OnDestroy() {
  // The command handlers capture this, so they have to leave the registry before the manager is
  // gone.
  DebugConsole::Registry().RemoveCommands(this);
}

void UiManagerBase::BuildScreens() {
  if (screensBuilt_) return;
  // Set before the canvas lookup, so a failed build is not tried again.
  screensBuilt_ = true;
  Transform* canvasTransform = transform().Find(CANVAS_NAME);
  if (canvasTransform == nullptr) {
    // A manager without a canvas is an error only when it has screens to put there.
    if (!screens.empty())
      Log::Error("UI manager has no child " + Quoted(CANVAS_NAME) + "; its screens are not built", this);
    return;
  }
  if (screens.size() > MAX_SCREENS) {
    Log::Error("UI manager lists " + std::to_string(screens.size()) + " screens; only the first " +
                   std::to_string(MAX_SCREENS) + " are built",
               this);
  }
  // A list of 70 screens builds the first 64; the error above has reported the rest.
  const size_t count = std::min(screens.size(), MAX_SCREENS);
  for (size_t i = 0; i < count; ++i) {
    // Resources has logged the file and the field; the game goes on without this screen.
    if (Resources::Instantiate(screens[i], canvasTransform) == nullptr)
      Log::Error("UI screen " + Quoted(screens[i]) + " could not be built; the game goes on without it");
  }
}

void UiManagerBase::FindCanvas() {
  Transform* child = transform().Find(CANVAS_NAME);
  canvas_ = child ? child->gameObject().GetComponent<ui::Canvas>() : nullptr;
}

// ---- level life cycle -----------------------------------------------------------------------------------

void UiManagerBase::OnLevelInit() {
  StopAllRoutines();
  FindCanvas();
  ui::Canvas* c = canvas_.Get();
  // Without a canvas the level still starts with a cleared stack and an adjusted drag threshold.
  if (c != nullptr) {
    if (auto* scaler = c->gameObject().GetComponent<ui::CanvasScaler>()) {
      scaler->referenceResolution = {REFERENCE_WIDTH, REFERENCE_HEIGHT};
      scaler->matchWidthOrHeight = 1;
    }
    AdjustSafeAreaElements();
    // Covers the canvas's direct children; an element nested deeper is not made invisible itself.
    // Calling group() adds a canvas group to a screen whose template has none.
    for (Transform* child : c->transform().children()) {
      if (auto* element = child->gameObject().GetComponent<UiElement>()) Ui::MakeInvisible(element->group());
    }
  }
  stack_.clear();
  AdjustDragThreshold();
}

void UiManagerBase::OnLevelEnd() {
  // Iterates over a copy, so a screen may hide itself or others from OnHide without breaking the
  // loop. This calls the hook alone: neither the group nor the stack changes here, and the next
  // level start resets both.
  for (UiElement* element : stack())
    element->OnHide();
}

void UiManagerBase::AdjustSafeAreaElements() {
  if (safeAreaElementsAdjusted_) return;
  ui::Canvas* c = canvas_.Get();
  // Returns before the flag is set, so a manager that has no canvas yet tries again at the next
  // level start. Once done, the adjustment is not repeated.
  if (c == nullptr) return;
  safeAreaElementsAdjusted_ = true;
  for (SafeAreaUiElement* element : c->gameObject().GetComponentsInChildren<SafeAreaUiElement>(true))
    element->Adjust();
}

void UiManagerBase::AdjustDragThreshold() {
  ui::EventSystem* events = ui::EventSystem::Current();
  if (events == nullptr) return;
  // Zero means not read yet. Keeping the first value stops the threshold from growing with each
  // level: a default of 10 at 320 dpi gives 20, and the next level computes 20 from 10 again, not
  // 40 from 20.
  if (defaultPixelDragThreshold_ == 0) defaultPixelDragThreshold_ = events->pixelDragThreshold;
  const float scaled = Screen::dpi() * float(defaultPixelDragThreshold_) / 160.0f;
  // A screen reporting no or a nonsense density keeps the platform's value.
  const int dpiThreshold = std::isfinite(scaled) && scaled < 1e6f ? int(scaled) : 0;
  // Density can raise the threshold but not lower it: a default of 10 at 80 dpi scales to 5 and
  // stays 10.
  events->pixelDragThreshold = std::max(defaultPixelDragThreshold_, dpiThreshold);
}

// ---- the stack ------------------------------------------------------------------------------------------

void UiManagerBase::PurgeStack() {
  std::erase_if(stack_, [](const Ref<UiElement>& e) { return e.IsEmpty(); });
}

std::vector<UiElement*> UiManagerBase::stack() const {
  std::vector<UiElement*> live;
  live.reserve(stack_.size());
  for (const Ref<UiElement>& e : stack_)
    if (UiElement* element = e.Get()) live.push_back(element);
  return live;
}

// Makes the group visible first, so OnShow runs on a screen already being shown. A null element is
// passed back as null, which lets the templated Show hand over a failed lookup.
UiElement* UiManagerBase::Show(UiElement* element, bool fade, bool animated, float fadeSpeed,
                               const std::any& data) {
  if (element == nullptr) return nullptr;
  Ui::Show(element->group(), fade, animated, fadeSpeed);
  // Whether data is present picks the overload. A screen that requires data and got none is
  // logged, yet still shown through the plain OnShow.
  if (data.has_value()) {
    element->OnShow(data);
  } else {
    if (element->OnShowRequiresData())
      Log::Error("UI element " + Quoted(element->gameObject().name()) +
                 " requires data passed to its OnShow");
    element->OnShow();
  }
  // The stack is updated after the hook, so a screen that OnShow itself opens lands below this one
  // if this one was not on the stack before.
  PurgeStack();
  const bool present = std::any_of(stack_.begin(), stack_.end(),
                                   [element](const Ref<UiElement>& e) { return e.Get() == element; });
  // A screen already on the stack keeps its place: with A below B, showing A again leaves B first
  // in line for the back key.
  if (!present) stack_.emplace_back(element);
  return element;
}

UiElement* UiManagerBase::Hide(UiElement* element, bool fade, bool animated, float fadeSpeed,
                               const std::any& data) {
  if (element == nullptr) return nullptr;
  // An inactive screen is returned as it is, without OnHide and without a change to the stack, so
  // hiding twice does not run the hook twice once the object is inactive.
  if (!Ui::IsActive(element->gameObject())) return element;
  if (data.has_value()) {
    element->OnHide(data);
  } else {
    if (element->OnHideRequiresData())
      Log::Error("UI element " + Quoted(element->gameObject().name()) +
                 " requires data passed to its OnHide");
    // The hook runs before the group is hidden, while the screen's object is still active.
    element->OnHide();
  }
  Ui::Hide(element->group(), fade, animated, fadeSpeed);
  // Clears references to destroyed screens in the same pass.
  std::erase_if(stack_, [element](const Ref<UiElement>& e) { return e.IsEmpty() || e.Get() == element; });
  return element;
}

GameObject* UiManagerBase::FindUiObject(const std::string& objectName) const {
  ui::Canvas* c = canvas_.Get();
  if (c == nullptr || objectName.empty()) return nullptr;
  Transform* found = c->transform().Find(objectName);
  return found ? &found->gameObject() : nullptr;
}

namespace {

// Logs a missing object and an object without a UiElement as separate errors, so the by-name Show
// and Hide can return null without a message of their own.
UiElement* ElementByName(const UiManagerBase& manager, const std::string& objectName) {
  GameObject* object = manager.FindUiObject(objectName);
  if (object == nullptr) {
    Log::Error("UI object " + Quoted(objectName) + " not found");
    return nullptr;
  }
  auto* element = object->GetComponent<UiElement>();
  if (element == nullptr) Log::Error("UI object " + Quoted(objectName) + " is not a UiElement");
  return element;
}

}  // namespace

UiElement* UiManagerBase::Show(const std::string& objectName, bool fade, bool animated, float fadeSpeed,
                               const std::any& data) {
  UiElement* element = ElementByName(*this, objectName);
  return element ? Show(element, fade, animated, fadeSpeed, data) : nullptr;
}

UiElement* UiManagerBase::Hide(const std::string& objectName, bool fade, bool animated, float fadeSpeed,
                               const std::any& data) {
  UiElement* element = ElementByName(*this, objectName);
  return element ? Hide(element, fade, animated, fadeSpeed, data) : nullptr;
}

std::vector<std::string> UiManagerBase::ScreenNames() const {
  std::vector<std::string> names;
  ui::Canvas* c = canvas_.Get();
  if (c == nullptr) return names;
  const Transform& root = c->transform();
  for (UiElement* element : c->gameObject().GetComponentsInChildren<UiElement>(true)) {
    // The path grows from the element upwards: "Gems" gains its parent and becomes
    // "Inventory/Gems", and the walk stops at the canvas without adding its name.
    std::string path = element->gameObject().name();
    // Paths stop at the canvas; the depth cap only guards against a broken hierarchy.
    int depth = 0;
    for (const Transform* t = element->transform().parent(); t && t != &root && depth < 64;
         t = t->parent(), ++depth)
      path = t->gameObject().name() + "/" + path;
    names.push_back(std::move(path));
  }
  return names;
}

Camera* UiManagerBase::GetUiCamera() const {
  return Camera::main();
}

// ---- named operations -----------------------------------------------------------------------------------

void UiManagerBase::RegisterOperation(const std::string& methodName, Operation operation) {
  // Registering a name again replaces the earlier operation, so a derived manager can override one
  // by name.
  operations_.insert_or_assign(methodName, std::move(operation));
}

bool UiManagerBase::HasOperation(const std::string& methodName) const {
  return operations_.contains(methodName);
}

void UiManagerBase::Invoke(const std::string& methodName) {
  Invoke(methodName, {});
}

void UiManagerBase::Invoke(const std::string& methodName, const std::vector<std::any>& parameters) {
  auto it = operations_.find(methodName);
  if (it == operations_.end()) {
    Log::Error("UI method " + Quoted(methodName) + " not found");
    return;
  }
  // A copy: the operation may register others while it runs.
  Operation operation = it->second;
  // Keeps a failing operation from unwinding into the caller. The bad cast comes first because it
  // derives from std::exception and the general handler would otherwise take it; exceptions of
  // unrelated types still pass through.
  try {
    operation(parameters);
  } catch (const std::bad_any_cast&) {
    Log::Error("UI method " + Quoted(methodName) + " was given arguments of the wrong type");
  } catch (const std::exception& error) {
    Log::Error("UI method " + Quoted(methodName) + " failed: " + error.what());
  }
}

// ---- input ----------------------------------------------------------------------------------------------

bool UiManagerBase::CanStartGame() {
  if (Ui::IsPointerOverGameObject()) return false;
  const ui::EventSystem* events = ui::EventSystem::Current();
  if (Input::touchCount() > 0 && events != nullptr) {
    // Looks at the first touch alone. It blocks the start only if that finger is over the UI and
    // some object is also selected.
    const int finger = Input::GetTouch(0).fingerId;
    if (events->IsPointerOverGameObject(finger) && events->currentSelectedGameObject() != nullptr)
      return false;
  }
  // The connectivity overlay has its say here once it exists; until then nothing else holds the level back.
  return true;
}

bool UiManagerBase::HandleBackButtonPress() {
  // Newest first; a copy, since a screen that takes the key usually hides itself.
  std::vector<UiElement*> screensUp = stack();
  // Stops at the first screen that takes the key, so the older ones below it are not asked.
  for (auto it = screensUp.rbegin(); it != screensUp.rend(); ++it)
    if ((*it)->HandleBackButton()) return true;
  return false;
}

// With this empty value, the console's show command on a screen that requires data logs the error
// and shows it without any. A concrete manager overrides this to supply sample data.
std::any UiManagerBase::DefaultShowData(UiElement& /*element*/) {
  return {};
}

// ---- console --------------------------------------------------------------------------------------------

void UiManagerBase::RegisterConsoleCommands() {
  // Passing this as the owner is what lets OnDestroy remove the commands together.
  ConsoleRegistry& registry = DebugConsole::Registry();
  registry.AddStringCommand(this, CONSOLE_NAMESPACE, "show", "Shows a screen by its object name",
                            [this](const std::string& name) {
                              if (!ConsoleNameFits(name)) return;
                              GameObject* object = FindUiObject(name);
                              // This lookup only decides whether data is needed and stays silent
                              // on failure; the Show below repeats it and logs an unknown name
                              // once.
                              UiElement* element = object ? object->GetComponent<UiElement>() : nullptr;
                              std::any data;
                              if (element != nullptr && element->OnShowRequiresData())
                                data = DefaultShowData(*element);
                              Show(name, false, true, 1, data);
                            });
  registry.AddStringCommand(this, CONSOLE_NAMESPACE, "hide", "Hides a screen by its object name",
                            [this](const std::string& name) {
                              if (ConsoleNameFits(name)) Hide(name, false, true, 1);
                            });
  registry.AddCommand(this, CONSOLE_NAMESPACE, "list", "Lists the screens by object name", [this] {
    for (const std::string& name : ScreenNames())
      ConsoleRegistry::Print(name);
  });
}

}  // namespace sky
