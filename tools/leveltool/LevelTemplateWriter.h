#pragma once
// Turns a level's layout into its template: the object tree the game loads as "MapsNew/Map<N>".
//
//   Map<N>            NavMeshSurface (ground and bridge pieces)
//     Stage<i>        LevelStage {inputCraftablesCount}
//       Ground        Island (slab: BoxCollider + MeshRenderer), Rock (drawn only), Landing<k>, Patch<k>
//       SpawnArea     SpawnArea; Points/Min, Points/MaxX, Points/MaxZ
//       SpawnPlaces   Spawn<j>, facing +z
//       DecorationPlaces, DummyPlace (when described)
//       Bridge<k>     CraftableBridge + the gate trigger; Pieces/Piece<j> (Bridges/Piece), Start, End,
//                     Gate (Bridges/Gate)
//     Podium          Podium {ranks, zOffset, confettiParticles}; Ground, Blocks, Places, Confetti
//
// Layers are written as numbers and object references as paths from the root, as the template loader
// reads them.
#include <string>

#include <nlohmann/json.hpp>

#include "tools/leveltool/LevelLayout.h"

namespace sky::leveltool {

[[nodiscard]] nlohmann::ordered_json BuildLevelTemplate(const LevelLayout& layout);

// The template as committed (FormatJson).
[[nodiscard]] std::string LevelTemplateText(const LevelLayout& layout);

}  // namespace sky::leveltool
