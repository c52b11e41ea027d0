#pragma once
// Turns its object to face the main camera every frame.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace sky {
class GameObject;
template <class T>
class FieldTable;

class LookAtCamera : public sky::Component {
 public:
  // The main camera's object, taken when this starts.
  sky::Ref<sky::GameObject> cameraTransform;

  static void Describe(sky::FieldTable<LookAtCamera>& fields);

 protected:
  void Start() override;
  void LateUpdate() override;
};

}  // namespace sky
