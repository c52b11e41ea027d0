/*
 * Lists, for the UI components and the value and base types they build on, which members can be
 * set from data and under which name. Each block fills one field table by pairing a string key
 * with a member pointer. Tables of base types are written once and pulled into the concrete types
 * with Inherit, so a field added to a base reaches all the types that inherit it. RegisterUiTypes
 * at the end names the components again and has to be kept in step with the blocks above it.
 */
#include "engine/ui/UiTypes.h"

#include "engine/data/ComponentRequirement.h"
#include "engine/data/Registry.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeArea.h"

namespace sky::ui {

// ---- layout rectangles and canvases -----------------------------------------------------------------------

SKY_COMPONENT(RectTransform, "RectTransform") {
  // These five are the inputs from which the layout pass places an element; the position it last
  // wrote is its own bookkeeping and is not listed. On a root canvas the pass overwrites all five
  // to fill the screen, so values authored there do not last.
  fields.Add("anchorMin", &RectTransform::anchorMin)
      .Add("anchorMax", &RectTransform::anchorMax)
      .Add("pivot", &RectTransform::pivot)
      .Add("anchoredPosition", &RectTransform::anchoredPosition)
      .Add("sizeDelta", &RectTransform::sizeDelta);
}

SKY_COMPONENT(Canvas, "Canvas") {
  // For a nested canvas, sortingOrder counts only with overrideSorting set; otherwise it is drawn
  // within its parent's tree. A root canvas is sorted by sortingOrder either way.
  fields.Add("sortingOrder", &Canvas::sortingOrder).Add("overrideSorting", &Canvas::overrideSorting);
}

SKY_COMPONENT(CanvasScaler, "CanvasScaler") {
  fields.Add("uiScaleMode", &CanvasScaler::uiScaleMode)
      .Add("referenceResolution", &CanvasScaler::referenceResolution)
      .Add("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
      .Add("scaleFactor", &CanvasScaler::scaleFactor)
      .Add("referencePixelsPerUnit", &CanvasScaler::referencePixelsPerUnit);
}

SKY_COMPONENT(CanvasGroup, "CanvasGroup") {
  // The layout pass combines alpha and blocksRaycasts down the tree, and ignoreParentGroups
  // restarts both at this group. It does not read interactable.
  fields.Add("alpha", &CanvasGroup::alpha)
      .Add("interactable", &CanvasGroup::interactable)
      .Add("blocksRaycasts", &CanvasGroup::blocksRaycasts)
      .Add("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

// No fields to author: the clip comes from the element's rectangle and the mask's enabled state.
// The empty block is still needed to describe the type under its name.
SKY_COMPONENT(RectMask2D, "RectMask2D") {}

SKY_COMPONENT(SafeArea, "SafeArea") {
  fields.Add("conformX", &SafeArea::conformX).Add("conformY", &SafeArea::conformY);
}

// ---- graphics ---------------------------------------------------------------------------------------------

// Graphic is abstract: its fields reach templates through the graphics below.
SKY_STRUCT(Graphic) {
  // Listed once here; Image, RawImage and Text take both fields through Inherit.
  fields.Add("color", &Graphic::color).Add("raycastTarget", &Graphic::raycastTarget);
}

SKY_COMPONENT(Image, "Image") {
  fields.Inherit<Graphic>();
  // The one key in these tables that differs from its member's name: data says imageType, the
  // member is type.
  fields.Add("imageType", &Image::type)
      .Add("cornerRadius", &Image::cornerRadius)
      .Add("pixelsPerUnit", &Image::pixelsPerUnit)
      .Add("pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier)
      .Add("outlineWidth", &Image::outlineWidth)
      .Add("fillMethod", &Image::fillMethod)
      .Add("fillOrigin", &Image::fillOrigin)
      .Add("fillClockwise", &Image::fillClockwise)
      .Add("fillAmount", &Image::fillAmount)
      .Add("gradient", &Image::gradient)
      .Add("gradientFrom", &Image::gradientFrom)
      .Add("gradientTo", &Image::gradientTo);
}

// The texture is made by code (an icon, a camera's picture); the UV rectangle is authored.
SKY_COMPONENT(RawImage, "RawImage") {
  fields.Inherit<Graphic>();
  fields.Add("uvRect", &RawImage::uvRect);
}

SKY_COMPONENT(Text, "Text") {
  fields.Inherit<Graphic>();
  // Only the settings are listed, not the cached parse and layout. Text keeps the inputs of its
  // last layout to compare against, so plain writes to these members are enough to have it redone.
  fields.Add("text", &Text::text)
      .Add("font", &Text::font)
      .Add("fontSize", &Text::fontSize)
      .Add("alignment", &Text::alignment)
      .Add("richText", &Text::richText)
      .Add("bold", &Text::bold)
      .Add("italic", &Text::italic)
      .Add("horizontalOverflow", &Text::horizontalOverflow)
      .Add("verticalOverflow", &Text::verticalOverflow)
      .Add("lineSpacing", &Text::lineSpacing)
      .Add("resizeTextForBestFit", &Text::resizeTextForBestFit)
      .Add("resizeTextMinSize", &Text::resizeTextMinSize)
      .Add("resizeTextMaxSize", &Text::resizeTextMaxSize);
}

// ---- controls ---------------------------------------------------------------------------------------------

SKY_COMPONENT(Selectable, "Selectable") {
  // This flag belongs to the single control; CanvasGroup has a separate one of the same name.
  fields.Add("interactable", &Selectable::interactable)
      .Add("transition", &Selectable::transition)
      .Add("targetGraphic", &Selectable::targetGraphic)
      .Add("normalColor", &Selectable::normalColor)
      .Add("pressedColor", &Selectable::pressedColor)
      .Add("disabledColor", &Selectable::disabledColor)
      .Add("colorMultiplier", &Selectable::colorMultiplier)
      .Add("fadeDuration", &Selectable::fadeDuration);
}

// The click handlers are wired by code.
SKY_COMPONENT(Button, "Button") {
  // Adds no key of its own, so a button is authored with exactly the fields of Selectable.
  fields.Inherit<Selectable>();
}

SKY_COMPONENT(ScrollRect, "ScrollRect") {
  // Inherits no other table, so these keys are all that can be authored on a scroll view.
  fields.Add("content", &ScrollRect::content)
      .Add("viewport", &ScrollRect::viewport)
      .Add("horizontal", &ScrollRect::horizontal)
      .Add("vertical", &ScrollRect::vertical)
      .Add("movementType", &ScrollRect::movementType)
      .Add("elasticity", &ScrollRect::elasticity)
      .Add("inertia", &ScrollRect::inertia)
      .Add("decelerationRate", &ScrollRect::decelerationRate)
      .Add("pageSnapping", &ScrollRect::pageSnapping)
      .Add("flickVelocityThreshold", &ScrollRect::flickVelocityThreshold)
      .Add("snapSmoothTime", &ScrollRect::snapSmoothTime);
}

// ---- layout -----------------------------------------------------------------------------------------------

SKY_STRUCT(Padding) {
  // A plain value rather than a component: it is authored inside the padding field of LayoutGroup.
  fields.Add("left", &Padding::left)
      .Add("right", &Padding::right)
      .Add("top", &Padding::top)
      .Add("bottom", &Padding::bottom);
}

// LayoutGroup and HorizontalOrVerticalLayoutGroup are bases: their fields reach templates through the
// groups below.
SKY_STRUCT(LayoutGroup) {
  fields.Add("padding", &LayoutGroup::padding).Add("childAlignment", &LayoutGroup::childAlignment);
}

SKY_STRUCT(HorizontalOrVerticalLayoutGroup) {
  // The middle of a chain: padding and childAlignment come from LayoutGroup, the five keys below
  // are added, and the horizontal and vertical groups inherit all seven.
  fields.Inherit<LayoutGroup>();
  fields.Add("spacing", &HorizontalOrVerticalLayoutGroup::spacing)
      .Add("childControlWidth", &HorizontalOrVerticalLayoutGroup::childControlWidth)
      .Add("childControlHeight", &HorizontalOrVerticalLayoutGroup::childControlHeight)
      .Add("childForceExpandWidth", &HorizontalOrVerticalLayoutGroup::childForceExpandWidth)
      .Add("childForceExpandHeight", &HorizontalOrVerticalLayoutGroup::childForceExpandHeight);
}

SKY_COMPONENT(HorizontalLayoutGroup, "HorizontalLayoutGroup") {
  fields.Inherit<HorizontalOrVerticalLayoutGroup>();
}

SKY_COMPONENT(VerticalLayoutGroup, "VerticalLayoutGroup") {
  fields.Inherit<HorizontalOrVerticalLayoutGroup>();
}

SKY_COMPONENT(GridLayoutGroup, "GridLayoutGroup") {
  // Inherits LayoutGroup directly, so the child control and expand keys do not exist on a grid,
  // and its spacing is a separate member from the one of the row and column groups.
  fields.Inherit<LayoutGroup>();
  fields.Add("cellSize", &GridLayoutGroup::cellSize)
      .Add("spacing", &GridLayoutGroup::spacing)
      .Add("startAxis", &GridLayoutGroup::startAxis)
      .Add("constraint", &GridLayoutGroup::constraint)
      .Add("constraintCount", &GridLayoutGroup::constraintCount);
}

SKY_COMPONENT(LayoutElement, "LayoutElement") {
  // With ignoreLayout set on an enabled element, the layout pass treats it as not driven by the
  // parent's group.
  fields.Add("ignoreLayout", &LayoutElement::ignoreLayout)
      .Add("minWidth", &LayoutElement::minWidth)
      .Add("minHeight", &LayoutElement::minHeight)
      .Add("preferredWidth", &LayoutElement::preferredWidth)
      .Add("preferredHeight", &LayoutElement::preferredHeight)
      .Add("flexibleWidth", &LayoutElement::flexibleWidth)
      .Add("flexibleHeight", &LayoutElement::flexibleHeight);
}

SKY_COMPONENT(ContentSizeFitter, "ContentSizeFitter") {
  fields.Add("horizontalFit", &ContentSizeFitter::horizontalFit)
      .Add("verticalFit", &ContentSizeFitter::verticalFit);
}

// Holds one call for each component block above, with the same name string; the types described
// with SKY_STRUCT have none, as they are not components in their own right. A new component needs
// both its block and a line here, and a renamed one needs its string changed in both places.
void RegisterUiTypes() {
  RequireComponentType<RectTransform>("RectTransform");
  RequireComponentType<Canvas>("Canvas");
  RequireComponentType<CanvasScaler>("CanvasScaler");
  RequireComponentType<CanvasGroup>("CanvasGroup");
  RequireComponentType<RectMask2D>("RectMask2D");
  RequireComponentType<SafeArea>("SafeArea");
  RequireComponentType<Image>("Image");
  RequireComponentType<RawImage>("RawImage");
  RequireComponentType<Text>("Text");
  RequireComponentType<Selectable>("Selectable");
  RequireComponentType<Button>("Button");
  RequireComponentType<ScrollRect>("ScrollRect");
  RequireComponentType<HorizontalLayoutGroup>("HorizontalLayoutGroup");
  RequireComponentType<VerticalLayoutGroup>("VerticalLayoutGroup");
  RequireComponentType<GridLayoutGroup>("GridLayoutGroup");
  RequireComponentType<LayoutElement>("LayoutElement");
  RequireComponentType<ContentSizeFitter>("ContentSizeFitter");
}

}  // namespace sky::ui
