#pragma once
// Deep copies of scene objects through the field tables; Resources::Instantiate(GameObject&) is the way in.
#include <optional>

#include "engine/core/Engine.h"
#include "engine/data/TemplateBuilder.h"

namespace sky {

GameObject* CloneObjectTree(Engine& engine, GameObject& original, Transform* parent,
                            const std::optional<WorldPose>& pose);

}  // namespace sky
