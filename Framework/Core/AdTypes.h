#pragma once
// What the ad manager and the ad network adapter pass each other: the error of a failed load (also the
// message shown to the player), the opaque ad object the adapter hands over when an ad has loaded, and the
// shapes of their callbacks. Every callback is called on the main thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace sky {

enum class AdError : int32_t { NO_INTERNET = 0, TRY_LATER = 1, WATCH_COMPLETELY = 2, CRITICAL = 3 };

// The message shown for an error: "No Internet connection", "Please try again later", "Please watch the ad
// completely", or an empty one for CRITICAL.
[[nodiscard]] const char* AdErrorMessage(AdError error);

// Handed over by the adapter with a loaded ad and back to it unchanged when the ad is shown. The adapter
// derives its own ad objects from the base, so it can check what it gets back.
struct AdObjectBase {
  virtual ~AdObjectBase() = default;
};
using AdObject = std::shared_ptr<AdObjectBase>;

using AdLoadedCallback = std::function<void(const std::string& zone, AdObject ad)>;
using AdFailedCallback = std::function<void(const std::string& zone, AdError error)>;
using AdBannerLoadedCallback = std::function<void(const std::string& zone)>;
using AdOutcomeCallback = std::function<void(const std::string& zone)>;

}  // namespace sky
