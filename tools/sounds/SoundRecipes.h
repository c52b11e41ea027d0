#pragma once
// Every sound effect of the game, as a recipe: a name (the file is assets/Sounds/<name>.wav) and the
// function that makes it. Each recipe seeds its own random numbers, so the files come out the same every run.
#include <span>

#include "tools/sounds/Synth.h"

namespace sky::sounds {

struct Recipe {
  const char* name;
  const char* description;
  bool loops;  // made to repeat without a seam, so it has no fades
  Buffer (*make)();
};

[[nodiscard]] std::span<const Recipe> Recipes();

}  // namespace sky::sounds
