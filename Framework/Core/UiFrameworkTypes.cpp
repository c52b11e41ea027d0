/*
 * Pairs the framework's component classes with the names that templates use for them, in one
 * function that has to run before a template naming these types is loaded. It also holds the field
 * tables of WaitOverlay and Flash, which add nothing to the UiElement base.
 */
#include "Framework/Core/UiFrameworkTypes.h"

#include "Framework/Core/AnimatedUiElement.h"
#include "Framework/Core/Flash.h"
#include "Framework/Core/MessageBox.h"
#include "Framework/Core/PortraitColumn.h"
#include "Framework/Core/RoundedImage.h"
#include "Framework/Core/SafeAreaUiElement.h"
#include "Framework/Core/ToggleButton.h"
#include "Framework/Core/UiActionButton.h"
#include "Framework/Core/UiElement.h"
#include "Framework/Core/UiGradients.h"
#include "Framework/Core/UiManagerBase.h"
#include "Framework/Core/UiMotions.h"
#include "Framework/Core/UiWidgets.h"
#include "Framework/Core/WaitOverlay.h"
#include "engine/data/ComponentRequirement.h"
#include "engine/data/Registry.h"

namespace sky {

// The two screens without behaviour of their own.
SKY_COMPONENT(WaitOverlay, "WaitOverlay") {
  // UiElement describes no fields of its own, so this matters once the base gains some: they then
  // reach the screen without a change here.
  fields.Inherit<UiElement>();
}
SKY_COMPONENT(Flash, "Flash") {
  fields.Inherit<UiElement>();
}

// The strings are part of the data format: renaming a class is harmless as long as its string
// stays, while changing a string breaks the templates that use it.
void RegisterUiFrameworkTypes() {
  using namespace sky;
  RequireComponentType<UiElement>("UiElement");
  RequireComponentType<UiManagerBase>("UiManagerBase");
  RequireComponentType<AnimatedUiElement>("AnimatedUiElement");
  // The nested class is written with a dot in data, not with the C++ "::".
  RequireComponentType<AnimatedUiElement::ClickHandler>("AnimatedUiElement.ClickHandler");
  RequireComponentType<SafeAreaUiElement>("SafeAreaUiElement");
  RequireComponentType<MessageBox>("MessageBox");
  RequireComponentType<WaitOverlay>("WaitOverlay");
  RequireComponentType<Flash>("Flash");
  RequireComponentType<UiActionButton>("UiActionButton");
  RequireComponentType<PortraitColumn>("PortraitColumn");
  // Widgets.
  RequireComponentType<ToggleButton>("ToggleButton");
  RequireComponentType<RotatingUiElement>("RotatingUiElement");
  RequireComponentType<HeartbeatAnimation>("HeartbeatAnimation");
  RequireComponentType<LightEffect>("LightEffect");
  RequireComponentType<RoundedImage>("RoundedImage");
  RequireComponentType<RoundedOutline>("RoundedOutline");
  RequireComponentType<ImagePpuModifier>("ImagePpuModifier");
  RequireComponentType<TiledTextureRawImage>("TiledTextureRawImage");
  RequireComponentType<ColoredUiElement>("ColoredUiElement");
  // The four gradient names repeat those given to SKY_COMPONENT in UiGradients.cpp; change both
  // together.
  RequireComponentType<UIGradient>("UIGradient");
  RequireComponentType<UICornersGradient>("UICornersGradient");
  RequireComponentType<UITextGradient>("UITextGradient");
  RequireComponentType<UITextCornersGradient>("UITextCornersGradient");
  RequireComponentType<LoadingUi>("LoadingUi");
}

}  // namespace sky
