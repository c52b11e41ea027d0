#pragma once
// The kind of level being played. The level sequence owns it (reached as `LevelManager::LevelType`); it lives
// here because the core's `LoadLevel` event carries one.
#include <cstdint>

#include "engine/data/FieldCodec.h"

namespace sky {

enum class LevelType : int32_t { COMMON = 0, BONUS = 1, CHALLENGE = 2 };

SKY_ENUM(LevelType, {"COMMON", LevelType::COMMON}, {"BONUS", LevelType::BONUS},
         {"CHALLENGE", LevelType::CHALLENGE})

}  // namespace sky
