#pragma once
// Finds a screen's parts by the names the screens rely on ("Box/Text", "SkipButton") wherever the template
// put them below the screen: the path as given first, else the first object, breadth first, named like the
// path's first step, then the rest of the path from there.
#include <string_view>

#include "engine/core/Transform.h"

namespace sky {

[[nodiscard]] Transform* FindDescendant(const Transform& root, std::string_view path);

}  // namespace sky
