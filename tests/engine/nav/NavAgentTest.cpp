/*
 * Drives navigation agents over small box levels and checks their walking, link crossing,
 * avoidance, placement and behaviour across mesh rebuilds. A test builds a mesh from boxes, places
 * agents on it, sets destinations and steps the engine, reading the agent's transform and path
 * state after the steps. Calls on an agent such as Warp or SetEnabled are checked at once, while
 * path searches and movement need a step. Where several cases share one engine, the objects of a
 * case are destroyed before the next begins, so that they do not influence it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMemory.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshLink.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavigationModule.h"
#include "tests/engine/nav/NavTestLevels.h"
#include "tests/support/EngineFixture.h"

namespace sky::test {
namespace {

// Frame counts follow from this: 50 frames are one second, and an agent at 3.5 m/s covers 0.07 m
// in a frame.
constexpr float STEP = 0.02f;  // one physics step per frame

// Distance on the ground plane. Height is left out so that a snap onto the mesh or a difference in
// pivot height does not count as movement or clearance.
float Horizontal(Vector3 a, Vector3 b) {
  return Vector2::Distance({a.x, a.z}, {b.x, b.z});
}

class NavAgentTest : public sky::test::EngineFixture {
 protected:
  NavAgentTest() : sky::test::EngineFixture(STEP) { nav = engine.AddModule<NavigationModule>(); }

  // Boxes are given as centre and size, so {0, -0.5, 0} with {20, 1, 20} is a floor with its top
  // at y = 0 that reaches from -10 to 10 in x and z. The result is the id that ReplaceSource takes
  // later; the tests treat 0 as a failed build.
  uint64_t Build(const std::vector<BoxShape>& boxes) { return nav->AddSource({GeometryOf(boxes), {}}); }
  uint64_t BuildThreeIslands() {
    std::vector<BoxShape> all = ThreeIslandLevel::Islands();
    for (const BoxShape& box : ThreeIslandLevel::Bridges())
      all.push_back(box);
    return Build(all);
  }

  NavMeshAgent* MakeAgent(const char* name, Vector3 at) {
    GameObject* object = GameObject::Create(name);
    // The position is set before the component is added, because the new agent looks for the mesh
    // where its object stands at that moment.
    object->transform().SetPosition(at);
    return object->AddComponent<NavMeshAgent>();
  }

  // Steps frames until `done` holds after one of them or `seconds` have passed; returns the seconds taken,
  // or infinity.
  float StepUntil(const std::function<bool()>& done, float seconds) {
    // Rounds instead of truncating, since 0.02 has no exact float value and a quotient just under
    // a whole number would lose a frame.
    const int frames = static_cast<int>(std::lround(seconds / STEP));
    for (int i = 1; i <= frames; ++i) {
      engine.Step();
      // The predicate runs exactly once after each step up to the one that ends the wait, so
      // callers also use it to sample heights, speeds and distances. Something that already held
      // before the call is noticed after the first step, which gives 0.02 s rather than 0.
      if (done()) return static_cast<float>(i) * STEP;
    }
    // Infinity makes a timeout fail an upper bound such as EXPECT_LT(seconds, 10), and lets
    // std::isfinite tell arrival from timeout.
    return std::numeric_limits<float>::infinity();
  }

  static bool AtRest(const NavMeshAgent& agent, Vector3 goal, float within) {
    // Three conditions together mean arrival: a pending path could leave an agent standing still
    // near the goal before it has set off, and the speed limit rules out one that is merely
    // passing through. The distance is in 3D, so being below or above the goal on another floor
    // does not count.
    return !agent.pathPending() && Vector3::Distance(agent.transform().position(), goal) < within &&
           agent.velocity().Magnitude() < 0.05f;
  }
  NavigationModule* nav = nullptr;
};

// ---- Walking ---------------------------------------------------------------------------------------------

TEST_F(NavAgentTest, ReachesThePointOnTheLastIslandAtItsSpeed) {
  ASSERT_NE(BuildThreeIslands(), 0u);
  NavMeshPath path;
  ASSERT_TRUE(NavMesh::CalculatePath(ThreeIslandLevel::START, ThreeIslandLevel::GOAL, path));
  const float length = path.Length();
  struct Case {
    float speed;
    float acceleration;
  };
  for (const Case c : {Case{3.5f, 8}, Case{6, 20}}) {
    NavMeshAgent* agent = MakeAgent("Runner", ThreeIslandLevel::START);
    agent->speed = c.speed;
    agent->acceleration = c.acceleration;
    ASSERT_TRUE(agent->SetDestination(ThreeIslandLevel::GOAL));
    float highest = -1;
    const float seconds = StepUntil(
        [&] {
          highest = std::max(highest, agent->transform().position().y);
          return AtRest(*agent, ThreeIslandLevel::GOAL, 0.05f);
        },
        30);
    // Never faster than its speed; slower only by starting and braking at its acceleration.
    const float cruise = length / c.speed;
    EXPECT_GE(seconds, cruise) << c.speed;
    // Speeding up from rest and braking again cost about v / (2a) each compared with cruising,
    // together v / a: 3.5 / 8 is 0.44 s and 6 / 20 is 0.3 s. The 5 percent and the 0.3 s are slack
    // for corners and settling.
    EXPECT_LE(seconds, cruise * 1.05f + c.speed / c.acceleration + 0.3f) << c.speed;
    EXPECT_NEAR(highest, 4.0f, 0.05f);  // it walked up, on the mesh, not through the air
    EXPECT_TRUE(agent->hasPath());
    EXPECT_LT(agent->remainingDistance(), 0.05f);
    EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::Complete);
    // The next case starts at the same spot, where a leftover agent would be in the way and alter
    // the measured time.
    GameObject::Destroy(&agent->gameObject());
    engine.Step();
  }
}

TEST_F(NavAgentTest, PathIsPendingUntilTheCrowdHasSearchedIt) {
  ASSERT_NE(BuildThreeIslands(), 0u);
  NavMeshAgent* agent = MakeAgent("A", ThreeIslandLevel::START);
  EXPECT_FALSE(agent->hasPath());
  EXPECT_EQ(agent->remainingDistance(), 0);  // no destination yet
  ASSERT_TRUE(agent->SetDestination({2, 0, 2}));
  EXPECT_TRUE(agent->pathPending());
  EXPECT_FALSE(agent->hasPath());
  // Infinity keeps a test for a small remaining distance from taking a pending path for an
  // arrival. With no destination the value is 0, so such a test must also look at hasPath().
  EXPECT_TRUE(std::isinf(agent->remainingDistance()));
  engine.Step();
  EXPECT_FALSE(agent->pathPending());
  EXPECT_TRUE(agent->hasPath());
  // The straight line is sqrt(4 + 25), about 5.39 m. The tolerance leaves room for the first frame
  // of movement.
  EXPECT_NEAR(agent->remainingDistance(), Vector3::Distance({0, 0, -3}, {2, 0, 2}), 0.2f);
  agent->ResetPath();
  EXPECT_FALSE(agent->hasPath());
  EXPECT_EQ(agent->remainingDistance(), 0);
  // Without a path the destination reads as the agent's own position, not as the last goal.
  EXPECT_EQ(agent->destination(), agent->transform().position());
}

TEST_F(NavAgentTest, BrakesToRestAtTheStoppingDistance) {
  ASSERT_NE(Build({{{0, -0.5f, 0}, {20, 1, 20}}}), 0u);
  const Vector3 goal{0, 0, 6};
  for (const float stopping : {0.0f, 1.5f, 4.0f}) {
    NavMeshAgent* agent = MakeAgent("A", {0, 0, -6});
    agent->stoppingDistance = stopping;
    ASSERT_TRUE(agent->SetDestination(goal));
    float fastest = 0;
    StepUntil(
        [&] {
          fastest = std::max(fastest, agent->velocity().Magnitude());
          // Returning false runs the full 8 s. The 12 m trip takes about 4 s, so the checks below
          // see an agent that has long settled, and overshoot or creep would show.
          return false;
        },
        8);
    EXPECT_NEAR(Vector3::Distance(agent->transform().position(), goal), stopping, 0.05f) << stopping;
    // The remaining distance counts to the goal and not to the stopping point: with a stopping
    // distance of 4 the agent rests near z = 2 and still reports 4.
    EXPECT_NEAR(agent->remainingDistance(), stopping, 0.05f) << stopping;
    EXPECT_LT(agent->velocity().Magnitude(), 0.01f) << stopping;
    EXPECT_NEAR(fastest, agent->speed, 0.05f) << stopping;  // cruised at full speed before braking
    GameObject::Destroy(&agent->gameObject());
    engine.Step();
  }
}

TEST_F(NavAgentTest, StoppedAgentBrakesAndKeepsItsPath) {
  ASSERT_NE(Build({{{0, -0.5f, 0}, {20, 1, 20}}}), 0u);
  NavMeshAgent* agent = MakeAgent("A", {0, 0, -8});
  ASSERT_TRUE(agent->SetDestination({0, 0, 8}));
  // One second is enough to reach full speed, yet leaves most of the 16 m ahead, so the stop
  // happens in mid-route.
  engine.StepFrames(50);
  agent->SetStopped(true);
  engine.StepFrames(50);  // 3.5 m/s brakes at 8 m/s^2 within half a second
  const Vector3 held = agent->transform().position();
  engine.StepFrames(25);
  EXPECT_LT(Vector3::Distance(agent->transform().position(), held), 1e-3f);
  EXPECT_TRUE(agent->hasPath());
  agent->SetStopped(false);
  // No new SetDestination call is made: the agent has to resume the path it kept while stopped.
  EXPECT_LT(StepUntil([&] { return AtRest(*agent, {0, 0, 8}, 0.05f); }, 10), 10.0f);
}

TEST_F(NavAgentTest, TurnsTowardsItsMovementAtItsAngularSpeed) {
  ASSERT_NE(Build({{{0, -0.5f, 0}, {20, 1, 20}}}), 0u);
  NavMeshAgent* agent = MakeAgent("A", {0, 0, 0});
  agent->angularSpeed = 90;
  ASSERT_TRUE(agent->SetDestination({8, 0, 0}));  // to +x, while facing +z
  Quaternion previous = agent->transform().rotation();
  for (int i = 0; i < 25; ++i) {
    engine.Step();
    const Quaternion now = agent->transform().rotation();
    // At 90 degrees per second a frame may turn the agent by 1.8 degrees. These 25 frames cover at
    // most about 45 degrees, so the limit is checked while it is still turning.
    EXPECT_LE(Quaternion::Angle(previous, now), 90 * STEP + 0.01f);
    previous = now;
  }
  engine.StepFrames(50);
  // The quarter turn needs 50 frames at this rate and 75 have passed by now. A dot product of
  // 0.999 allows an error of about 2.6 degrees.
  EXPECT_GT(Vector3::Dot(agent->transform().forward(), Vector3::Right()), 0.999f);
  EXPECT_NEAR(agent->transform().up().y, 1, 1e-4f);  // stays upright
}

// ---- Links -----------------------------------------------------------------------------------------------

// A lower floor (y = 0, z < 5) at the foot of a 3 m wall, the upper floor (y = 3) beyond it, a ladder link
// between them.
struct LadderCase {
  const char* name;
  bool withLink;
  // Has no effect in a case without a link.
  bool bidirectional;
  Vector3 from, to;
  // Whether the agent is expected to come to rest at the goal before the time runs out.
  bool reaches;
};

TEST_F(NavAgentTest, CrossesALadderLinkUpAWallAtItsSpeed) {
  ASSERT_NE(Build({{{0, -0.5f, 0}, {10, 1, 10}}, {{0, 1.5f, 10}, {10, 3, 10}}}), 0u);
  const Vector3 lower{0, 0, -3}, upper{0, 3, 12};
  const LadderCase cases[] = {
      {"up a two-way link", true, true, lower, upper, true},
      {"down a two-way link", true, true, upper, lower, true},
      {"up a one-way link", true, false, lower, upper, true},
      {"up from the ladder's foot", true, true, {0, 0, 4.2f}, upper, true},
      {"against a one-way link", true, false, upper, lower, false},
      {"no link", false, true, lower, upper, false},
  };
  for (const LadderCase& c : cases) {
    GameObject* ladder = GameObject::Create("Ladder");
    ladder->transform().SetPosition({0, 0, 5});
    if (c.withLink) {
      auto* link = ladder->AddComponent<NavMeshLink>();
      // Link points are relative to the ladder's object at z = 5, so the ends lie at z = 4.4 and z
      // = 5.6. Each is 0.6 m from the wall's face, just beyond the agent radius of 0.5 m that the
      // walkable area keeps from walls and edges.
      link->startPoint = {0, 0, -0.6f};  // at the wall's foot
      link->endPoint = {0, 3, 0.6f};     // over its top edge
      link->bidirectional = c.bidirectional;
    }
    NavMeshAgent* agent = MakeAgent("Climber", c.from);
    // Succeeds in the unreachable cases too, because the target itself lies on the mesh. That no
    // route leads there shows up later as a Partial path.
    ASSERT_TRUE(agent->SetDestination(c.to)) << c.name;
    int stepsOnLink = 0;
    float lastY = agent->transform().position().y;
    bool monotonic = true;
    const float seconds = StepUntil(
        [&] {
          const float y = agent->transform().position().y;
          if (agent->isOnOffMeshLink()) {
            ++stepsOnLink;
            // Checks the direction of travel while on the link: the height may not drop on the way
            // up or rise on the way down. lastY is updated on the other frames as well, so the
            // first frame on the link is compared with the one just before it.
            monotonic = monotonic && (c.from.y < c.to.y ? y >= lastY : y <= lastY);
          }
          lastY = y;
          return AtRest(*agent, c.to, 0.05f);
        },
        12);
    EXPECT_EQ(std::isfinite(seconds), c.reaches)
        << c.name << " ends at z " << agent->transform().position().z;
    if (c.reaches) {
      // The link climbs ~3.3 m; crossing it at 3.5 m/s takes about a second, in small steps.
      EXPECT_GE(stepsOnLink, 40) << c.name;
      EXPECT_LE(stepsOnLink, 80) << c.name;
      EXPECT_TRUE(monotonic) << c.name;
      EXPECT_FALSE(agent->isOnOffMeshLink()) << c.name;
    } else {
      EXPECT_EQ(stepsOnLink, 0) << c.name;
      EXPECT_NEAR(agent->transform().position().y, c.from.y, 0.05f) << c.name;
      EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::Partial) << c.name;
    }
    // A ladder left behind would give the "no link" case a way up and the one-way case a way down.
    GameObject::Destroy(ladder);
    GameObject::Destroy(&agent->gameObject());
    engine.Step();
  }
}

// Eight agents of different speeds shuttle between the floors over three ladders, queueing at their feet
// and landing among each other, with destinations from a fixed-seed generator. However crowded, nobody is
// ever lifted faster than it walks: every climb is a crossing at the agent's own speed.
TEST_F(NavAgentTest, BusyLaddersNeverLiftAnAgentFasterThanItsSpeed) {
  ASSERT_NE(Build({{{0, -0.5f, 0}, {10, 1, 10}}, {{0, 1.5f, 10}, {10, 3, 10}}}), 0u);
  for (const float x : {-3.0f, 0.0f, 3.0f}) {
    // These objects are not moved from the origin, so the link points read as world coordinates.
    auto* link = GameObject::Create("Ladder")->AddComponent<NavMeshLink>();
    link->startPoint = {x, 0, 4.4f};
    link->endPoint = {x, 3, 5.6f};
  }
  uint32_t seed = 12345;
  const auto random = [&](float low, float high) {
    seed = seed * 1664525u + 1013904223u;  // Numerical Recipes' LCG: the same numbers everywhere
    // Dropping the low 8 bits leaves 24, which a float holds exactly. Dividing by 2^24 = 16777216
    // gives a fraction from 0 to just below 1. The unsigned multiplication wraps by definition, so
    // the sequence does not depend on the platform.
    return low + (high - low) * static_cast<float>(seed >> 8) / 16777216.0f;
  };
  std::vector<NavMeshAgent*> agents;
  std::vector<Vector3> last;
  std::vector<int> climbs;
  for (int i = 0; i < 8; ++i) {
    agents.push_back(MakeAgent("Climber", {-3.5f + static_cast<float>(i), 0, -4}));
    // Speeds run from 2.0 to 5.5 m/s, so faster agents catch up with slower ones at the ladders.
    agents.back()->speed = 2.0f + 0.5f * static_cast<float>(i);
    last.push_back(agents.back()->transform().position());
    climbs.push_back(0);
  }
  float worstLift = 0;
  for (int step = 0; step < 3000; ++step) {
    engine.Step();
    for (size_t k = 0; k < agents.size(); ++k) {
      NavMeshAgent& agent = *agents[k];
      const Vector3 now = agent.transform().position();
      // Height change in a frame as a share of what the agent may walk in that frame, for example
      // 0.04 m at 2 m/s. A straight climb gives 3 / 3.23, about 0.93, so a value above 1 means an
      // agent was lifted or dropped faster than its speed.
      worstLift = std::max(worstLift, std::fabs(now.y - last[k].y) / (agent.speed * STEP));
      // Must come before the continue below, or the next difference would span several frames and
      // look like a fast lift.
      last[k] = now;
      if (agent.pathPending() || agent.remainingDistance() > 0.3f) continue;
      const bool goUp = now.y < 1.5f;
      // An agent without a path also reports a remaining distance of 0 and gets here for its first
      // destination, which must not count. Trips down count the same as trips up.
      if (agent.hasPath()) ++climbs[k];
      // The braces evaluate their elements from left to right, so x is drawn before z with any
      // compiler and the run stays repeatable. The z range is 6 to 14 on the upper floor and -4 to
      // 4 on the lower, clear of the floor edges.
      ASSERT_TRUE(agent.SetDestination({random(-4, 4), goUp ? 3.0f : 0.0f, (goUp ? 10 : 0) + random(-4, 4)}));
    }
  }
  EXPECT_LE(worstLift, 1.0f);
  // Without a minimum of finished trips, the lift limit would also hold for agents that stand
  // still or are stuck in a queue.
  for (size_t k = 0; k < agents.size(); ++k)
    EXPECT_GE(climbs[k], 4) << "agent " << k;
}

TEST_F(NavAgentTest, LinkThatMissesTheMeshIsReportedAndUnused) {
  ASSERT_NE(Build({{{0, -0.5f, 0}, {10, 1, 10}}, {{0, 1.5f, 10}, {10, 3, 10}}}), 0u);
  auto* link = GameObject::Create("Ladder")->AddComponent<NavMeshLink>();
  link->startPoint = {0, 0, 4.4f};
  link->endPoint = {0, 6, 5.6f};  // three metres above the upper floor
  ASSERT_TRUE(nav->EnsureBuilt());
  EXPECT_FALSE(link->isConnected());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "does not reach the mesh")) << log.Dump();
  EXPECT_EQ(nav->Stats().links, 0);

  link->endPoint = {0, 3, 5.6f};
  // The link was already processed with its old end point, so it is told to take up the new one,
  // and EnsureBuilt then connects it.
  link->UpdateLink();
  ASSERT_TRUE(nav->EnsureBuilt());
  EXPECT_TRUE(link->isConnected());
  EXPECT_EQ(nav->Stats().links, 1);
  EXPECT_EQ(nav->Stats().bakes, 1);  // re-linking does not bake again
  ASSERT_EQ(NavMesh::DebugLines().links.size(), 1u);
}

// ---- Steering --------------------------------------------------------------------------------------------

TEST_F(NavAgentTest, TwoAgentsPassEachOtherWithoutOverlapping) {
  ASSERT_NE(Build({{{0, -0.5f, 0}, {4, 1, 26}}}), 0u);  // a corridor 3 m walkable across
  NavMeshAgent* north = MakeAgent("North", {0, 0, -10});
  NavMeshAgent* south = MakeAgent("South", {0, 0, 10});
  ASSERT_TRUE(north->SetDestination({0, 0, 10}));
  ASSERT_TRUE(south->SetDestination({0, 0, -10}));
  float closest = std::numeric_limits<float>::infinity();
  const float seconds = StepUntil(
      [&] {
        // Sampled in every frame, because the agents pass each other within a few frames and a
        // check at the end would miss the contact.
        closest = std::min(closest, Horizontal(north->transform().position(), south->transform().position()));
        return AtRest(*north, {0, 0, 10}, 0.1f) && AtRest(*south, {0, 0, -10}, 0.1f);
      },
      15);
  // The 20 m take about 6 s without hindrance, so the limit leaves room for the detour but not for
  // a standoff in the middle.
  EXPECT_LT(seconds, 10.0f);
  EXPECT_GE(closest, 0.9f);  // the two radii, less the little the crowd lets them touch
}

struct ObstacleCase {
  const char* name;
  bool enabled;
  Vector3 velocity;  // the obstacle's own motion
  // Clearances are measured between centres, so contact is at 1 + 0.5 = 1.5 m and the minimum of
  // 1.4 m tolerates a slight touch.
  float minimumClearance;
  // A value of 100 sets no real limit. The 0.3 of the disabled case demands a nearly straight walk
  // through the spot, which shows that the detours in the other cases come from the obstacle.
  float maximumClearance;
};

TEST_F(NavAgentTest, AgentSteersAroundAnObstacle) {
  ASSERT_NE(Build({{{0, -0.5f, 0}, {20, 1, 24}}}), 0u);
  const ObstacleCase cases[] = {
      {"standing in the way", true, {0, 0, 0}, 1.4f, 100},
      {"walking at the agent", true, {0, 0, -1}, 1.4f, 100},
      {"disabled", false, {0, 0, 0}, 0, 0.3f},
  };
  for (const ObstacleCase& c : cases) {
    GameObject* player = GameObject::Create("Player");
    player->transform().SetPosition({0, 0, 0});
    auto* obstacle = player->AddComponent<NavMeshObstacle>();
    obstacle->radius = 1.0f;
    obstacle->SetEnabled(c.enabled);
    NavMeshAgent* agent = MakeAgent("Runner", {0, 0, -9});
    const Vector3 goal{0, 0, 9};
    ASSERT_TRUE(agent->SetDestination(goal));
    float clearance = std::numeric_limits<float>::infinity();
    const float seconds = StepUntil(
        [&] {
          // Moves the obstacle after the step, by 2 cm a frame at 1 m/s, so the agent reacts to
          // the new position in the following step.
          player->transform().Translate(c.velocity * STEP);
          clearance =
              std::min(clearance, Horizontal(agent->transform().position(), player->transform().position()));
          return AtRest(*agent, goal, 0.1f);
        },
        15);
    EXPECT_LT(seconds, 15.0f) << c.name;
    EXPECT_GE(clearance, c.minimumClearance) << c.name;  // obstacle radius 1 + agent radius 0.5
    EXPECT_LE(clearance, c.maximumClearance) << c.name;
    GameObject::Destroy(player);
    GameObject::Destroy(&agent->gameObject());
    engine.Step();
  }
}

// ---- Enabling, moving, warping ---------------------------------------------------------------------------

TEST_F(NavAgentTest, DisabledAgentStaysAndReEnabledResumesWhereItsObjectStands) {
  ASSERT_NE(Build({{{0, -0.5f, 0}, {20, 1, 20}}}), 0u);
  NavMeshAgent* agent = MakeAgent("A", {0, 0, -8});
  ASSERT_TRUE(agent->SetDestination({0, 0, 8}));
  engine.StepFrames(30);
  agent->SetEnabled(false);
  // Disabling takes effect at once: the mesh placement, path and velocity are gone before the next
  // step.
  EXPECT_FALSE(agent->isOnNavMesh());
  EXPECT_FALSE(agent->hasPath());
  EXPECT_EQ(agent->velocity(), Vector3{});
  const Vector3 left = agent->transform().position();
  engine.StepFrames(30);
  EXPECT_EQ(agent->transform().position(), left);
  EXPECT_EQ(nav->Stats().agents, 0);

  // Knocked somewhere else while off (and a little above the floor).
  agent->transform().SetPosition({3, 0.6f, 2});
  agent->SetEnabled(true);
  EXPECT_TRUE(agent->isOnNavMesh());
  const Vector3 placed = agent->transform().position();
  EXPECT_NEAR(placed.x, 3, 1e-3f);
  EXPECT_NEAR(placed.z, 2, 1e-3f);
  EXPECT_NEAR(placed.y, 0, 0.02f);  // snapped onto the mesh
  EXPECT_FALSE(agent->hasPath());   // the old path is gone with the disable
  ASSERT_TRUE(agent->SetDestination({-3, 0, 6}));
  engine.Step();
  // One frame covers at most 0.07 m, so a larger distance would mean that the agent went back to
  // where it was disabled.
  EXPECT_LT(Horizontal(agent->transform().position(), placed), 0.1f);  // moves on from there
  EXPECT_LT(StepUntil([&] { return AtRest(*agent, {-3, 0, 6}, 0.05f); }, 10), 10.0f);
}

TEST_F(NavAgentTest, AgentOffTheMeshWaitsAndJoinsWhenItsObjectComesBack) {
  ASSERT_NE(Build({{{0, -0.5f, 0}, {10, 1, 10}}}), 0u);
  NavMeshAgent* agent = MakeAgent("A", {30, 0, 0});
  EXPECT_FALSE(agent->isOnNavMesh());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "not close enough to the mesh"));
  // The target is on the mesh, but the agent is not, and that alone makes the call fail.
  EXPECT_FALSE(agent->SetDestination({0, 0, 0}));
  engine.StepFrames(5);
  EXPECT_EQ(agent->transform().position(), (Vector3{30, 0, 0}));  // nothing writes it while off the mesh
  agent->transform().SetPosition({1, 0.3f, 1});
  // The agent finds the mesh again during a step, with no call on the agent itself.
  engine.Step();
  EXPECT_TRUE(agent->isOnNavMesh());
  EXPECT_TRUE(agent->SetDestination({-2, 0, -2}));
}

TEST_F(NavAgentTest, ObjectMovedFromOutsideCarriesOnFromItsNewSpot) {
  ASSERT_NE(Build({{{0, -0.5f, 0}, {20, 1, 20}}}), 0u);
  NavMeshAgent* agent = MakeAgent("A", {-6, 0, -6});
  const Vector3 goal{6, 0, 6};
  ASSERT_TRUE(agent->SetDestination(goal));
  engine.StepFrames(20);
  agent->transform().SetPosition({5, 0, -5});  // a scripted move, as a tween does
  engine.Step();
  // The step must start from the position set from outside and not write the agent's earlier one
  // back over it.
  EXPECT_LT(Horizontal(agent->transform().position(), {5, 0, -5}), 0.1f);
  EXPECT_TRUE(agent->hasPath());
  // From there the goal is 11 m away along x = 5..6: it arrives in about three seconds, not the eight the
  // old route would take.
  EXPECT_LT(StepUntil([&] { return AtRest(*agent, goal, 0.05f); }, 10), 4.5f);
}

TEST_F(NavAgentTest, WarpSnapsToTheMeshAndClearsThePath) {
  ASSERT_NE(Build({{{0, -0.5f, 0}, {20, 1, 20}}}), 0u);
  NavMeshAgent* agent = MakeAgent("A", {0, 0, 0});
  ASSERT_TRUE(agent->SetDestination({5, 0, 5}));
  engine.Step();
  EXPECT_TRUE(agent->Warp({-4, 1, 3}));
  EXPECT_NEAR(agent->transform().position().x, -4, 1e-3f);
  EXPECT_NEAR(agent->transform().position().y, 0, 0.02f);
  EXPECT_FALSE(agent->hasPath());
  // Movement in these frames would mean that the old path or leftover velocity had survived the
  // warp.
  engine.StepFrames(10);
  EXPECT_LT(Horizontal(agent->transform().position(), {-4, 0, 3}), 1e-3f);
  EXPECT_FALSE(agent->Warp({50, 0, 0}));  // no mesh there: stays
  EXPECT_LT(Horizontal(agent->transform().position(), {-4, 0, 3}), 1e-3f);
}

TEST_F(NavAgentTest, SetDestinationFailsWithoutMeshOrReachableTarget) {
  NavMeshAgent* agent = MakeAgent("A", {0, 0, 0});
  EXPECT_FALSE(agent->SetDestination({1, 0, 1}));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "no navigation mesh")) << log.Dump();

  ASSERT_NE(Build({{{0, -0.5f, 0}, {10, 1, 10}}}), 0u);
  EXPECT_FALSE(agent->SetDestination({0, 0, 40}));  // nowhere near the mesh
  EXPECT_FALSE(agent->pathPending());
  // Succeeds without a step since the build, so an agent made before there was a mesh has joined
  // it by the time this call needs it.
  ASSERT_TRUE(agent->SetDestination({2, 0, 2}));
  EXPECT_FALSE(agent->SetDestination({0, 0, 40}));  // refused: the old path stays
  EXPECT_NEAR(agent->destination().x, 2, 0.05f);

  agent->SetEnabled(false);
  // The same target was accepted above, so the refusal comes from the agent being disabled.
  EXPECT_FALSE(agent->SetDestination({2, 0, 2}));
  EXPECT_FALSE(agent->Warp({2, 0, 2}));
}

// ---- Rebuilding ------------------------------------------------------------------------------------------

TEST_F(NavAgentTest, AgentsCarryOnAcrossARebakeThatFreesTheOldMesh) {
  const uint64_t id = BuildThreeIslands();
  ASSERT_NE(id, 0u);
  NavMeshAgent* agent = MakeAgent("A", ThreeIslandLevel::START);
  ASSERT_TRUE(agent->SetDestination(ThreeIslandLevel::GOAL));
  // Two seconds put the agent in mid-route, so the rebuilds hit it while it is following a path.
  engine.StepFrames(100);
  // The baseline is taken with one finished mesh. The rebuilds use the same boxes, so equal bytes
  // afterwards mean that the replaced mesh was released; keeping both would raise the figure.
  const int64_t meshBytes = GetNavMemoryUsage().meshBytes;
  for (int rebuild = 0; rebuild < 3; ++rebuild) {
    std::vector<BoxShape> all = ThreeIslandLevel::Islands();
    for (const BoxShape& box : ThreeIslandLevel::Bridges())
      all.push_back(box);
    ASSERT_TRUE(nav->ReplaceSource(id, {GeometryOf(all), {}}));
    engine.StepFrames(20);
    EXPECT_TRUE(agent->isOnNavMesh()) << rebuild;
    // The destination is not set again, so the path has to be carried over to the new mesh or
    // searched anew there.
    EXPECT_TRUE(agent->hasPath()) << rebuild;
    EXPECT_EQ(GetNavMemoryUsage().meshBytes, meshBytes) << rebuild;
  }
  EXPECT_LT(StepUntil([&] { return AtRest(*agent, ThreeIslandLevel::GOAL, 0.05f); }, 20), 20.0f);
}

}  // namespace
}  // namespace sky::test
