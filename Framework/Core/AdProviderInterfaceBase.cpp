/*
 * Makes the adapter that wakes reachable everywhere through the static `instance`, set by the
 * singleton helper.
 */
#include "Framework/Core/AdProviderInterfaceBase.h"

#include "Framework/Core/Singleton.h"

namespace sky {

Ref<AdProviderInterfaceBase> AdProviderInterfaceBase::instance;

void AdProviderInterfaceBase::Awake() {
  Singleton::SetInstance(this, instance);
}

}  // namespace sky
