#pragma once

namespace sky {

// Names the game's UI component types (and the common UI module's) to the template loader.
void RegisterGameUiTypes();

}  // namespace sky
