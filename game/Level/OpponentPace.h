#pragma once
// The opponents' pace on one level, authored on the level template's root: their navigation agents'
// speed and acceleration, in place of the opponent template's. The opponents' rules stay as they are;
// only how fast they carry them out changes, which is where the difficulty curve is authored.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace sky {

template <class T>
class FieldTable;
class NonPlayerCharacter;

class OpponentPace : public Component {
 public:
  float speed = 0;         // metres per second; 0: the template's
  float acceleration = 0;  // metres per second squared; 0: the template's

  static void Describe(FieldTable<OpponentPace>& fields);

  // Gives one opponent this pace; its initial speed (what speed power-ups restore and its run animation is
  // measured against) follows.
  void Apply(NonPlayerCharacter& opponent) const;

 protected:
  // Every game frame: the level generator places the opponents some frames after the level loads.
  void Update() override;

 private:
  std::vector<Ref<NonPlayerCharacter>> paced_;
};

}  // namespace sky
