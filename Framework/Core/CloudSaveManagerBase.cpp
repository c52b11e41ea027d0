/*
 * Holds the shared reference that Awake points at the waking instance.
 */
#include "Framework/Core/CloudSaveManagerBase.h"

sky::Ref<CloudSaveManagerBase> CloudSaveManagerBase::instance;
