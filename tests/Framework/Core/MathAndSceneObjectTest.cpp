/*
 * Checks the bounds, fitting and rotation helpers, and the helpers for layers and destruction,
 * against small scenes whose results can be worked out by hand. The bounds tests build boxes of
 * known size and compare the merged box with the expected corners.
 */
#include <gtest/gtest.h>

#include "Framework/Core/CMath.h"
#include "Framework/Core/CSceneObject.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/LayerNames.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "tests/support/Expect.h"

namespace sky::test {

namespace {

using sky::Bounds;
using sky::Vector3;
using Utils::CMath;

using sky::test::ExpectNear;

// Makes an object whose extent is one box mesh. The position is set after parenting and is a world
// position, so a parent's offset does not shift the box.
sky::GameObject* Box(const char* name, Vector3 size, Vector3 position, sky::Transform* parent = nullptr) {
  sky::GameObject* object = sky::GameObject::Create(name, parent);
  object->AddComponent<sky::MeshRenderer>(sky::Primitives::Box(size), nullptr);
  object->transform().SetPosition(position);
  return object;
}

TEST(CMathTest, FitScaleMultiplierAndRotation) {
  // The tightest axis decides: the ratios are 1/2, 1/1 and 1/1, so the scale is 0.5.
  EXPECT_FLOAT_EQ(CMath::GetFitScaleMultiplier(Bounds({}, {2, 1, 1}), Bounds({}, {1, 1, 1})), 0.5f);
  // A size of zero offers nothing to divide by; the result is then the smallest side of the
  // target, 2 of {3, 2, 4}.
  EXPECT_FLOAT_EQ(CMath::GetFitScaleMultiplier(Bounds({}, {0, 0, 0}), Bounds({}, {3, 2, 4})), 2.0f);
  sky::Vector2 turned = CMath::RotateVector({1, 0}, 90);
  // Compared with a tolerance because the cosine of 90 degrees is not exactly zero in floating
  // point.
  EXPECT_NEAR(turned.x, 0, 1e-6f);
  EXPECT_NEAR(turned.y, 1, 1e-6f);
}

TEST(CMathTest, BoundsGrowWithActiveChildrenAndSkipEmptyOnes) {
  sky::Engine engine;
  sky::GameObject* root = Box("Root", {2, 2, 2}, {0, 0, 0});
  Box("Right", {2, 2, 2}, {4, 0, 0}, &root->transform());
  sky::GameObject* hidden = Box("Hidden", {2, 2, 2}, {0, 10, 0}, &root->transform());
  hidden->SetActive(false);
  sky::GameObject::Create("EmptyFarAway", &root->transform())->transform().SetPosition({-50, 0, 0});

  // The root covers x from -1 to 1 and the right box from 3 to 5, together -1 to 5. The inactive
  // box would have raised the top to 11, and the empty object would have pulled the left edge to
  // -50.
  Bounds box = CMath::GetBounds(*root, true);
  ExpectNear(box.min(), {-1, -1, -1});
  ExpectNear(box.max(), {5, 1, 1});

  // Without a renderer of its own, the first child's box replaces the empty start at the object's position.
  sky::GameObject* holder = sky::GameObject::Create("Holder");
  holder->transform().SetPosition({100, 0, 0});
  Box("Only", {1, 4, 1}, {0, 0, 0}, &holder->transform());
  Bounds held = CMath::GetBounds(*holder, false);
  ExpectNear(held.center, {0, 0, 0});
  ExpectNear(held.size(), {1, 4, 1});

  // Fit a 1x4x1 object into a 2x2x2 box: scale 0.5; centring moves its box onto the point.
  sky::GameObject* target = Box("Target", {2, 2, 2}, {0, 0, 0});
  ExpectNear(CMath::GetFitScale(*holder, *target), {0.5f, 0.5f, 0.5f});
  // The box is centred on 0 while its object stands at 100. Moving the centre to 10 shifts the
  // object by 10, to 110.
  ExpectNear(CMath::GetCenteredPosition(*holder, {10, 0, 0}), {110, 0, 0});
}

TEST(CSceneObjectTest, LayersByNameAndSafeDestruction) {
  sky::Engine engine;
  sky::CaptureLogSink log;
  sky::ScopedLogSink scope(log);
  // The lookup is global, so it has to be reset at the end or it would carry over to later tests.
  // An unknown name gives -1.
  sky::LayerNames::SetLookup(
      [](std::string_view name) { return name == "Ground" ? 6 : (name == "Default" ? 0 : -1); },
      [](int layer) { return layer == 6 ? std::string("Ground") : std::string(); });
  sky::GameObject* parent = sky::GameObject::Create("Parent");
  sky::GameObject* child = sky::GameObject::Create("Child", &parent->transform());
  Utils::CSceneObject::SetLayer(*parent, "Ground", false);
  EXPECT_EQ(parent->layer(), 6);
  EXPECT_EQ(child->layer(), 0);
  Utils::CSceneObject::SetLayer(*parent, "Ground", true);
  EXPECT_EQ(child->layer(), 6);
  Utils::CSceneObject::SetLayer(*parent, "Lava", true);
  // An unknown name only warns; the layer set before is kept.
  EXPECT_EQ(parent->layer(), 6);
  EXPECT_TRUE(log.Contains(sky::LogLevel::Warning, "Unknown layer \"Lava\""));

  sky::Ref<sky::GameObject> childRef = child;
  Utils::CSceneObject::DestroySafe(child);
  Utils::CSceneObject::DestroySafe(nullptr);
  // The child has left its parent at once, although the object itself is freed only by the step
  // below.
  EXPECT_EQ(parent->transform().childCount(), 0);
  engine.Step();
  EXPECT_FALSE(childRef);
  sky::LayerNames::ResetLookup();
}

}  // namespace

}  // namespace sky::test
