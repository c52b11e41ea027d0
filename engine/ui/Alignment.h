#pragma once
// Where content sits inside a box: the nine anchors 3D text uses too.
#include "engine/render/TextAnchor.h"

namespace sky::ui {

using sky::HorizontalFraction;
using sky::TextAnchor;
using sky::VerticalFractionFromTop;

}  // namespace sky::ui
