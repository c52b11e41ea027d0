#pragma once
// Small helpers the pieces of Character (its stack, its stages, its knock-downs) share.
#include <vector>

#include "Framework/Core/CRandom.h"
#include "Framework/Progression/LevelManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/Vector.h"

namespace sky::detail {

constexpr int UNIT_SPHERE_TRIES = 32;

inline bool IsBonusLevel() {
  const LevelManager* levels = LevelManager::instance.Get();
  return levels != nullptr && levels->IsBonusLevel();
}

// A point drawn uniformly inside the unit ball (rejection from the cube around it).
inline sky::Vector3 RandomInsideUnitSphere() {
  for (int attempt = 0; attempt < UNIT_SPHERE_TRIES; ++attempt) {
    sky::Vector3 p{Utils::CRandom::Range(-1.0f, 1.0f), Utils::CRandom::Range(-1.0f, 1.0f),
                   Utils::CRandom::Range(-1.0f, 1.0f)};
    if (p.SqrMagnitude() <= 1) return p;
  }
  return sky::Vector3::Zero();  // 32 misses in a row: odds below 1e-10
}

// The stack's children, bottom first, as a copy: moving a block away changes the list.
inline std::vector<sky::Transform*> StackOf(const sky::Ref<sky::GameObject>& stack) {
  return stack ? stack->transform().children() : std::vector<sky::Transform*>{};
}

}  // namespace sky::detail
