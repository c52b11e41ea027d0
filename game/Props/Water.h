#pragma once
// Water around the islands: whatever falls in makes a splash where it entered.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/data/ResourceRef.h"

namespace sky {
class Collider;
class GameObject;
class Material;
template <class T>
class FieldTable;

class Water : public sky::Component {
 public:
  static constexpr const char* SPLASH_SOUND = "water-splash";

  sky::TemplateRef splashEffect;               // created where something enters the water
  float splashLifetime = 2;                    // seconds a splash stays before it is cleared away
  std::shared_ptr<sky::Material> seaMaterial;  // the water's own material instance, taken when created

  static void Describe(sky::FieldTable<Water>& fields);

 protected:
  void Awake() override;
  void OnTriggerEnter(sky::Collider& other) override;

 private:
  sky::Routine ClearSplash(sky::Ref<sky::GameObject> splash);
};

}  // namespace sky
