/*
 * Pins down how the event bus delivers. Listeners are kept per event type together with an owner;
 * a raise walks that type's list in order, and entries of dead owners drop out. The tests register
 * lambdas that record into locals, raise, then compare the records, the listener counts or the
 * captured log. Registration goes through the bus pointer or through the static calls, which reach
 * the same bus by its instance handle. Engine steps matter where an owner must really be gone,
 * since a destroyed object is freed only as the frame ends.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Framework/Core/EventManager.h"
#include "Framework/Core/Events.h"
#include "Framework/Core/Singleton.h"
#include "tests/Framework/Core/CoreFixture.h"

namespace sky::test {

namespace {

using Events::Core::Init;
using Events::Progression::Win;
using sky::LogLevel;
using sky::test::CoreFixture;

// A derived event: its listeners and those of its base are separate.
class BigWin : public Win {};

// An owner that is not a scene object, like a challenge.
struct PlainOwner {
  int id = 0;
};

// A component serving two purposes: a listener owner that can be destroyed apart from its object,
// and a class with an instance handle for the singleton test.
class Listener : public sky::Component {
 public:
  static sky::Ref<Listener> instance;
  // Overwrites whatever the handle held, so the component that wakes last is the one it refers to.
  void Awake() override { Singleton::SetInstance(this, instance); }
};
// The handle outlives the single tests, but as a Ref it tests false once its component is gone.
sky::Ref<Listener> Listener::instance;

using EventBusTest = CoreFixture;

TEST_F(EventBusTest, ListenersRunInRegistrationOrderAndTwiceWhenRegisteredTwice) {
  std::vector<std::string> calls;
  auto* a = sky::GameObject::Create("A");
  auto* b = sky::GameObject::Create("B");
  bus->AddListener<Init>(a, std::function<void()>([&] { calls.push_back("a"); }));
  bus->AddListener<Init>(b, std::function<void()>([&] { calls.push_back("b"); }));
  // The same owner again makes a second entry rather than replacing the first, so "a" runs at both
  // of its places.
  bus->AddListener<Init>(a, std::function<void()>([&] { calls.push_back("a"); }));
  bus->Call<Init>();
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "a"}));
}

TEST_F(EventBusTest, ListenerAddedDuringARaiseOfTheSameEventIsCalledLaterInThatRaise) {
  std::vector<std::string> calls;
  auto* owner = sky::GameObject::Create("Owner");
  bus->AddListener<Init>(owner, std::function<void()>([&] {
                           calls.push_back("first");
                           // Registering for another class meanwhile must not disturb the walk either.
                           EventManager::Listen<Win>(owner, [] {});
                           // The new entry goes to the end of the list being walked, and the walk
                           // still reaches it: first, second, added.
                           EventManager::Listen<Init>(owner, [&] { calls.push_back("added"); });
                         }));
  bus->AddListener<Init>(owner, std::function<void()>([&] { calls.push_back("second"); }));
  bus->Call<Init>();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "added"}));
  // The first listener adds another one every raise: 3 before this raise, so 3 + the new one run.
  calls.clear();
  bus->Call<Init>();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "added", "added"}));
}

TEST_F(EventBusTest, DestroyedOwnersArePurgedAtTheNextRaiseOfTheirClass) {
  struct Case {
    const char* what;
    // True destroys the Listener alone; its object lives on and so does the object's own listener.
    bool destroyComponentOnly;
    bool freeBeforeRaise;  // let the frame end, so the owner is really gone
    int expectedCalls;     // of the two listeners below
  };
  const Case cases[] = {
      {"object destroyed, still being torn down this frame", false, false, 0},
      {"object destroyed and freed", false, true, 0},
      {"component destroyed and freed", true, true, 1},
  };
  // The bus is shared by the cases, so counts are compared with the one taken in each case and not
  // with fixed numbers.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* object = sky::GameObject::Create("Doomed");
    auto* component = object->AddComponent<Listener>();
    // The raw pointer must not be used once the object may have been freed; the Ref can still be
    // asked.
    sky::Ref<sky::GameObject> handle(object);
    int calls = 0;
    // One listener belongs to the component and one to its object, so destroying only the
    // component must leave exactly one call.
    EventManager::Listen<Init>(component, [&] { ++calls; });
    EventManager::Listen<Init>(object, [&] { ++calls; });
    const size_t before = bus->ListenerCount<Init>();

    if (c.destroyComponentOnly) {
      sky::Component::Destroy(component);
    } else {
      sky::GameObject::Destroy(object);
    }
    if (c.freeBeforeRaise) engine.Step();
    // In the case without a step the object still exists in memory, yet its entries must already
    // be dropped by this raise.
    bus->Call<Init>();
    EXPECT_EQ(calls, c.expectedCalls);
    // The purged entries are 2 - expectedCalls: one in the component case (2 - 1), both in the
    // object cases (2 - 0).
    EXPECT_EQ(bus->ListenerCount<Init>(), before - static_cast<size_t>(2 - c.expectedCalls));

    // In the component case the object is still alive here. Destroying it and raising again
    // removes the remaining listener, so the next case begins without leftovers.
    if (handle) sky::GameObject::Destroy(handle.Get());
    engine.Step();
    bus->Call<Init>();
    EXPECT_EQ(bus->ListenerCount<Init>(), before - 2);
  }
}

TEST_F(EventBusTest, AnOwnerDestroyedByAnEarlierCallbackIsStillCalledInThatRaise) {
  auto* victim = sky::GameObject::Create("Victim");
  auto* killer = sky::GameObject::Create("Killer");
  bool victimCalled = false;
  // The killer registers first, so the victim dies while its own entry is still ahead in the walk.
  EventManager::Listen<Init>(killer, [&] { sky::GameObject::Destroy(victim); });
  EventManager::Listen<Init>(victim, [&] { victimCalled = true; });
  bus->Call<Init>();
  EXPECT_TRUE(victimCalled);
  victimCalled = false;
  // No frame has ended in between: being marked as destroyed is enough for the next raise to leave
  // the victim out.
  bus->Call<Init>();
  EXPECT_FALSE(victimCalled);
}

// The three owners differ in how their end is noticed. A raw pointer to a plain struct tells the
// bus nothing, so its entries last until RemoveListeners; a shared owner can be seen to expire,
// and a scene object to be destroyed.
TEST_F(EventBusTest, PlainOwnersStayUntilRemovedAndSharedOwnersUntilTheyExpire) {
  PlainOwner plain;
  auto shared = std::make_shared<PlainOwner>();
  int plainCalls = 0, sharedCalls = 0, objectCalls = 0;
  auto* object = sky::GameObject::Create("Object");
  EventManager::Listen<Init>(&plain, [&] { ++plainCalls; });
  EventManager::Listen<Init>(shared, [&] { ++sharedCalls; });
  EventManager::Listen<Win>(&plain, [&](const Win&) { ++plainCalls; });
  EventManager::Listen<Init>(object, [&] { ++objectCalls; });

  engine.StepFrames(3);
  // This was the only strong reference. The listener stays silent below only because the bus does
  // not keep its shared owners alive.
  shared.reset();
  bus->Call<Init>();
  bus->Call(Win(100, false, 0));
  // One call came from Init and one from Win.
  EXPECT_EQ(plainCalls, 2);
  EXPECT_EQ(sharedCalls, 0);
  // Three listeners were registered for Init; the expired shared one went, the plain and the
  // object one remain.
  EXPECT_EQ(bus->ListenerCount<Init>(), 2u);

  // Every list is walked: both of the plain owner's listeners go, the object's stays.
  bus->RemoveListeners(&plain);
  bus->Call<Init>();
  bus->Call(Win(100, false, 0));
  EXPECT_EQ(plainCalls, 2);
  EXPECT_EQ(objectCalls, 2);
  EXPECT_EQ(bus->ListenerCount<Win>(), 0u);
}

// Level after level of blocks listen to a class that is seldom raised (a skin change) and are destroyed with
// their level: their listeners must not pile up in between raises.
TEST_F(EventBusTest, ListenersOfDestroyedOwnersDoNotPileUpWhileTheirEventIsNotRaised) {
  // A live owner among the dead ones: cleaning up between raises must not take its listener along.
  auto* keeper = sky::GameObject::Create("Keeper");
  int keeperCalls = 0;
  EventManager::Listen<Win>(keeper, [&] { ++keeperCalls; });
  for (int level = 0; level < 50; ++level) {
    std::vector<sky::GameObject*> blocks;
    for (int i = 0; i < 200; ++i) {
      blocks.push_back(sky::GameObject::Create("Block"));
      // Fails the test from inside the callback, so one surviving block is enough to be noticed.
      EventManager::Listen<Win>(blocks.back(), [] { ADD_FAILURE() << "a destroyed block was called"; });
    }
    for (sky::GameObject* block : blocks)
      sky::GameObject::Destroy(block);
    engine.StepFrames(1);
    // Without any cleaning the list would reach 50 * 200 + 1 = 10001 entries. The bound of 464
    // lets cleaning lag by about two levels but not grow with their number; ASSERT stops at the
    // first level that exceeds it.
    ASSERT_LE(bus->ListenerCount<Win>(), 2u * 200 + 64) << "level " << level;
  }
  bus->Call(Win(100, false, 0));
  EXPECT_EQ(keeperCalls, 1);
  EXPECT_EQ(bus->ListenerCount<Win>(), 1u);
}

// Registering many listeners for the class being raised sweeps nothing out of that raise: an owner
// destroyed by an earlier callback is still called.
TEST_F(EventBusTest, AnOwnerDestroyedDuringARaiseIsStillCalledHoweverManyListenersAreAdded) {
  auto* doomed = sky::GameObject::Create("Doomed");
  auto* owner = sky::GameObject::Create("Owner");
  bool doomedCalled = false;
  bus->AddListener<Init>(owner, std::function<void()>([&] {
                           sky::GameObject::Destroy(doomed);
                           // Each new listener has an owner of its own. If this growth set off a
                           // sweep at once, the entry of the doomed object, still ahead in the
                           // walk, would be lost.
                           for (int i = 0; i < 500; ++i)
                             EventManager::Listen<Init>(sky::GameObject::Create("Late"), [] {});
                         }));
  bus->AddListener<Init>(doomed, std::function<void()>([&] { doomedCalled = true; }));
  bus->Call<Init>();
  EXPECT_TRUE(doomedCalled);
}

TEST_F(EventBusTest, WithoutPayloadADataListenerIsSkippedWithTheErrorAndTheOthersRun) {
  auto* owner = sky::GameObject::Create("Hud");
  auto* component = owner->AddComponent<Listener>();
  bool dataCalled = false, plainCalled = false;
  EventManager::Listen<Win>(component, [&](const Win&) { dataCalled = true; });
  EventManager::Listen<Win>(owner, [&] { plainCalled = true; });
  // Raised by type alone, so there is no Win to hand to the listener that takes one; the listener
  // without a parameter needs none.
  bus->Call<Win>();
  EXPECT_FALSE(dataCalled);
  EXPECT_TRUE(plainCalled);
  // The test's component has no registered name, so its C++ name stands in for the type.
  EXPECT_EQ(Count(LogLevel::Error,
                  "Event Events.Progression.Win has no additional data but Hud (test::(anonymous "
                  "namespace)::Listener) "
                  "is listening for it"),
            1)
      << log.Dump();
}

TEST_F(EventBusTest, PayloadReachesDataListenersAndPlainListenersAlike) {
  Win received;
  bool plainCalled = false;
  // Copied out, so that the fields can be compared after the raise.
  EventManager::Listen<Win>(managers, [&](const Win& win) { received = win; });
  EventManager::Listen<Win>(managers, [&] { plainCalled = true; });
  // The event type is deduced from the argument here, where Call<Win>() above had to name it.
  EventManager::Raise(Win(100, true, 25));
  EXPECT_EQ(received.reward, 100);
  EXPECT_TRUE(received.perfect);
  EXPECT_EQ(received.perfectReward, 25);
  EXPECT_TRUE(plainCalled);
}

TEST_F(EventBusTest, TheEventClassIsTheCompileTimeTypeNotThePayloads) {
  int baseCalls = 0, derivedCalls = 0;
  EventManager::Listen<Win>(managers, [&] { ++baseCalls; });
  EventManager::Listen<BigWin>(managers, [&] { ++derivedCalls; });
  BigWin big;
  // The template argument picks the list, and listeners of the base class are not told about a
  // derived event.
  bus->Call<BigWin>(big);
  EXPECT_EQ(baseCalls, 0);
  EXPECT_EQ(derivedCalls, 1);
  bus->Call<Win>(big);  // raised as the base class: only its listeners hear it
  EXPECT_EQ(baseCalls, 1);
  EXPECT_EQ(derivedCalls, 1);
}

TEST_F(EventBusTest, AThrowingListenerIsLoggedAndTheNextOnesStillRun) {
  std::vector<int> calls;
  EventManager::Listen<Init>(managers, [&] { calls.push_back(1); });
  EventManager::Listen<Init>(managers, [&] {
    calls.push_back(2);
    throw std::runtime_error("broken listener");
  });
  // An int is no std::exception, so a handler for standard exceptions alone would let this one
  // escape and end the raise.
  EventManager::Listen<Init>(managers, [&] { throw 42; });
  EventManager::Listen<Init>(managers, [&] { calls.push_back(4); });
  bus->Call<Init>();
  EXPECT_EQ(calls, (std::vector<int>{1, 2, 4}));
  // One error for each of the two throwing listeners; only the first has a text to look for.
  EXPECT_EQ(log.Count(LogLevel::Error), 2);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "broken listener"));
}

TEST_F(EventBusTest, TickIsRaisedOncePerFrame) {
  int ticks = 0;
  EventManager::Listen<Events::Core::Tick>(managers, [&] { ++ticks; });
  // The test raises nothing itself: the ticks come from stepping the engine.
  engine.StepFrames(5);
  EXPECT_EQ(ticks, 5);
}

TEST_F(EventBusTest, WithoutABusRaisingAndListeningAreLoggedNotFatal) {
  sky::GameObject::Destroy(managers);
  // Lets the frame end, so that the bus is gone before its handle is checked.
  engine.Step();
  ASSERT_FALSE(EventManager::instance);
  EventManager::Raise<Init>();
  // The log's address merely fills the owner parameter; without a bus there is nothing to register
  // it with.
  EventManager::Listen<Init>(&log, [] {});
  EXPECT_EQ(Count(LogLevel::Error, "There is no EventManager to raise Events.Core.Init"), 1);
  EXPECT_EQ(Count(LogLevel::Error, "There is no EventManager to listen to Events.Core.Init"), 1);
}

TEST_F(EventBusTest, TheLatestCreatedInstanceWinsAndTheHandleEmptiesWhenItGoes) {
  auto* first = sky::GameObject::Create("First")->AddComponent<Listener>();
  EXPECT_EQ(Listener::instance.Get(), first);
  auto* second = sky::GameObject::Create("Second")->AddComponent<Listener>();
  EXPECT_EQ(Listener::instance.Get(), second);
  EXPECT_TRUE(first->gameObject().activeSelf());  // the older one is left alone
  // Only the newer one goes. The handle then becomes empty and does not fall back to the first,
  // which is still alive.
  sky::GameObject::Destroy(&second->gameObject());
  engine.Step();
  EXPECT_FALSE(Listener::instance);

  // A handle of another class is a programming error: logged, nothing stored.
  sky::Ref<EventManager> wrong;
  // The mismatch between a Listener and a handle for EventManager compiles and is found at run
  // time, hence the check of the log.
  Singleton::SetInstance(first, wrong);
  EXPECT_FALSE(wrong);
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

}  // namespace

}  // namespace sky::test
