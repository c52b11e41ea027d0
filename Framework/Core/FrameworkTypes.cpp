#include "Framework/Core/FrameworkTypes.h"

#include <string>
#include <typeindex>

#include "Framework/Core/Analytics.h"
#include "Framework/Core/App.h"
#include "Framework/Core/AudioManager.h"
#include "Framework/Core/DebugConsole.h"
#include "Framework/Core/DoNotDestroyOnLoad.h"
#include "Framework/Core/EventManager.h"
#include "Framework/Core/GameSaveManager.h"
#include "Framework/Core/GameTime.h"
#include "Framework/Core/MessageManager.h"
#include "Framework/Core/ObjectPool.h"
#include "Framework/Core/Preferences.h"
#include "Framework/Core/ResourceManager.h"
#include "Framework/Core/RetentionManager.h"
#include "Framework/Core/ReusableObject.h"
#include "Framework/Core/SceneTransitionManager.h"
#include "Framework/Core/SessionManager.h"
#include "Framework/Core/StartupManager.h"
#include "Framework/Core/VibrationManager.h"
#include "engine/core/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/FieldTable.h"

namespace {

// Each type registers itself where it is defined (SKY_COMPONENT). A static library only links the object
// files something refers to, so this refers to each type's field table, which lives in that same file, and
// then checks that the registration is there.
template <class T>
void Require(const char* name) {
  static void (*volatile describe)(sky::FieldTable<T>&) = &T::Describe;
  (void)describe;
  const sky::ComponentType* type = sky::ComponentRegistry::Find(std::type_index(typeid(T)));
  if (type == nullptr) {
    sky::Log::Error(std::string("Component type ") + name + " is not registered with the data layer");
  } else if (type->name != name) {
    sky::Log::Error(std::string("Component type ") + name + " is registered as \"" + type->name + "\"");
  }
}

}  // namespace

void RegisterFrameworkCoreTypes() {
  // Event bus, queries, start-up and scenes.
  Require<EventManager>("EventManager");
  Require<MessageManager>("MessageManager");
  Require<App>("App");
  Require<ResourceManager>("ResourceManager");
  Require<StartupManager>("StartupManager");
  Require<SceneTransitionManager>("SceneTransitionManager");
  Require<DoNotDestroyOnLoad>("DoNotDestroyOnLoad");
  Require<DebugConsole>("DebugConsole");
  // Pools.
  Require<ObjectPool>("ObjectPool");
  Require<ReusableObject>("ReusableObject");
  // Clock, sessions, saves, preferences, analytics.
  Require<GameTime>("GameTime");
  Require<SessionManager>("SessionManager");
  // Sound and haptics.
  Require<AudioManager>("AudioManager");
  Require<SfxManager>("SfxManager");
  Require<VibrationManager>("VibrationManager");
  Require<RetentionManager>("RetentionManager");
  Require<Internal::GameSaveManager>("GameSaveManager");
  Require<Preferences>("Preferences");
  Require<Analytics>("Analytics");
}
