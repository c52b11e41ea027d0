/*
 * Builds small object trees and checks component lookup, lookup by name or path, and scene
 * changes. Lookup passes over inactive objects unless the caller asks for them, so the tests
 * deactivate an object and repeat the query. Scenes come from a builder callback that receives the
 * scene name and returns whether it could build it. The loading tests use that to record which
 * scenes were built and to provoke a failure.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace sky::test {
namespace {

using ::testing::ElementsAre;

struct Marker : Component {
  explicit Marker(std::string label_ = {}) : label(std::move(label_)) {}
  std::string label;
};
struct Other : Component {};

// Turns the found components into their labels in the order found, so that a mismatch prints
// readable names instead of pointers.
std::vector<std::string> Labels(const std::vector<Marker*>& markers) {
  std::vector<std::string> out;
  for (Marker* m : markers)
    out.push_back(m->label);
  return out;
}

TEST(SceneTest, ComponentLookupInChildrenFollowsHierarchyOrderAndCanIncludeInactive) {
  Engine engine;
  GameObject* root = GameObject::Create("Root");
  root->AddComponent<Marker>("root");
  GameObject* a = GameObject::Create("A", &root->transform());
  a->AddComponent<Marker>("a");
  GameObject* a1 = GameObject::Create("A1", &a->transform());
  a1->AddComponent<Marker>("a1");
  GameObject* b = GameObject::Create("B", &root->transform());
  b->AddComponent<Marker>("b");
  b->SetActive(false);

  // The order is depth first with the parent ahead of its children: a1, below a, comes before b,
  // although a and b are siblings.
  EXPECT_THAT(Labels(root->GetComponentsInChildren<Marker>()), ElementsAre("root", "a", "a1"));
  EXPECT_THAT(Labels(root->GetComponentsInChildren<Marker>(true)), ElementsAre("root", "a", "a1", "b"));
  // The upward search begins at the object itself, so a1 finds its own marker before those of a
  // and root.
  EXPECT_EQ(a1->GetComponentInParent<Marker>()->label, "a1");
  EXPECT_EQ(a1->GetComponentInParent<Other>(), nullptr);
  root->AddComponent<Other>();
  // Neither a1 nor a has this component, so the search climbs two levels to reach root.
  EXPECT_EQ(a1->GetComponentInParent<Other>(), root->GetComponent<Other>());
  EXPECT_EQ(b->GetComponentInChildren<Marker>(), nullptr) << "an inactive object is not searched by default";
  EXPECT_EQ(b->GetComponentInChildren<Marker>(true)->label, "b");
}

TEST(SceneTest, FindByNameAndPathSkipsInactiveObjects) {
  Engine engine;
  GameObject* other = GameObject::Create("Other");
  GameObject* overlay = GameObject::Create("SceneTransitionOverlay", &other->transform());
  EXPECT_EQ(GameObject::Find("Other/SceneTransitionOverlay"), overlay);
  EXPECT_EQ(GameObject::Find("SceneTransitionOverlay"), overlay);
  overlay->SetActive(false);
  EXPECT_EQ(GameObject::Find("SceneTransitionOverlay"), nullptr);
  EXPECT_EQ(GameObject::Find("Other/SceneTransitionOverlay"), nullptr);
  EXPECT_EQ(engine.FindObjectOfType<Marker>(), nullptr);
}

TEST(SceneTest, LoadingASceneReplacesItsObjectsButKeepsSurvivors) {
  Engine engine;
  std::vector<std::string> built;
  engine.SetSceneBuilder([&](Engine& e, std::string_view name) {
    built.emplace_back(name);
    e.CreateGameObject(std::string(name) + "Root");
    return true;
  });
  ASSERT_TRUE(engine.LoadScene("StartupScene"));
  GameObject* manager = GameObject::Create("Manager");
  Ref<Marker> managerMarker = manager->AddComponent<Marker>("m");
  // Has to come before the next load, which otherwise would replace the manager along with the
  // rest.
  engine.DontDestroyOnLoad(manager);
  // Ref tests false once its object is gone, which is how the checks below tell replaced objects
  // from survivors.
  Ref<GameObject> startupRoot = GameObject::Find("StartupSceneRoot");
  ASSERT_TRUE(startupRoot);

  auto operation = engine.LoadSceneAsync("GameScene");
  operation->allowSceneActivation = false;
  engine.StepFrames(3);
  // While activation is held back, progress stops at 0.9 however many frames pass. Once it is
  // allowed, a single step completes the load.
  EXPECT_FLOAT_EQ(operation->progress, 0.9f);
  EXPECT_FALSE(operation->isDone);
  operation->allowSceneActivation = true;
  engine.Step();
  EXPECT_TRUE(operation->isDone);
  EXPECT_TRUE(operation->succeeded);
  EXPECT_EQ(engine.activeScene().name(), "GameScene");
  EXPECT_FALSE(startupRoot);
  EXPECT_TRUE(managerMarker);
  EXPECT_NE(GameObject::Find("GameSceneRoot"), nullptr);
  // One entry per load shows that the builder did not run a second time while activation was held
  // back.
  EXPECT_THAT(built, ElementsAre("StartupScene", "GameScene"));
}

TEST(SceneTest, UnknownSceneIsAnErrorNotACrash) {
  Engine engine;
  engine.SetSceneBuilder([](Engine&, std::string_view) { return false; });
  CaptureLogSink log;
  ScopedLogSink scope(log);
  EXPECT_FALSE(engine.LoadScene("Nowhere"));
  EXPECT_TRUE(log.ContainsExact(LogLevel::Error, "Scene Nowhere could not be loaded")) << log.Dump();
}

}  // namespace
}  // namespace sky::test
