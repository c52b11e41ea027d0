/*
 * Checks how the environment scatters buildings when an Init event is raised and how it shifts
 * them in depth afterwards. The fixture points the resources at the repository's assets, gives a
 * level pool its building template, adds the environment and steps the engine once, so that both
 * are running before a test raises Init. The layout is drawn from the shared random generator, so
 * tests seed it first and then read the result through Buildings(). The last test builds an engine
 * of its own, because it needs a world without a pool.
 */
#include "game/Camera/EnvironmentController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Framework/Core/CRandom.h"
#include "Framework/Core/Events.h"
#include "engine/core/Transform.h"
#include "engine/data/Resources.h"
#include "engine/render/RenderTypes.h"
#include "game/Islands/LevelPool.h"
#include "tests/Framework/Core/CoreFixture.h"

namespace sky::test {

namespace {

using sky::test::CoreFixture;

// The environment under a "Level" object, and a level pool that makes buildings from the authored template.
class EnvironmentControllerTest : public CoreFixture {
 protected:
  EnvironmentControllerTest() {
    previousRoot = sky::Resources::Root();
    sky::Resources::SetRoot(std::string(SKYSTAIRS_SOURCE_DIR) + "/assets");
    sky::RegisterRenderTypes();
    sky::GameObject* poolObject = sky::GameObject::Create("LevelPool");
    // The pool stays inactive while its template list is filled, so that it first comes to life
    // with the building template already in place.
    poolObject->SetActive(false);
    pool = poolObject->AddComponent<LevelPool>();
    pool->pooledTemplates.resize(LevelPool::TEMPLATE_COUNT);
    pool->pooledTemplates[LevelPool::BUILDING].objectTemplate = sky::TemplateRef("Environment/Building");
    poolObject->SetActive(true);
    environment = sky::GameObject::Create("Environment")->AddComponent<EnvironmentController>();
    engine.Step();
  }
  // The resource root is shared by the whole process, so it is put back for the tests that run
  // after this one.
  ~EnvironmentControllerTest() override { sky::Resources::SetRoot(previousRoot); }

  // Empty references are skipped, so a building that has been destroyed makes the result shorter
  // and shows up in the size check.
  [[nodiscard]] std::vector<sky::Transform*> Buildings() const {
    std::vector<sky::Transform*> found;
    for (const sky::Ref<sky::GameObject>& island : environment->islands)
      if (island) found.push_back(&island->transform());
    return found;
  }

  std::string previousRoot;
  LevelPool* pool = nullptr;
  EnvironmentController* environment = nullptr;
};

TEST_F(EnvironmentControllerTest, InitScattersSixtyBuildingsInTheirRangesAndNeverInTheMiddleLane) {
  ASSERT_EQ(EnvironmentController::instance.Get(), environment);
  // Seeded once, outside the loop: the twenty levels differ from each other, yet every run of the
  // test sees the same twenty.
  Utils::CRandom::Seed(3);
  for (int level = 0; level < 20; ++level) {
    EventManager::Raise<Events::Core::Init>();
    ASSERT_TRUE(environment->islandsParent);
    sky::Transform& parent = environment->islandsParent->transform();
    EXPECT_EQ(parent.parent(), &environment->transform());
    EXPECT_EQ(environment->islandsParent->name(), "Islands");
    const std::vector<sky::Transform*> buildings = Buildings();
    ASSERT_EQ(buildings.size(), size_t(EnvironmentController::BUILDING_COUNT));
    for (sky::Transform* building : buildings) {
      EXPECT_EQ(building->parent(), &parent);
      const sky::Vector3 at = building->localPosition();
      const sky::Vector3 scale = building->localScale();
      // The absolute value covers both sides at once: x = -12 and x = 12 pass, while anything
      // between -7 and 7 would stand in the lane.
      EXPECT_GE(std::abs(at.x), 7.0f) << at.x;
      EXPECT_LE(std::abs(at.x), 67.0f) << at.x;
      EXPECT_GE(at.y, -58.0f);
      EXPECT_LE(at.y, -55.6f);
      EXPECT_GE(at.z, 0.0f);
      EXPECT_LE(at.z, 200.0f);
      EXPECT_EQ(scale.x, scale.z) << "a square footprint";
      EXPECT_GE(scale.x, 5.0f);
      EXPECT_LE(scale.x, 10.0f);
      EXPECT_GE(scale.y, 75.0f);
      EXPECT_LE(scale.y, 125.0f);
    }
    // The children are counted only after a step, since the parent replaced by this Init may stay
    // attached until the frame has run.
    engine.Step();
    EXPECT_EQ(environment->transform().childCount(), 1) << "the previous level's buildings are gone";
  }
  EXPECT_FALSE(log.Contains(sky::LogLevel::Error, "")) << "the building template builds cleanly";
}

TEST_F(EnvironmentControllerTest, BothSidesGetBuildingsAndTheSameSeedGivesTheSameSkyline) {
  // Returns three values for each building in turn: x, z and height scale. Seeding inside the
  // lambda makes each call independent of the draws made before it.
  auto layout = [this](int32_t seed) {
    Utils::CRandom::Seed(seed);
    EventManager::Raise<Events::Core::Init>();
    std::vector<float> values;
    for (sky::Transform* building : Buildings()) {
      values.push_back(building->localPosition().x);
      values.push_back(building->localPosition().z);
      values.push_back(building->localScale().y);
    }
    return values;
  };
  const std::vector<float> first = layout(42);
  EXPECT_EQ(layout(42), first);
  EXPECT_NE(layout(43), first);
  int left = 0;
  // Every third value is an x, so indices 0, 3, 6 and so on count the buildings on the negative
  // side.
  for (size_t i = 0; i < first.size(); i += 3)
    left += first[i] < 0 ? 1 : 0;
  EXPECT_GT(left, 10);
  EXPECT_LT(left, 50);
}

TEST_F(EnvironmentControllerTest, SetIslandsZPutsTheNearestBuildingAtThatDepth) {
  Utils::CRandom::Seed(9);
  EventManager::Raise<Events::Core::Init>();
  // The depths go forwards and backwards to show that each call is absolute. If shifts added up,
  // 15 followed by -30 would leave the nearest building at -15.
  for (float z : {15.0f, -30.0f, 0.0f, 120.5f}) {
    environment->SetIslandsZ(z);
    const sky::Vector3 parentAt = environment->islandsParent->transform().localPosition();
    EXPECT_EQ(parentAt.x, 0);
    EXPECT_EQ(parentAt.y, 0);
    // World positions are compared because the parent is what moves; the starting value only has
    // to lie beyond any building.
    float nearest = 1e9f;
    for (sky::Transform* building : Buildings())
      nearest = std::min(nearest, building->position().z);
    EXPECT_NEAR(nearest, z, 1e-4f);
  }
}

TEST(EnvironmentControllerWithoutPool, WithoutALevelPoolTheLevelHasNoBuildingsAndSaysSo) {
  sky::CaptureLogSink log;
  // The log sink is in place before the engine exists, so a warning from any later point is
  // caught.
  sky::ScopedLogSink scope(log);
  sky::Engine engine;
  engine.UseVirtualClock(sky::test::FRAME);
  sky::GameObject* managers = sky::GameObject::Create("Managers");
  managers->AddComponent<EventManager>();
  auto* environment = sky::GameObject::Create("Environment")->AddComponent<EnvironmentController>();
  engine.Step();
  EventManager::Raise<Events::Core::Init>();
  EXPECT_TRUE(environment->islands.empty());
  EXPECT_TRUE(environment->islandsParent);
  EXPECT_TRUE(log.Contains(sky::LogLevel::Warning, "no level pool"));
  environment->SetIslandsZ(10);
  EXPECT_EQ(environment->islandsParent->transform().localPosition().z, 0) << "nothing to line up";
}

}  // namespace

}  // namespace sky::test
