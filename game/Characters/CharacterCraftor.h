#pragma once
// The building trigger of a character: bridge pieces it touches get built, a gate trigger lets it pass.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace sky {
template <class T>
class FieldTable;

class Character;

class CharacterCraftor : public sky::Component {
 public:
  sky::Ref<Character> character;

  static void Describe(sky::FieldTable<CharacterCraftor>& fields);

 protected:
  void Start() override;
  void OnTriggerEnter(sky::Collider& other) override;
};

}  // namespace sky
