#pragma once
// Starts the app: waits for the preferences, sets the frame rate, queues the warm-up steps (tweening, shader
// variants, a garbage collection) behind every manager's own step, and hands over to the startup
// transition, which runs the loading queue and enters the game scene.
#include <functional>
#include <vector>

#include "Framework/Core/AppConfig.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace sky {

class StartupManager : public sky::Component {
 public:
  static constexpr int MIN_TARGET_FRAME_RATE = 60;
  static constexpr int TWEEN_CAPACITY = 400;
  static constexpr int TWEEN_SEQUENCE_CAPACITY = 150;

  static bool initialized;

  // Authored; a collection without a name and without variants is not set.
  ShaderVariantCollection shaderVariantCollection;
  // Authored but not read: the additional collections come from the app configuration.
  std::vector<ShaderVariantCollection> additionalShaderVariantCollections;

  // The renderer's warm-up of one collection; without a renderer (headless) nothing needs compiling.
  static std::function<void(const ShaderVariantCollection&)> warmUpShaderVariants;

  void Start() override;

  [[nodiscard]] static bool IsInitialized() { return initialized; }

  static void Describe(sky::FieldTable<StartupManager>& fields);

 private:
  sky::Routine Startup();
  void Init();
  void LoadResources();
  static void InitTweening();
  static void WarmUp(const ShaderVariantCollection& collection);
};

}  // namespace sky
