#pragma once

namespace sky {

// Names the common UI module's component types to the template loader.
void RegisterCommonUiTypes();

}  // namespace sky
