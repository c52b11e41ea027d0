#pragma once
// Builds a humanoid ragdoll of eleven capsule bodies joined by cone-twist joints, standing with its feet at
// `feet`: hips, chest, head, upper and lower arms, upper and lower legs. Bodies are on the "Bone" layer.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConeTwistJoint.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/Rigidbody.h"

namespace sky::test {

struct Ragdoll {
  GameObject* root = nullptr;
  std::vector<Rigidbody*> bodies;  // hips first
  std::vector<ConeTwistJoint*> joints;
};

inline Ragdoll BuildRagdoll(Vector3 feet, const std::string& name = "Ragdoll") {
  struct Part {
    const char* name;
    int parent;  // index into parts, -1 for the hips
    Vector3 centre;
    float radius, length;
    int direction;
    Vector3 anchor;  // joint pivot, world offset from feet
    Vector3 axis;    // twist axis
    float swing1, swing2, twist;
    float mass;
  };
  static const Part PARTS[] = {
      // name, parent, centre, radius, cylinder length, axis, joint pivot, twist axis, limits, mass
      {"Hips", -1, {0, 1.0f, 0}, 0.12f, 0.2f, 0, {}, {}, 0, 0, 0, 3},
      {"Chest", 0, {0, 1.35f, 0}, 0.14f, 0.3f, 1, {0, 1.1f, 0}, {0, 1, 0}, 20, 20, 10, 3},
      {"Head", 1, {0, 1.8f, 0}, 0.12f, 0.1f, 1, {0, 1.65f, 0}, {0, 1, 0}, 30, 30, 30, 1},
      {"UpperArm.L", 1, {-0.38f, 1.55f, 0}, 0.05f, 0.26f, 0, {-0.2f, 1.55f, 0}, {-1, 0, 0}, 70, 70, 30, 1},
      {"LowerArm.L", 3, {-0.72f, 1.55f, 0}, 0.045f, 0.24f, 0, {-0.56f, 1.55f, 0}, {-1, 0, 0}, 60, 5, 10, 1},
      {"UpperArm.R", 1, {0.38f, 1.55f, 0}, 0.05f, 0.26f, 0, {0.2f, 1.55f, 0}, {1, 0, 0}, 70, 70, 30, 1},
      {"LowerArm.R", 5, {0.72f, 1.55f, 0}, 0.045f, 0.24f, 0, {0.56f, 1.55f, 0}, {1, 0, 0}, 60, 5, 10, 1},
      {"UpperLeg.L", 0, {-0.1f, 0.68f, 0}, 0.07f, 0.36f, 1, {-0.1f, 0.92f, 0}, {0, -1, 0}, 50, 30, 10, 2},
      {"LowerLeg.L", 7, {-0.1f, 0.24f, 0}, 0.06f, 0.3f, 1, {-0.1f, 0.45f, 0}, {0, -1, 0}, 60, 5, 5, 2},
      {"UpperLeg.R", 0, {0.1f, 0.68f, 0}, 0.07f, 0.36f, 1, {0.1f, 0.92f, 0}, {0, -1, 0}, 50, 30, 10, 2},
      {"LowerLeg.R", 9, {0.1f, 0.24f, 0}, 0.06f, 0.3f, 1, {0.1f, 0.45f, 0}, {0, -1, 0}, 60, 5, 5, 2},
  };
  const int bone = PhysicsLayers::NameToLayer("Bone");
  Ragdoll ragdoll;
  ragdoll.root = GameObject::Create(name);
  ragdoll.root->transform().SetPosition(feet);
  std::vector<GameObject*> objects;
  for (const Part& part : PARTS) {
    Transform* parent = part.parent < 0 ? &ragdoll.root->transform() : &objects[part.parent]->transform();
    GameObject* object = GameObject::Create(part.name, parent);
    object->SetLayer(bone);
    object->transform().SetPosition(feet + part.centre);
    auto* rb = object->AddComponent<Rigidbody>();
    rb->SetMass(part.mass);
    auto* capsule = object->AddComponent<CapsuleCollider>();
    capsule->SetRadius(part.radius);
    capsule->SetHeight(part.length + 2 * part.radius);
    capsule->SetDirection(part.direction);
    if (part.parent >= 0) {
      auto* joint = object->AddComponent<ConeTwistJoint>();
      joint->SetConnectedBody(objects[part.parent]->GetComponent<Rigidbody>());
      joint->SetAnchor(part.anchor - part.centre);
      joint->SetAxis(part.axis);
      joint->SetSwingAxis(std::abs(part.axis.y) > 0.5f ? Vector3{0, 0, 1} : Vector3{0, 1, 0});
      joint->SetSwingLimit1(part.swing1);
      joint->SetSwingLimit2(part.swing2);
      joint->SetTwistLimit(part.twist);
      ragdoll.joints.push_back(joint);
    }
    objects.push_back(object);
    ragdoll.bodies.push_back(rb);
  }
  return ragdoll;
}

}  // namespace sky::test
