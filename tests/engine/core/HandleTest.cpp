/*
 * Checks that Ref handles follow the life of what they point to: they still work after a destroy
 * request and read as null once the engine has finished the frame. Each test makes its own Engine
 * before any object, because objects are created in the current engine.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "tests/engine/core/Recorder.h"

namespace sky::test {
namespace {

class Payload : public Component {
 public:
  int value = 7;
};

TEST(HandleTest, DestroyedObjectReadsThroughItsHandleUntilTheEndOfTheFrameAndIsEmptyAfter) {
  Engine engine;
  GameObject* object = GameObject::Create("Target");
  Payload* payload = object->AddComponent<Payload>();
  Ref<GameObject> objectRef = object;
  Ref<Payload> payloadRef = payload;

  GameObject::Destroy(object);
  // Same frame: still there, marked.
  ASSERT_TRUE(objectRef);
  EXPECT_TRUE(objectRef->IsDestroyRequested());
  EXPECT_EQ(payloadRef->value, 7);

  // The step carries out the destroy request, so from here on only the handles are used, not the
  // raw pointers.
  engine.Step();
  EXPECT_FALSE(objectRef);
  EXPECT_FALSE(payloadRef);
  EXPECT_EQ(payloadRef.Get(), nullptr);
  EXPECT_TRUE(objectRef == nullptr);
}

TEST(HandleTest, HandlesToChildrenEmptyWhenTheParentIsDestroyed) {
  Engine engine;
  GameObject* parent = GameObject::Create("Parent");
  GameObject* child = GameObject::Create("Child", &parent->transform());
  Ref<Payload> childPayload = child->AddComponent<Payload>();
  GameObject::Destroy(parent);
  engine.Step();
  EXPECT_FALSE(childPayload);
}

TEST(HandleTest, ConversionsAndChecks) {
  Engine engine;
  GameObject* object = GameObject::Create("A");
  Payload* payload = object->AddComponent<Payload>();
  Ref<Component> asComponent = Ref<Payload>(payload);
  EXPECT_EQ(asComponent.As<Payload>().Get(), payload);
  // Converting to a type the component does not have gives an empty handle.
  EXPECT_FALSE(asComponent.As<Recorder>());
  Ref<Payload> empty;
  EXPECT_TRUE(empty == Ref<Payload>());
  EXPECT_FALSE(empty == asComponent);
}

}  // namespace
}  // namespace sky::test
