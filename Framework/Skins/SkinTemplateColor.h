#pragma once
// The colour a colour skin stands for: "_Color" of the shared material of the first mesh renderer in the
// skin's template (the template itself, then its children depth-first). The template is built once, out of
// sight and inactive, read and torn down at once; the colour is remembered per template. A skin whose
// template is missing or has no renderer or material gives white, with a warning.
#include "engine/core/Color.h"

namespace sky {

class UnlockableSkin;

[[nodiscard]] sky::Color SkinTemplateColor(const UnlockableSkin& skin);

}  // namespace sky
