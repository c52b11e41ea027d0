#pragma once

namespace sky {

// Makes sure every component type of the game is registered (and its registration linked), so that scenes
// and templates can name them.
void RegisterGameTypes();

}  // namespace sky
