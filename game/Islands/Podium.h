#pragma once
// The finish: the places on which the characters are ranked at the end of a level, and its confetti.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Vector.h"

namespace sky {
class GameObject;
class ParticleSystem;
class Transform;
template <class T>
class FieldTable;

class Podium : public sky::Component {
 public:
  std::vector<sky::Ref<sky::GameObject>> ranks;  // element 0 is first place
  float zOffset = 2.5f;
  std::vector<sky::Ref<sky::ParticleSystem>> confettiParticles;

  // Where a character ranked `rank` (1-based) stands; the last place for ranks past the list.
  [[nodiscard]] sky::Vector3 GetRankPosition(int rank) const;
  void PlayConfetti();

  static void Describe(sky::FieldTable<Podium>& fields);
};

}  // namespace sky
