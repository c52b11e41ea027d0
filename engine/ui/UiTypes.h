#pragma once
// The UI toolkit in data files: its components by name (RegisterUiTypes) and the names of its enums. Screens
// are templates like any other:
//
//   { "name": "Overlay", "components": [{ "type": "Canvas", "sortingOrder": 32000 },
//                                       { "type": "CanvasGroup", "alpha": 0 },
//                                       { "type": "Image", "color": "#000000" }] }
//   { "name": "Title", "components": [{ "type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1],
//                                       "sizeDelta": [0, 120] },
//                                     { "type": "Text", "text": "Level 3", "alignment": "MiddleCenter" }] }
//
// An Image's type is written "imageType" ("type" names the component). A component without a RectTransform
// entry gets one with the defaults when it wakes, which is after references are linked: an object that a
// field names as a RectTransform (a ScrollRect's content) lists its own. Fonts and rectangles read as in
// RenderTypes.h.
//
// A field of one of these enum types in another library's table needs this header, so that every file
// sees the same names.
#include "engine/data/FieldCodec.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/Alignment.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutMath.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Shapes.h"
#include "engine/ui/Text.h"

namespace sky::ui {

// Makes sure every UI component is registered (and linked into the program). Call once at start-up, before
// the first template is built; calling it again does no harm. A missing type is logged as an error.
void RegisterUiTypes();

SKY_ENUM(HorizontalWrapMode, {"Wrap", HorizontalWrapMode::Wrap}, {"Overflow", HorizontalWrapMode::Overflow})
SKY_ENUM(VerticalWrapMode, {"Truncate", VerticalWrapMode::Truncate}, {"Overflow", VerticalWrapMode::Overflow})
SKY_ENUM(CanvasScaler::ScaleMode, {"ConstantPixelSize", CanvasScaler::ScaleMode::ConstantPixelSize},
         {"ScaleWithScreenSize", CanvasScaler::ScaleMode::ScaleWithScreenSize})
SKY_ENUM(Image::Type, {"Simple", Image::Type::Simple}, {"Filled", Image::Type::Filled})
SKY_ENUM(Image::FillMethod, {"Horizontal", Image::FillMethod::Horizontal},
         {"Vertical", Image::FillMethod::Vertical}, {"Radial360", Image::FillMethod::Radial360})
SKY_ENUM(VertexColoring::Gradient, {"None", VertexColoring::Gradient::None},
         {"Horizontal", VertexColoring::Gradient::Horizontal},
         {"Vertical", VertexColoring::Gradient::Vertical})
SKY_ENUM(Selectable::Transition, {"None", Selectable::Transition::None},
         {"ColorTint", Selectable::Transition::ColorTint})
SKY_ENUM(GridAxis, {"Horizontal", GridAxis::Horizontal}, {"Vertical", GridAxis::Vertical})
SKY_ENUM(GridConstraint, {"Flexible", GridConstraint::Flexible},
         {"FixedColumnCount", GridConstraint::FixedColumnCount},
         {"FixedRowCount", GridConstraint::FixedRowCount})
SKY_ENUM(ContentSizeFitter::FitMode, {"Unconstrained", ContentSizeFitter::FitMode::Unconstrained},
         {"MinSize", ContentSizeFitter::FitMode::MinSize},
         {"PreferredSize", ContentSizeFitter::FitMode::PreferredSize})
SKY_ENUM(ScrollRect::MovementType, {"Unrestricted", ScrollRect::MovementType::Unrestricted},
         {"Elastic", ScrollRect::MovementType::Elastic}, {"Clamped", ScrollRect::MovementType::Clamped})

}  // namespace sky::ui
