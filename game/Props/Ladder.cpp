#include "game/Props/Ladder.h"

#include "engine/data/Registry.h"

SKY_COMPONENT(Ladder, "Ladder") {}

void Ladder::ActiveBlock() {
  blocked = true;
}
