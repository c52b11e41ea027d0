#pragma once

namespace sky {

// Names the UI framework's component types to the template loader (screens name them only in data).
void RegisterUiFrameworkTypes();

}  // namespace sky
