#pragma once
// Builds instances of parsed templates into the scene; Resources is the public way in.
#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector.h"
#include "engine/data/Template.h"

namespace sky {

struct WorldPose {
  Vector3 position;
  Quaternion rotation;
};

// One instance of an object template under `parent` (or at the scene root), placed at `pose` when given.
// Null, with the error logged and nothing left in the scene, when any part fails.
GameObject* BuildTemplateInstance(Engine& engine, const Template& source, Transform* parent,
                                  const std::optional<WorldPose>& pose);
// Every root of a scene file into the engine's active scene; false (nothing left) on failure.
bool BuildSceneInstance(Engine& engine, const Template& scene);

}  // namespace sky
