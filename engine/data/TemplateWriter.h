#pragma once
// Scene object trees written back as template files; Resources::SaveTemplate is the way in.
#include "engine/core/GameObject.h"
#include "engine/data/Json.h"

namespace sky {

[[nodiscard]] Json WriteObjectTree(const GameObject& root);

}  // namespace sky
