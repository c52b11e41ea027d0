#pragma once

namespace sky {

// Makes sure every component type of the framework's core module is known to the data layer, so scenes and
// templates can name them. Call once at start-up, before the first scene is built; calling it again does no
// harm. A type that is missing is logged as an error.
void RegisterFrameworkCoreTypes();

}  // namespace sky
