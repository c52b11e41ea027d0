/*
 * Passes the four progression component types, each with its name, to the engine's requirement
 * check; the Progression and ScoreManager names repeat those in their SKY_COMPONENT lines.
 */
#include "Framework/Progression/ProgressionTypes.h"

#include "Framework/Progression/GemManager.h"
#include "Framework/Progression/LevelManager.h"
#include "Framework/Progression/ProgressionConfig.h"
#include "Framework/Progression/ScoreManager.h"
#include "engine/data/ComponentRequirement.h"

namespace sky {

void RegisterProgressionTypes() {
  sky::RequireComponentType<Progression>("Progression");
  sky::RequireComponentType<LevelManager>("LevelManager");
  sky::RequireComponentType<GemManager>("GemManager");
  sky::RequireComponentType<ScoreManager>("ScoreManager");
}

}  // namespace sky
