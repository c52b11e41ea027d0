#pragma once
// A spinning obstacle that knocks down every character that comes within reach, immune or not.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Vector.h"
#include "engine/tween/Tween.h"

namespace sky {
template <class T>
class FieldTable;

class Character;

class Dummy : public sky::Component {
 public:
  static constexpr float KNOCK_RADIUS = 1.2f;
  static constexpr float TURN_DURATION = 0.5f;

  // The active characters closer than KNOCK_RADIUS to `center`, in the given order.
  [[nodiscard]] static std::vector<Character*> CharactersInReach(sky::Vector3 center,
                                                                 const std::vector<Character*>& characters);

  static void Describe(sky::FieldTable<Dummy>& fields);

 protected:
  void Start() override;
  void Update() override;

 private:
  sky::Tween spin_;
};

}  // namespace sky
