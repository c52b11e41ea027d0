#pragma once
// A small physics scene for tests: an engine on a virtual clock of one physics step per frame, the physics
// module, the game's layer table, a captured log, and helpers that place colliders.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace sky::test {

inline std::string LayersFile() {
  return std::string(SKYSTAIRS_SOURCE_DIR) + "/assets/Physics/Layers.json";
}

class PhysicsScene : public ::testing::Test {
 protected:
  PhysicsScene() {
    engine.UseVirtualClock(0.02f);
    EXPECT_TRUE(PhysicsLayers::LoadFile(LayersFile())) << log.Dump();
    physics = engine.AddModule<PhysicsModule>();
  }
  ~PhysicsScene() override { PhysicsLayers::LoadFile(LayersFile()); }

  static int Layer(const char* name) { return PhysicsLayers::NameToLayer(name); }

  GameObject* Object(const std::string& name, Vector3 position, const char* layer = "Default",
                     Transform* parent = nullptr) {
    GameObject* object = GameObject::Create(name, parent);
    object->SetLayer(Layer(layer));
    object->transform().SetPosition(position);
    return object;
  }
  BoxCollider* Box(const std::string& name, Vector3 position, Vector3 size, const char* layer = "Default",
                   bool trigger = false) {
    auto* box = Object(name, position, layer)->AddComponent<BoxCollider>();
    box->SetSize(size);
    box->SetIsTrigger(trigger);
    return box;
  }
  SphereCollider* Sphere(const std::string& name, Vector3 position, float radius,
                         const char* layer = "Default", bool trigger = false) {
    auto* sphere = Object(name, position, layer)->AddComponent<SphereCollider>();
    sphere->SetRadius(radius);
    sphere->SetIsTrigger(trigger);
    return sphere;
  }
  // A flat floor whose top is at y = top.
  BoxCollider* Floor(float top = 0, float size = 40, float thickness = 1) {
    return Box("Floor", {0, top - thickness * 0.5f, 0}, {size, thickness, size}, "Ground");
  }
  // A character controller standing with its feet at `feet` (the transform sits at the feet).
  CharacterController* Controller(Vector3 feet, float radius = 0.4f, float height = 1.8f) {
    GameObject* object = Object("Player", feet, "Character");
    auto* controller = object->AddComponent<CharacterController>();
    controller->SetRadius(radius);
    controller->SetHeight(height);
    controller->SetCenter({0, height * 0.5f, 0});
    controller->SetStepOffset(0.3f);
    controller->SetSkinWidth(0.05f);
    return controller;
  }

  void Steps(int count) {
    for (int i = 0; i < count; ++i)
      engine.Step(0.02f);
  }

  CaptureLogSink log;
  ScopedLogSink logScope{log};
  std::vector<std::string> journal;  // for callbacks; outlives the engine, whose teardown still calls them
  Engine engine;
  PhysicsModule* physics = nullptr;
};

}  // namespace sky::test
