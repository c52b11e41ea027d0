/*
 * Turns an ad error into a string literal, which callers must not free.
 */
#include "Framework/Core/AdTypes.h"

namespace sky {

const char* AdErrorMessage(AdError error) {
  switch (error) {
    case AdError::NO_INTERNET:
      return "No Internet connection";
    case AdError::TRY_LATER:
      return "Please try again later";
    case AdError::WATCH_COMPLETELY:
      return "Please watch the ad completely";
    case AdError::CRITICAL:
      return "";
  }
  // Reached only by values outside the enum; never null.
  return "";
}

}  // namespace sky
