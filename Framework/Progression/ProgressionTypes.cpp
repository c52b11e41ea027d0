#include "Framework/Progression/ProgressionTypes.h"

#include "Framework/Progression/LevelManager.h"
#include "Framework/Progression/ProgressionConfig.h"
#include "engine/data/ComponentRequirement.h"

namespace sky {

void RegisterProgressionTypes() {
  sky::RequireComponentType<Progression>("Progression");
  sky::RequireComponentType<LevelManager>("LevelManager");
}

}  // namespace sky
