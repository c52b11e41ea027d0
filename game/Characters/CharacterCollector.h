#pragma once
// The pick-up trigger volume of a character: blocks, power-ups and (for the player) keys it touches.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace sky {
template <class T>
class FieldTable;

class Character;

class CharacterCollector : public sky::Component {
 public:
  sky::Ref<Character> character;

  static void Describe(sky::FieldTable<CharacterCollector>& fields);

 protected:
  void Start() override;
  void OnTriggerEnter(sky::Collider& other) override;
  void OnTriggerStay(sky::Collider& other) override;

 private:
  void Touch(sky::Collider& other);
};

}  // namespace sky
