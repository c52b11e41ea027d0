/*
 * Passes the SplineFollower type, with its name, to the component requirement helper.
 */
#include "engine/tween/TweenTypes.h"

#include "engine/data/ComponentRequirement.h"
#include "engine/tween/SplineFollower.h"

namespace sky {

void RegisterTweenTypes() {
  RequireComponentType<SplineFollower>("SplineFollower");
}

}  // namespace sky
