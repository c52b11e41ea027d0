/*
 * Holds the storage for the instance that Awake sets.
 */
#include "Framework/Core/CloudSaveManagerBase.h"

namespace sky {

sky::Ref<CloudSaveManagerBase> CloudSaveManagerBase::instance;

}  // namespace sky
