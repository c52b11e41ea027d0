#pragma once
// The chest room's key count as the inventory reads it: the "KeyCount" query once the chest room answers
// it, 0 before.
namespace sky {

[[nodiscard]] int ChestRoomKeyCount();

}  // namespace sky
