#pragma once

namespace sky {

// Makes sure every component type of the skins module is known to the data layer, so scenes can name them.
// Call once at start-up, before the first scene is built; calling it again does no harm. A missing type is
// logged as an error.
void RegisterSkinsTypes();

}  // namespace sky
