/*
 * Checks the object pool: it fills up during the loading queue, hands out idle copies or creates
 * new ones, and takes them back at once or after a delay. Templates are built from JSON text, and
 * a component that counts its start and recycle hooks makes the calls visible. The pool has to be
 * started by an engine step before the queue is processed, because only then has it queued its
 * loading step. Idle copies are inactive children of the pool, kept in one list per template.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Framework/Core/GameTime.h"
#include "Framework/Core/ObjectPool.h"
#include "Framework/Core/ResourceManager.h"
#include "engine/core/Time.h"
#include "engine/data/Registry.h"
#include "tests/Framework/Core/CoreFixture.h"

namespace sky::test {

// A pooled kind that counts its hooks.
class CountingReusable : public ReusableObject {
 public:
  int starts = 0;
  int recycles = 0;
  void OnStart() override { ++starts; }
  void OnRecycle() override { ++recycles; }
  static void Describe(sky::FieldTable<CountingReusable>& fields);
};
SKY_COMPONENT(CountingReusable, "CountingReusable") {
  // Takes over the base's fields, which is what lets the JSON templates below set an id on this
  // type.
  fields.Inherit<ReusableObject>();
}

// A derived pool: fills its configuration in Init.
class TestPool : public ObjectPool {
 public:
  // Must be set before the pool loads, since Init reads it.
  sky::TemplateRef configured;
  int inits = 0;
  void Init() override {
    ++inits;
    pooledTemplates = {PooledTemplate{configured, 3}};
  }
  static void Describe(sky::FieldTable<TestPool>& fields);
};
SKY_COMPONENT(TestPool, "TestPool") {
  fields.Inherit<ObjectPool>();
}

namespace {

using sky::LogLevel;
using sky::test::CoreFixture;
using sky::test::FRAME;

// Builds a template straight from JSON, so the tests need no asset files.
sky::TemplateRef TemplateFromText(const std::string& text, const std::string& path) {
  return sky::TemplateRef(sky::Resources::LoadFromText(text, path));
}

class ObjectPoolTest : public CoreFixture {
 protected:
  ObjectPoolTest() {
    resources = managers->AddComponent<ResourceManager>();
    // The three templates cover the cases: Gem has an id and can be asked for by name, Key has
    // none, and Rock lacks the reusable component.
    gem = TemplateFromText(R"({"name": "Gem", "components": [{"type": "CountingReusable", "id": "gem"}]})",
                           "Test/Gem");
    key = TemplateFromText(R"({"name": "Key", "components": [{"type": "CountingReusable"}]})", "Test/Key");
    plain = TemplateFromText(R"({"name": "Rock"})", "Test/Rock");
    auto* poolObject = sky::GameObject::Create("Pool");
    poolObject->transform().SetPosition({10, 0, 0});
    pool = poolObject->AddComponent<ObjectPool>();
  }
  // Starts the pool and runs the loading queue to the end.
  void Load() {
    // Without this step the pool would not have queued anything yet, and processing would find an
    // empty queue.
    engine.Step();
    resources->ProcessLoadingQueue();
    StepUntil([this] { return resources->IsLoadingDone(); });
  }
  [[nodiscard]] int CountObjects(const std::string& name) const {
    int count = 0;
    // The walk includes inactive objects, because idle copies are inactive; the comparison adds 0
    // or 1.
    engine.VisitAllObjects(true, [&](sky::GameObject& object) { count += object.name() == name; });
    return count;
  }

  ResourceManager* resources = nullptr;
  ObjectPool* pool = nullptr;
  sky::TemplateRef gem, key, plain;
};

TEST_F(ObjectPoolTest, LoadingFillsTheConfiguredCopiesAndTakingOneMoreCreatesOne) {
  pool->pooledTemplates = {PooledTemplate{gem, 20}, PooledTemplate{key, 0}};
  engine.Step();
  // Starting only queues the work; the copies are made when the queue runs.
  EXPECT_EQ(resources->QueuedNames(), (std::vector<std::string>{"ObjectPool"}));
  Load();
  EXPECT_EQ(pool->IdleCount(gem), 20u);
  EXPECT_EQ(pool->IdleCount("gem"), 20u);
  EXPECT_EQ(CountObjects("Gem"), 20);
  EXPECT_EQ(CountObjects("Key"), 0);  // pool size 0: none made

  std::vector<ReusableObject*> taken;
  // The first 20 come from the idle list, the 21st has to be created.
  for (int i = 0; i < 21; ++i)
    taken.push_back(pool->GetFromPool(gem));
  EXPECT_EQ(CountObjects("Gem"), 21);
  EXPECT_EQ(pool->IdleCount(gem), 0u);
  for (ReusableObject* object : taken) {
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(object->gameObject().activeSelf());
  }
  EXPECT_EQ(pool->GetPooledTemplate(0)->poolSize, 20);
  // Two templates are configured, so 0 and 1 are the valid indices; others give null and no error
  // is needed.
  EXPECT_EQ(pool->GetPooledTemplate(2), nullptr);
  EXPECT_EQ(pool->GetPooledTemplate(-1), nullptr);
}

TEST_F(ObjectPoolTest, ARegisteredIdHandsOutCopiesOfItsTemplateAndCreatesMoreWhenEmpty) {
  pool->pooledTemplates = {PooledTemplate{gem, 2}};
  Load();
  ReusableObject* first = pool->GetFromPool("gem");
  ReusableObject* second = pool->GetFromPool("gem");
  ReusableObject* third = pool->GetFromPool("gem");
  ASSERT_TRUE(first && second && third);
  // Even a copy made on demand through the id remembers its template, which is how it finds its
  // idle list on return.
  EXPECT_EQ(third->objectTemplate, gem);
  EXPECT_EQ(third->gameObject().name(), "Gem");
  EXPECT_EQ(CountObjects("Gem"), 3);
  // Id and template share one idle list.
  pool->Recycle(first);
  EXPECT_EQ(pool->GetFromPool(gem), first);
  EXPECT_EQ(pool->GetFromPool("ruby"), nullptr);
  EXPECT_TRUE(log.ContainsExact(LogLevel::Warning, "No pooled template has the id \"ruby\""));
}

TEST_F(ObjectPoolTest, IdleCopiesComeBackFirstInFirstOut) {
  // No template is configured here: the pool also serves templates it was never told about,
  // creating copies on request.
  Load();
  ReusableObject* a = pool->GetFromPool(key);
  ReusableObject* b = pool->GetFromPool(key);
  ReusableObject* c = pool->GetFromPool(key);
  // Returned in an order other than that of creation, so the checks below tell the two apart.
  pool->Recycle(b);
  pool->Recycle(c);
  pool->Recycle(a);
  EXPECT_EQ(pool->GetFromPool(key), b);
  EXPECT_EQ(pool->GetFromPool(key), c);
  EXPECT_EQ(pool->GetFromPool(key), a);
}

TEST_F(ObjectPoolTest, TakingAndReturningCallTheHooksAndKeepPositionAndScale) {
  Load();
  auto* holder = sky::GameObject::Create("Holder");
  holder->transform().SetPosition({0, 5, 0});
  // The cast holds because the Key template carries a CountingReusable.
  auto* object = static_cast<CountingReusable*>(pool->GetObject(key, &holder->transform()));
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->starts, 1);
  sky::Transform& t = object->transform();
  EXPECT_EQ(t.parent(), &holder->transform());
  EXPECT_EQ(t.position(), (sky::Vector3{0, 5, 0}));  // its local origin, now in the parent's space

  t.SetLocalPosition({1, 2, 3});
  t.SetLocalScale({2, 2, 2});
  t.SetLocalEulerAngles({0, 90, 0});
  pool->Recycle(object);
  EXPECT_EQ(object->recycles, 1);
  EXPECT_FALSE(object->gameObject().activeSelf());
  EXPECT_EQ(t.parent(), &pool->transform());
  // Of the local transform, position and scale survive the return, while the rotation is reset to
  // identity.
  EXPECT_EQ(t.localPosition(), (sky::Vector3{1, 2, 3}));
  EXPECT_EQ(t.localScale(), (sky::Vector3{2, 2, 2}));
  EXPECT_EQ(t.localRotation(), sky::Quaternion::Identity());

  EXPECT_EQ(pool->GetFromPool(key), object);
  // The same copy is started anew each time it is taken, so the count goes on from 1.
  EXPECT_EQ(object->starts, 2);
  EXPECT_TRUE(object->gameObject().activeSelf());
}

TEST_F(ObjectPoolTest, AnObjectWithoutTemplateIsDeactivatedButNeverHandedOutAgain) {
  Load();
  // Made directly and not by a pool, so it has no template and there is no idle list it could
  // join.
  auto* stray = sky::GameObject::Create("Stray")->AddComponent<CountingReusable>();
  stray->id = "stray";
  pool->Recycle(stray);
  EXPECT_FALSE(stray->gameObject().activeSelf());
  EXPECT_EQ(stray->transform().parent(), &pool->transform());
  EXPECT_EQ(pool->IdleCount("stray"), 0u);
  EXPECT_EQ(pool->GetFromPool("stray"), nullptr);
}

TEST_F(ObjectPoolTest, ATemplateWithoutReusableObjectIsAnErrorAndItsCopyStays) {
  Load();
  EXPECT_EQ(pool->GetFromPool(plain), nullptr);
  EXPECT_TRUE(log.ContainsExact(LogLevel::Error, "Object \"Rock\" doesn't have a ReusableObject component."))
      << log.Dump();
  // The copy had to be created before the missing component could be noticed, and it is left in
  // the scene.
  EXPECT_EQ(CountObjects("Rock"), 1);
}

TEST_F(ObjectPoolTest, DelayedReturnsCountGameOrRealTime) {
  Load();
  ReusableObject* gameTimed = pool->GetFromPool(gem);
  ReusableObject* realTimed = pool->GetFromPool(key);
  // Stops game time, while real time still advances by 1/60 s per frame.
  sky::Time::SetTimeScale(0);
  pool->Recycle(gameTimed, 1.0f, false);
  pool->Recycle(realTimed, 1.0f, true);
  // 58 frames are about 0.97 s, just short of the delay; the 3 frames after it bring the total to
  // about 1.02 s.
  engine.StepFrames(58);
  EXPECT_TRUE(realTimed->gameObject().activeSelf());
  engine.StepFrames(3);
  EXPECT_FALSE(realTimed->gameObject().activeSelf());
  EXPECT_EQ(pool->IdleCount(key), 1u);

  engine.StepFrames(600);
  EXPECT_TRUE(gameTimed->gameObject().activeSelf());  // paused game: never returned
  ASSERT_EQ(pool->delayedRecycles().size(), 1u);
  sky::Time::SetTimeScale(1);
  // 61 frames of running game time, about 1.02 s: the delay starts counting only now, since the
  // paused frames added nothing.
  engine.StepFrames(61);
  EXPECT_FALSE(gameTimed->gameObject().activeSelf());
  EXPECT_TRUE(pool->delayedRecycles().empty());
}

TEST_F(ObjectPoolTest, ADerivedPoolConfiguresItselfInInitAndQueuesUnderItsOwnName) {
  auto* derived = sky::GameObject::Create("LevelPool")->AddComponent<TestPool>();
  // Set between adding the component and loading, before Init copies it into the configuration.
  derived->configured = key;
  Load();
  EXPECT_EQ(derived->LoadingStepName(), "TestPool");
  EXPECT_EQ(derived->inits, 1);
  EXPECT_EQ(derived->IdleCount(key), 3u);
  EXPECT_EQ(pool->IdleCount(key), 0u);  // pools do not share copies
}

TEST_F(ObjectPoolTest, CopiesDestroyedWhileIdleAreSkipped) {
  pool->pooledTemplates = {PooledTemplate{key, 2}};
  Load();
  ReusableObject* first = pool->GetFromPool(key);
  ReusableObject* second = pool->GetFromPool(key);
  pool->Recycle(first);
  pool->Recycle(second);
  // The first copy is at the head of the idle list, so the next request meets the dead entry
  // before the live one.
  sky::GameObject::Destroy(&first->gameObject());
  engine.Step();
  EXPECT_EQ(pool->GetFromPool(key), second);
}

}  // namespace

}  // namespace sky::test
