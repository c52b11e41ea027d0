#pragma once
// Owns one UI canvas (the child "Canvas") and the stack of the screens shown on it, oldest first. Every
// level initialisation starts with every screen invisible and an empty stack; every level end gives the
// screens still up their OnHide. The first manager on a root object is `Main()`: modules outside the game
// reach the UI only through it, by named operations (Invoke). The screens are templates under assets/UI,
// built under the canvas when the manager is created; one that fails to load is reported and left out.
//
//   UiManagerBase::Main()->Invoke("ShowMessage", {std::string("No video available")});
//   manager.Show<MessageBox>(true);   manager.Hide("WaitOverlay", true, false, 2.5f);
#include <any>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Framework/Core/Ui.h"
#include "Framework/Core/UiElement.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"

namespace sky {

class Camera;

class UiManagerBase : public Component {
 public:
  static void Describe(FieldTable<UiManagerBase>& fields);

  static constexpr float REFERENCE_WIDTH = 576;
  static constexpr float REFERENCE_HEIGHT = 1280;
  static constexpr const char* CANVAS_NAME = "Canvas";
  static constexpr const char* CONSOLE_NAMESPACE = "ui";

  using Operation = std::function<void(const std::vector<std::any>& parameters)>;

  // Resource paths of the screen templates built under the canvas ("UI/MessageBox").
  std::vector<std::string> screens;

  // The main UI manager; null when there is none (or it is gone).
  [[nodiscard]] static UiManagerBase* Main();

  [[nodiscard]] ui::Canvas* canvas() const { return canvas_.Get(); }
  // The live screens on the stack, oldest first.
  [[nodiscard]] std::vector<UiElement*> stack() const;
  [[nodiscard]] int defaultPixelDragThreshold() const { return defaultPixelDragThreshold_; }
  [[nodiscard]] bool safeAreaElementsAdjusted() const { return safeAreaElementsAdjusted_; }

  UiElement* Show(UiElement* element, bool fade = false, bool animated = true, float fadeSpeed = 1,
                  const std::any& data = {});
  UiElement* Hide(UiElement* element, bool fade = false, bool animated = true, float fadeSpeed = 1,
                  const std::any& data = {});
  // By path below the canvas ("WaitOverlay", "Inventory/Gems"); null, with the error logged, when there is
  // no such screen.
  UiElement* Show(const std::string& objectName, bool fade = false, bool animated = true, float fadeSpeed = 1,
                  const std::any& data = {});
  UiElement* Hide(const std::string& objectName, bool fade = false, bool animated = true, float fadeSpeed = 1,
                  const std::any& data = {});
  template <class T>
  T* Show(bool fade = false, bool animated = true, float fadeSpeed = 1, const std::any& data = {}) {
    T* element = Get<T>();
    Show(static_cast<UiElement*>(element), fade, animated, fadeSpeed, data);
    return element;
  }
  template <class T>
  T* Hide(bool fade = false, bool animated = true, float fadeSpeed = 1, const std::any& data = {}) {
    T* element = Get<T>();
    Hide(static_cast<UiElement*>(element), fade, animated, fadeSpeed, data);
    return element;
  }

  // The first T under the canvas, inactive ones included; null before the canvas is known.
  template <class T>
  [[nodiscard]] T* Get() const {
    ui::Canvas* c = canvas_.Get();
    return c ? c->gameObject().GetComponentInChildren<T>(true) : nullptr;
  }
  template <class T>
  [[nodiscard]] bool IsActive() const {
    T* element = Get<T>();
    return canvas_.Get() != nullptr && element != nullptr && Ui::IsActive(element->gameObject());
  }
  template <class T>
  [[nodiscard]] static bool IsElementOfType(const UiElement* element) {
    return dynamic_cast<const T*>(element) != nullptr;
  }
  // The screen object at a path below the canvas, null when none.
  [[nodiscard]] GameObject* FindUiObject(const std::string& objectName) const;
  // Every screen under the canvas, as the path by-name Show takes, in hierarchy order.
  [[nodiscard]] std::vector<std::string> ScreenNames() const;

  // The camera that renders the canvas: the UI is an overlay on the main camera's picture.
  [[nodiscard]] Camera* GetUiCamera() const;

  // Calls a named operation of the concrete manager; an unknown name is logged and does nothing.
  void Invoke(const std::string& methodName);
  void Invoke(const std::string& methodName, const std::vector<std::any>& parameters);
  [[nodiscard]] bool HasOperation(const std::string& methodName) const;

  // Whether a tap on the screen may start the level: not when it lands on the UI.
  [[nodiscard]] static bool CanStartGame();
  // Asks the screens from the newest down until one takes the back key; false when none did.
  bool HandleBackButtonPress();

  // The data the console gives a screen that needs some (ui.show); none in the base.
  [[nodiscard]] virtual std::any DefaultShowData(UiElement& element);

  void Awake() override;
  void OnDestroy() override;

 protected:
  // Called once at creation, after the base listeners: the concrete manager registers its own there.
  virtual void Init() {}
  void RegisterOperation(const std::string& methodName, Operation operation);
  // Level initialisation and end, as the bus delivers them.
  virtual void OnLevelInit();
  virtual void OnLevelEnd();

 private:
  void BuildScreens();
  void FindCanvas();
  void AdjustSafeAreaElements();
  void AdjustDragThreshold();
  void RegisterConsoleCommands();
  void PurgeStack();

  Ref<ui::Canvas> canvas_;
  std::vector<Ref<UiElement>> stack_;
  std::map<std::string, Operation> operations_;
  int defaultPixelDragThreshold_ = 0;
  bool safeAreaElementsAdjusted_ = false;
  bool screensBuilt_ = false;

  static Ref<UiManagerBase> main_;
};

}  // namespace sky
