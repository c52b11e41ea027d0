/*
 * Checks that a label keeps turning with the main camera as the camera moves. The camera is tagged
 * before the first step, after which the label must have found it.
 */
#include "game/Camera/LookAtCamera.h"

#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "tests/Framework/Core/CoreFixture.h"

namespace sky::test {

namespace {

using sky::test::CoreFixture;

TEST_F(CoreFixture, ALabelTurnsItsReadableSideToTheMainCameraEveryFrame) {
  sky::GameObject* eye = sky::GameObject::Create("Main Camera");
  eye->SetTag("MainCamera");
  eye->AddComponent<sky::Camera>();
  eye->transform().SetPosition({0, 10, -10});
  sky::GameObject* label = sky::GameObject::Create("Name");
  auto* look = label->AddComponent<LookAtCamera>();
  label->transform().SetPosition({3, 1, 6});
  engine.Step();
  ASSERT_EQ(look->cameraTransform.Get(), eye);
  // Three views: in front, from the side and from behind. For the last, the label at z = 6 minus
  // the camera at z = 30 gives a direction of (0, 0, -1), a half turn from facing straight along
  // +z.
  for (sky::Vector3 cameraAt : {sky::Vector3{0, 10, -10}, sky::Vector3{-20, 3, 6}, sky::Vector3{3, 1, 30}}) {
    eye->transform().SetPosition(cameraAt);
    engine.Step();
    // Text reads from its -z side, so +z points from the camera through the label.
    const sky::Vector3 away = (label->transform().position() - cameraAt).Normalized();
    const sky::Vector3 forward = label->transform().forward();
    EXPECT_NEAR(forward.x, away.x, 1e-4f);
    EXPECT_NEAR(forward.y, away.y, 1e-4f);
    EXPECT_NEAR(forward.z, away.z, 1e-4f);
  }
}

}  // namespace

}  // namespace sky::test
