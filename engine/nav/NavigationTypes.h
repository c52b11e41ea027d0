#pragma once
// The navigation library in data files: its components by name (RegisterNavigationTypes) and the names of
// its enums. In a template:
//
//   { "type": "NavMeshSurface", "layerMask": ["Ground", "BridgePiece"],
//     "settings": { "agentRadius": 0.3, "agentClimb": 0.5 } }
//   { "type": "NavMeshAgent", "speed": 5, "stoppingDistance": 0.2, "obstacleAvoidanceType": "Medium" }
//   { "type": "NavMeshLink", "startPoint": [0, 0, -1], "endPoint": [0, 2, 1], "bidirectional": false }
//
// A field of one of these enum types in another library's table needs this header, so that every file
// sees the same names.
#include "engine/data/FieldCodec.h"
#include "engine/nav/NavMeshTypes.h"

namespace sky {

// Makes sure every navigation component is registered (and linked into the program). Call once at
// start-up, before the first template is built; calling it again does no harm. A missing type is logged.
void RegisterNavigationTypes();

SKY_ENUM(ObstacleAvoidanceType, {"None", ObstacleAvoidanceType::None}, {"Low", ObstacleAvoidanceType::Low},
         {"Medium", ObstacleAvoidanceType::Medium}, {"Good", ObstacleAvoidanceType::Good},
         {"High", ObstacleAvoidanceType::High})

}  // namespace sky
