/*
 * Pairs component classes of the core module with the string names the data layer uses for them,
 * one call per class. The function keeps no state and has no branch or early return, so control
 * runs straight down the list and ends in the UI framework's own registration. A new core
 * component needs its header included here and a call with the same string as its SKY_COMPONENT
 * line.
 */
#include "Framework/Core/FrameworkTypes.h"

#include "Framework/Core/AdBar.h"
#include "Framework/Core/AdConfig.h"
#include "Framework/Core/AdIcon.h"
#include "Framework/Core/AdManager.h"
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
#include "Framework/Core/UiFrameworkTypes.h"
#include "Framework/Core/VibrationManager.h"
#include "engine/data/ComponentRequirement.h"

namespace sky {

void RegisterFrameworkCoreTypes() {
  // Event bus, queries, start-up and scenes.
  sky::RequireComponentType<EventManager>("EventManager");
  sky::RequireComponentType<MessageManager>("MessageManager");
  sky::RequireComponentType<App>("App");
  sky::RequireComponentType<ResourceManager>("ResourceManager");
  sky::RequireComponentType<StartupManager>("StartupManager");
  sky::RequireComponentType<SceneTransitionManager>("SceneTransitionManager");
  sky::RequireComponentType<DoNotDestroyOnLoad>("DoNotDestroyOnLoad");
  sky::RequireComponentType<DebugConsole>("DebugConsole");
  // Pools.
  sky::RequireComponentType<ObjectPool>("ObjectPool");
  sky::RequireComponentType<ReusableObject>("ReusableObject");
  // Clock, sessions, saves, preferences, analytics.
  sky::RequireComponentType<GameTime>("GameTime");
  sky::RequireComponentType<SessionManager>("SessionManager");
  // Sound and haptics.
  sky::RequireComponentType<AudioManager>("AudioManager");
  // No include is named after SfxManager; its declaration arrives through one of the other
  // headers, so dropping an include that looks unused can break this line.
  sky::RequireComponentType<SfxManager>("SfxManager");
  sky::RequireComponentType<VibrationManager>("VibrationManager");
  sky::RequireComponentType<RetentionManager>("RetentionManager");
  // The class sits in the nested Internal namespace, but its data name carries no qualifier: the
  // string matches the one in its SKY_COMPONENT line, plain GameSaveManager.
  sky::RequireComponentType<Internal::GameSaveManager>("GameSaveManager");
  sky::RequireComponentType<Preferences>("Preferences");
  sky::RequireComponentType<Analytics>("Analytics");
  // Ads.
  sky::RequireComponentType<sky::AdManager>("AdManager");
  sky::RequireComponentType<sky::AdConfigBase>("AdConfigBase");
  sky::RequireComponentType<sky::AdIcon>("AdIcon");
  sky::RequireComponentType<sky::AdBar>("AdBar");
  // Screens and their animations.
  RegisterUiFrameworkTypes();
}

}  // namespace sky
