#include "Framework/CommonUI/ChestRoomKeys.h"

#include <algorithm>

#include "Framework/Core/MessageManager.h"

namespace sky {

int ChestRoomKeyCount() {
  if (!MessageManager::HasIntAnswer("KeyCount")) return 0;
  // Three slots; anything else can only come from a damaged count.
  return std::clamp(int(MessageManager::Int("KeyCount")), 0, 3);
}

}  // namespace sky
