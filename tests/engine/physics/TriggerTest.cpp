/*
 * Checks which objects hear of a trigger contact, in what order and how often. TriggerLog
 * components write the calls they get into one shared journal; the tests step physics and then
 * read it, whole where the order between the sides matters, through SideOf where one side's
 * sequence is enough. The zone is created before its visitor, so its line comes first when both
 * sides hear of a contact. Tests that loop over cases use an Engine per case and clear the journal
 * in between.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "tests/engine/physics/PhysicsScene.h"

namespace sky::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Writes "label:Enter(other)", "label:Stay(other)", "label:Exit(other)" lines into a shared journal.
class TriggerLog final : public Component {
 public:
  // The journal is held by reference and must outlive the component; sharing one journal between
  // several logs is what records the order of calls across them.
  TriggerLog(std::vector<std::string>& journal, std::string label)
      : journal_(journal), label_(std::move(label)) {}
  void OnTriggerEnter(Collider& other) override {
    Add("Enter", other);
    // The line is written before the hook runs, so the enter is on record even if the hook
    // switches the other collider off. An empty std::function would throw when called, hence the
    // check.
    if (onEnter) onEnter(other);
  }
  void OnTriggerStay(Collider& other) override { Add("Stay", other); }
  void OnTriggerExit(Collider& other) override { Add("Exit", other); }
  std::function<void(Collider&)> onEnter;

 private:
  void Add(const std::string& what, Collider& other) {
    journal_.push_back(label_ + ":" + what + "(" + other.gameObject().name() + ")");
  }
  std::vector<std::string>& journal_;
  std::string label_;
};

// One side's calls with runs of equal lines collapsed: {"Enter(Zone)", "Stay(Zone) x9", "Exit(Zone)"}.
std::vector<std::string> SideOf(const std::vector<std::string>& journal, const std::string& label) {
  // Lines of the other side are skipped before runs are counted, so zone:Stay, block:Stay,
  // zone:Stay comes out as a single Stay entry with x2 for the zone.
  std::vector<std::string> out;
  std::string previous;
  int run = 0;
  auto flush = [&] {
    if (run > 0) out.push_back(run == 1 ? previous : previous + " x" + std::to_string(run));
  };
  for (const std::string& line : journal) {
    // The colon belongs to the match, so that a label does not pick up lines of a longer label
    // that merely begins with it.
    if (!line.starts_with(label + ":")) continue;
    std::string call = line.substr(label.size() + 1);
    if (call == previous) {
      ++run;
      continue;
    }
    flush();
    previous = call;
    run = 1;
  }
  // The loop flushes only when a different call arrives, so the last run is still pending here.
  flush();
  return out;
}

class TriggerTest : public PhysicsScene {
 protected:
  // A trigger zone 2 wide around z = 5.
  BoxCollider* Zone() {
    // Covers z from 4 to 6 and y from 0 to 1, so a 0.5 block overlaps it until its centre is 0.25
    // outside those limits.
    BoxCollider* zone = Box("Zone", {0, 0.5f, 5}, {2, 1, 2}, "Trigger", true);
    zone->gameObject().AddComponent<TriggerLog>(journal, "zone");
    return zone;
  }
  // A 0.5 box on a kinematic body, moved by its transform.
  BoxCollider* KinematicBlock(Vector3 position, bool trigger = false) {
    BoxCollider* block = Box("Block", position, {0.5f, 0.5f, 0.5f}, "Collectible", trigger);
    block->gameObject().AddComponent<Rigidbody>()->SetIsKinematic(true);
    block->gameObject().AddComponent<TriggerLog>(journal, "block");
    return block;
  }
};

TEST_F(TriggerTest, EnterOnceStayEveryStepExitOnceForEveryKindOfMover) {
  // The mover crosses the zone at 0.25 per step: it overlaps for z in [3.75, 6.25], ten steps.
  enum class Mover { KinematicBody, TriggerOnKinematicBody, CharacterController, MovedStaticCollider };
  struct Case {
    Mover mover;
    bool reports;
  };
  for (Case c : {Case{Mover::KinematicBody, true}, Case{Mover::TriggerOnKinematicBody, true},
                 Case{Mover::CharacterController, true}, Case{Mover::MovedStaticCollider, false}}) {
    SCOPED_TRACE(static_cast<int>(c.mover));
    journal.clear();
    Engine local;
    local.UseVirtualClock(0.02f);
    local.AddModule<PhysicsModule>();
    Zone();
    Component* mover = nullptr;
    if (c.mover == Mover::KinematicBody) mover = KinematicBlock({0, 0.5f, 2.1f});
    if (c.mover == Mover::TriggerOnKinematicBody) mover = KinematicBlock({0, 0.5f, 2.1f}, true);
    if (c.mover == Mover::MovedStaticCollider) {
      mover = Box("Block", {0, 0.5f, 2.1f}, {0.5f, 0.5f, 0.5f}, "Collectible");
      mover->gameObject().AddComponent<TriggerLog>(journal, "block");
    }
    CharacterController* controller = nullptr;
    if (c.mover == Mover::CharacterController) {
      controller = Controller({0, -0.2f, 2.1f}, 0.25f, 1.0f);
      controller->gameObject().SetName("Block");
      controller->gameObject().AddComponent<TriggerLog>(journal, "block");
      mover = controller;
    }
    // Starting at 2.1, the mover is at 2.1 + 0.25n after step n: it is in from n = 7 (3.85) to n =
    // 16 (6.1) and out at n = 17 (6.35). That makes one Enter, nine Stays and one Exit. The
    // positions keep about 0.1 or more away from the limits, so rounding cannot shift the count.
    for (int step = 0; step < 30; ++step) {
      if (controller)
        controller->Move({0, 0, 0.25f});
      else
        mover->transform().Translate({0, 0, 0.25f});
      local.Step(0.02f);
    }
    if (c.reports) {
      EXPECT_THAT(SideOf(journal, "zone"), ElementsAre("Enter(Block)", "Stay(Block) x9", "Exit(Block)"));
      EXPECT_THAT(SideOf(journal, "block"), ElementsAre("Enter(Zone)", "Stay(Zone) x9", "Exit(Zone)"));
      // Both sides hear of an enter in the same step, the lower-numbered collider first.
      EXPECT_EQ(journal[0], "zone:Enter(Block)");
      EXPECT_EQ(journal[1], "block:Enter(Zone)");
    } else {
      EXPECT_THAT(journal, IsEmpty());  // neither side moves as a body: no contact to report
    }
  }
}

TEST_F(TriggerTest, TakingEitherSideOutMidContactEndsItWithOneExit) {
  enum class Action { DisableZone, DisableBlock, DeactivateZoneObject, DeactivateBlockObject, DestroyBlock };
  struct Case {
    // Compared with the raw journal, so the order between the sides counts as well as the calls.
    // The three steps show that the exit does not repeat.
    Action action;
    std::vector<std::string> expected;  // after the action, then three more steps
  };
  for (const Case& c : std::vector<Case>{
           {Action::DisableZone, {"zone:Exit(Block)", "block:Exit(Zone)"}},
           {Action::DisableBlock, {"zone:Exit(Block)", "block:Exit(Zone)"}},
           // The deactivated side hears nothing; the other side still gets its exit.
           {Action::DeactivateZoneObject, {"block:Exit(Zone)"}},
           {Action::DeactivateBlockObject, {"zone:Exit(Block)"}},
           // Destruction waits for the end of the frame; a component on its way out is not called.
           {Action::DestroyBlock, {"zone:Stay(Block)", "zone:Exit(Block)"}},
       }) {
    SCOPED_TRACE(static_cast<int>(c.action));
    journal.clear();
    Engine local;
    local.UseVirtualClock(0.02f);
    local.AddModule<PhysicsModule>();
    BoxCollider* zone = Zone();
    BoxCollider* block = KinematicBlock({0, 0.5f, 5});
    for (int i = 0; i < 3; ++i)
      local.Step(0.02f);
    ASSERT_THAT(SideOf(journal, "zone"), ElementsAre("Enter(Block)", "Stay(Block) x2"));
    ASSERT_THAT(SideOf(journal, "block"), ElementsAre("Enter(Zone)", "Stay(Zone) x2"));
    journal.clear();
    switch (c.action) {
      case Action::DisableZone:
        zone->SetEnabled(false);
        break;
      case Action::DisableBlock:
        block->SetEnabled(false);
        break;
      case Action::DeactivateZoneObject:
        zone->gameObject().SetActive(false);
        break;
      case Action::DeactivateBlockObject:
        block->gameObject().SetActive(false);
        break;
      case Action::DestroyBlock:
        GameObject::Destroy(&block->gameObject());
        break;
    }
    for (int i = 0; i < 3; ++i)
      local.Step(0.02f);
    EXPECT_EQ(journal, c.expected);
  }
}

TEST_F(TriggerTest, ReEnablingAColliderInsideEntersAgain) {
  Zone();
  BoxCollider* block = KinematicBlock({0, 0.5f, 5});
  Steps(1);
  // Each switch gets a step of its own, because contacts are reported when physics steps: the
  // three steps give enter, exit, enter with no movement at all.
  block->SetEnabled(false);
  Steps(1);
  block->SetEnabled(true);
  Steps(1);
  EXPECT_THAT(journal, ElementsAre("zone:Enter(Block)", "block:Enter(Zone)", "zone:Exit(Block)",
                                   "block:Exit(Zone)", "zone:Enter(Block)", "block:Enter(Zone)"));
}

TEST_F(TriggerTest, AColliderOnAChildReportsToItsObjectAndToTheBodysObject) {
  Zone();
  GameObject* body = Object("Body", {0, 0.5f, 5}, "Collectible");
  body->AddComponent<Rigidbody>()->SetIsKinematic(true);
  body->AddComponent<TriggerLog>(journal, "body");
  GameObject* child = Object("Child", {0, 0.5f, 5}, "Collectible", &body->transform());
  child->AddComponent<SphereCollider>()->SetRadius(0.3f);
  child->AddComponent<TriggerLog>(journal, "child");
  Steps(1);
  // The zone hears one enter, named after the object with the collider, although two objects on
  // the other side are told: the collider's own first, then the one with the body.
  EXPECT_THAT(journal, ElementsAre("zone:Enter(Child)", "child:Enter(Zone)", "body:Enter(Zone)"));
}

TEST_F(TriggerTest, ACallbackThatSwitchesTheOtherColliderOffLeavesNoStaleCalls) {
  // As when a pick-up switches the block's trigger off on touch.
  BoxCollider* zone = Zone();
  // The zone is called first, so the block's collider is already off when its own turn comes.
  zone->gameObject().GetComponent<TriggerLog>()->onEnter = [](Collider& other) { other.SetEnabled(false); };
  KinematicBlock({0, 0.5f, 5});
  Steps(3);
  // The block never heard the enter, so it hears no exit either.
  EXPECT_THAT(journal, ElementsAre("zone:Enter(Block)", "zone:Exit(Block)"));
}

TEST_F(TriggerTest, LayersThatDoNotMeetNeverTouch) {
  Zone();
  BoxCollider* block = KinematicBlock({0, 0.5f, 5});
  block->gameObject().SetLayer(Layer("Ground"));  // Ground and Trigger do not meet
  Steps(3);
  EXPECT_THAT(journal, IsEmpty());
  // The block has not moved; the layer change alone lets the pair meet, and the next step reports
  // it as a new enter.
  block->gameObject().SetLayer(Layer("Collectible"));
  Steps(1);
  EXPECT_THAT(journal, ElementsAre("zone:Enter(Block)", "block:Enter(Zone)"));
}

TEST_F(TriggerTest, ATriggerTouchingAMeshIsReported) {
  auto* ground = Object("Ground", {0, 0, 0}, "Ground")->AddComponent<MeshCollider>();
  // Two triangles form a 4 × 4 square at y = 0, both wound so that the cross product of their
  // edges points up.
  ground->SetMesh({{-2, 0, -2}, {2, 0, -2}, {2, 0, 2}, {-2, 0, 2}}, {0, 2, 1, 0, 3, 2});
  ground->gameObject().AddComponent<TriggerLog>(journal, "ground");
  BoxCollider* block = KinematicBlock({0, 1, 0}, true);
  Steps(1);
  block->transform().SetPosition({0, 0.2f, 0});  // its bottom now dips below the mesh
  Steps(2);
  EXPECT_THAT(SideOf(journal, "ground"), ElementsAre("Enter(Block)", "Stay(Block)"));
  block->transform().SetPosition({0, 1, 0});
  Steps(1);
  EXPECT_THAT(SideOf(journal, "block"), ElementsAre("Enter(Ground)", "Stay(Ground)", "Exit(Ground)"));
}

TEST_F(TriggerTest, DisabledComponentsAreNotCalled) {
  // Only the log is off; the zone's collider still works, so the block hears its enter.
  Zone()->gameObject().GetComponent<TriggerLog>()->SetEnabled(false);
  KinematicBlock({0, 0.5f, 5});
  Steps(1);
  EXPECT_THAT(journal, ElementsAre("block:Enter(Zone)"));
}

TEST_F(TriggerTest, AFallingBodyPassingThroughATriggerIsReported) {
  Floor();
  Zone();
  BoxCollider* block = Box("Block", {0, 3, 5}, {0.5f, 0.5f, 0.5f}, "Collectible");
  block->gameObject().AddComponent<Rigidbody>();
  block->gameObject().AddComponent<TriggerLog>(journal, "block");
  Steps(100);
  // An assertion, because the two checks after it index the journal and would read past its end if
  // it were shorter.
  ASSERT_GE(journal.size(), 2u);
  EXPECT_EQ(journal[0], "zone:Enter(Block)");
  EXPECT_EQ(journal[1], "block:Enter(Zone)");
  // It comes to rest inside the zone, which keeps reporting it.
  EXPECT_THAT(SideOf(journal, "block"), ElementsAre("Enter(Zone)", ::testing::StartsWith("Stay(Zone) x")));
  // The block's log above holds no Exit, so falling asleep inside the zone does not end the
  // contact.
  EXPECT_TRUE(block->gameObject().GetComponent<Rigidbody>()->IsSleeping());
}

}  // namespace
}  // namespace sky::test
