/*
 * Binds the field names used in data files to the members of the navigation components, and checks
 * at start-up that those components are registered. Each SKY_STRUCT or SKY_COMPONENT block fills a
 * table of name and member pointer. The quoted name is what a template spells, so changing it
 * breaks existing data, while renaming the member behind it does not. The surface component takes
 * part only when SKY_NAV_SURFACES is set; agents, links and obstacles are there either way.
 */
#include "engine/nav/NavigationTypes.h"

#include "engine/data/ComponentRequirement.h"
#include "engine/data/Registry.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshBuildSettings.h"
#include "engine/nav/NavMeshLink.h"
#include "engine/nav/NavMeshObstacle.h"

#if SKY_NAV_SURFACES
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/PhysicsTypes.h"
#endif

namespace sky {

// The settings are checked when a surface is built (Validate), where a bad value is logged with the surface.
SKY_STRUCT(NavMeshBuildSettings) {
  fields.Add("agentRadius", &NavMeshBuildSettings::agentRadius)
      .Add("agentHeight", &NavMeshBuildSettings::agentHeight)
      .Add("agentClimb", &NavMeshBuildSettings::agentClimb)
      .Add("agentSlope", &NavMeshBuildSettings::agentSlope)
      .Add("cellSize", &NavMeshBuildSettings::cellSize)
      .Add("cellHeight", &NavMeshBuildSettings::cellHeight)
      .Add("minRegionArea", &NavMeshBuildSettings::minRegionArea);
}

#if SKY_NAV_SURFACES
SKY_COMPONENT(NavMeshSurface, "NavMeshSurface") {
  // "settings" is itself a struct, read through the NavMeshBuildSettings table above, which is why
  // templates write it as a nested object.
  fields.Add("settings", &NavMeshSurface::settings).Add("layerMask", &NavMeshSurface::layerMask);
}
#endif

SKY_COMPONENT(NavMeshAgent, "NavMeshAgent") {
  fields.Add("speed", &NavMeshAgent::speed)
      .Add("acceleration", &NavMeshAgent::acceleration)
      .Add("angularSpeed", &NavMeshAgent::angularSpeed)
      .Add("stoppingDistance", &NavMeshAgent::stoppingDistance)
      .Add("radius", &NavMeshAgent::radius)
      .Add("height", &NavMeshAgent::height)
      .Add("baseOffset", &NavMeshAgent::baseOffset)
      .Add("updatePosition", &NavMeshAgent::updatePosition)
      .Add("updateRotation", &NavMeshAgent::updateRotation)
      .Add("obstacleAvoidanceType", &NavMeshAgent::obstacleAvoidanceType);
}

SKY_COMPONENT(NavMeshLink, "NavMeshLink") {
  fields.Add("startPoint", &NavMeshLink::startPoint)
      .Add("endPoint", &NavMeshLink::endPoint)
      .Add("width", &NavMeshLink::width)
      .Add("bidirectional", &NavMeshLink::bidirectional)
      .Add("costModifier", &NavMeshLink::costModifier);
}

SKY_COMPONENT(NavMeshObstacle, "NavMeshObstacle") {
  fields.Add("center", &NavMeshObstacle::center)
      .Add("radius", &NavMeshObstacle::radius)
      .Add("height", &NavMeshObstacle::height);
}

void RegisterNavigationTypes() {
#if SKY_NAV_SURFACES
  // Surfaces are required under the same switch that compiles their table. The names repeat those
  // given to SKY_COMPONENT, so change both together.
  RequireComponentType<NavMeshSurface>("NavMeshSurface");
#endif
  RequireComponentType<NavMeshAgent>("NavMeshAgent");
  RequireComponentType<NavMeshLink>("NavMeshLink");
  RequireComponentType<NavMeshObstacle>("NavMeshObstacle");
}

}  // namespace sky
