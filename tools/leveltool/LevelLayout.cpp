/*
 * Turns a level description into positions for islands, bridges, elevators, props, spawn places
 * and podium blocks, or into a list of problems. Stages are laid out in order, because an island's
 * height and back edge follow from the climb and the ways up of the stage before it; the podium
 * closes the chain by the same rule. Items on a stage are mostly kept in the island's frame, while
 * the strips that test for collisions are in world space and are shared by the placing methods of
 * one stage. Problems do not stop the pass: they collect in the caller's list, and the finished
 * layout is dropped if any was added.
 */
#include "tools/leveltool/LevelLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Matrix4.h"
#include "engine/core/Quaternion.h"
#include "tools/leveltool/LevelConstants.h"

namespace sky::leveltool {
namespace {

// Yaw is in degrees: 0 looks along +z and positive values turn towards +x, so 90 gives +x.
sky::Vector3 Heading(float yaw) {
  return sky::Quaternion::Euler(0, yaw, 0) * sky::Vector3::Forward();
}

// The horizontal direction at right angles to Heading(yaw), on its right-hand side; at yaw 0 it is
// +x.
sky::Vector3 Across(float yaw) {
  return sky::Quaternion::Euler(0, yaw, 0) * sky::Vector3::Right();
}

// A rectangle on the ground laid along a heading: what a bridge (with its jetty and the room beside it)
// covers, seen from above.
struct Strip {
  sky::Vector3 start;  // centre of its near edge
  // Both directions must be horizontal unit vectors at right angles to each other, because the
  // overlap test multiplies them by length and halfWidth without normalizing.
  sky::Vector3 forward;
  sky::Vector3 right;
  float length = 0;
  // Measured to each side of the centre line, whereas length is the full extent from start.
  float halfWidth = 0;
};

// Separating axis test of two rectangles in the xz plane: they overlap unless one of their four edge
// directions separates their projections.
bool StripsOverlap(const Strip& a, const Strip& b) {
  auto project = [](const Strip& s, sky::Vector3 axis, float& min, float& max) {
    // `start` lies on the near edge, so the middle of the rectangle is half a length further on.
    sky::Vector3 centre = s.start + s.forward * (s.length * 0.5f);
    float c = sky::Vector3::Dot(centre, axis);
    // The rectangle's half extent along the axis: half its length and half its width, each
    // weighted by how far that side points along the axis. For an unturned strip and the z axis it
    // is simply length / 2.
    float r = std::fabs(sky::Vector3::Dot(s.forward, axis)) * s.length * 0.5f +
              std::fabs(sky::Vector3::Dot(s.right, axis)) * s.halfWidth;
    min = c - r;
    max = c + r;
  };
  for (sky::Vector3 axis : {a.forward, a.right, b.forward, b.right}) {
    // Heights play no part, so strips at different levels still collide if they cross when seen
    // from above.
    axis.y = 0;
    float aMin, aMax, bMin, bMax;
    project(a, axis, aMin, aMax);
    project(b, axis, bMin, bMax);
    // Touching does not count as overlapping: strips covering z 0 to 10 and z 10 to 20 give 10 <=
    // 10 and are reported as apart.
    if (aMax <= bMin || bMax <= aMin) return false;
  }
  return true;
}

// Something a character arrives by on the next island: a bridge's top edge or an elevator's top door.
struct Arrival {
  // The way up's line in the description, so that a bad landing is reported against the bridge or
  // elevator and not against the island it misses.
  int line = 0;
  sky::Vector3 top;  // world space, centre of the edge the upper ground begins at
  sky::Vector3 forward;
  float yaw = 0;
  float wallHeight = 0;  // a ladder's wall reaches this far down to the stage below
  const char* kind = "bridge";
};

// What a strip belongs to, for messages.
struct OwnedStrip {
  Strip strip;
  int line = 0;
  std::string label;  // "bridge 2", "the elevator"
};

// Holds the state of one layout pass. It keeps references to the description and the error list,
// so both must outlive it.
class Layouter {
 public:
  Layouter(const LevelDescription& level, std::vector<std::string>& errors)
      : level_(level), errors_(errors) {}

  LevelLayout Run() {
    LevelLayout out;
    out.name = level_.name;
    out.characters = level_.characters;
    out.opponentSpeed = level_.opponentSpeed;
    out.opponentAcceleration = level_.opponentAcceleration;
    // How many characters arrive on the stage being laid out: all of them on the first, then what
    // WaysOn() gives for the stage before.
    int inputs = level_.characters;
    float top = 0;
    // Half a depth behind zero, so adding half the depth again puts the first island's centre at z
    // = 0. From then on the edge comes from BackEdgeFor.
    float backEdge = -level_.stages.front().depth * 0.5f;
    for (size_t i = 0; i < level_.stages.size(); ++i) {
      const StageDescription& described = level_.stages[i];
      StageLayout& stage = out.stages.emplace_back();
      stage.name = "Stage" + std::to_string(i + 1);
      stage.inputs = inputs;
      // Palettes 0 and 1 alternate from stage to stage; the podium takes 2.
      stage.island = MakeIsland(described.line, {described.x, top, backEdge + described.depth * 0.5f},
                                described.width, described.depth, int(i % 2));
      if (i > 0) {
        // The ways up of the previous stage are complete here and this island's edges are known,
        // which both calls need. Landings must also be in the ground before PlaceMarkers counts
        // block cells on it.
        AddLandings(stage.island, ArrivalsFrom(out.stages[i - 1]), stage.name);
        LandTrampolines(out.stages[i - 1], stage.island);
      }
      // Strips belong to one stage. Those of the stage before reach LANDING_MIN_LENGTH past its
      // tops, so keeping them would set them against props near the back of this island.
      strips_.clear();
      // The order decides who gets the message when two things collide: the later one is reported
      // as running into the earlier one, so bridges have priority over props. PlaceMarkers comes
      // last because it counts cells on ground that the elevator, trampoline and slide steps have
      // added to.
      PlaceBridges(stage, described);
      bool last = i + 1 == level_.stages.size();
      PlaceElevators(stage, described, last);
      PlaceTrampolines(stage, described, last);
      PlaceSlides(stage, described);
      PlaceSpinners(stage, described);
      PlacePowerUps(stage, described);
      PlaceMarkers(stage, described, i == 0);
      inputs = described.WaysOn();
      top += described.climb;
      backEdge = BackEdgeFor(stage);
      // Must run before the next turn of the loop clears the strips, and after the back edge is
      // known, since that sets how long the walls are.
      CheckLadderWalls(stage, backEdge);
    }
    const PodiumDescription& podium = level_.podium;
    out.podium.island = MakeIsland(podium.line, {podium.x, top, backEdge + podium.depth * 0.5f}, podium.width,
                                   podium.depth, 2);
    AddLandings(out.podium.island, ArrivalsFrom(out.stages.back()), "the podium");
    PlacePodium(out.podium);
    out.water = level_.water;
    return out;
  }

 private:
  // Only records the problem. Callers decide whether to go on with the item or skip it, so one run
  // can report several mistakes.
  void Fail(int line, const std::string& message) {
    errors_.push_back(LineMessage(level_.file, line, message));
  }

  static IslandLayout MakeIsland(int line, sky::Vector3 origin, float width, float depth, int palette) {
    IslandLayout island;
    island.line = line;
    island.origin = origin;
    island.width = width;
    island.depth = depth;
    island.palette = palette;
    // The slab hangs below the origin, which puts its upper face at y = 0 of the island's frame;
    // everything that stands on the island relies on that.
    island.ground.push_back({.name = "Island",
                             .center = {0, -ISLAND_TOP_THICKNESS * 0.5f, 0},
                             .size = {width, ISLAND_TOP_THICKNESS, depth},
                             .look = BoxLook::ISLAND_TOP});
    island.ground.push_back(
        {.name = "Rock",
         .center = {0, -ISLAND_TOP_THICKNESS - ISLAND_SIDE_THICKNESS * 0.5f, 0},
         .size = {width - 2 * ISLAND_SIDE_INSET, ISLAND_SIDE_THICKNESS, depth - 2 * ISLAND_SIDE_INSET},
         .look = BoxLook::ISLAND_SIDE,
         .collider = false});
    return island;
  }

  // The island's back edge must clear every bridge, turned ones included: a turned bridge's top edge is
  // slanted, and its far corner reaches half its width × sin(yaw) past the centre of that edge. An
  // elevator's shaft stands in front of it too.
  static float BackEdgeFor(const StageLayout& stage) {
    // A start value far below any real z, so the first way up replaces it. The stage needs at
    // least one bridge or elevator for the result to mean anything.
    float edge = -1e9f;
    for (const BridgeLayout& bridge : stage.bridges) {
      // A straight bridge adds nothing here; one turned by 30 degrees adds 0.5 × BRIDGE_WIDTH / 2,
      // a quarter of its width. The sign of the turn does not matter.
      float reach = std::fabs(std::sin(bridge.yaw * sky::Mathf::DEG_TO_RAD)) * BRIDGE_WIDTH * 0.5f;
      edge = std::max(edge, bridge.worldTop.z + reach);
    }
    for (const ElevatorLayout& elevator : stage.elevators)
      edge = std::max(edge, elevator.worldExit.z);
    return edge;
  }

  // Brings bridges, ladders and elevators into one form so that AddLandings can treat them alike.
  // A wallHeight of 0 asks for a plain landing; an elevator keeps that default and a yaw of 0.
  static std::vector<Arrival> ArrivalsFrom(const StageLayout& stage) {
    std::vector<Arrival> arrivals;
    for (const BridgeLayout& bridge : stage.bridges)
      arrivals.push_back({.line = bridge.line,
                          .top = bridge.worldTop,
                          .forward = bridge.forward,
                          .yaw = bridge.yaw,
                          .wallHeight = bridge.ladder ? bridge.climb() : 0});
    for (const ElevatorLayout& elevator : stage.elevators)
      arrivals.push_back({.line = elevator.line,
                          .top = elevator.worldExit,
                          .forward = sky::Vector3::Forward(),
                          .kind = "elevator"});
    return arrivals;
  }

  // The far corner that lags behind lies at top.z + length × c - s × LANDING_WIDTH / 2. Setting
  // this equal to backEdge + LANDING_OVERLAP and solving for length gives the formula. A straight
  // arrival 2 short of the edge gets 2 + LANDING_OVERLAP. The yaw must stay under 90 degrees
  // either way, as the division by c needs a positive cosine.
  static float LandingLength(const Arrival& arrival, float backEdge) {
    float s = std::fabs(std::sin(arrival.yaw * sky::Mathf::DEG_TO_RAD));
    float c = std::cos(arrival.yaw * sky::Mathf::DEG_TO_RAD);
    // Far enough along the heading that even the jetty's nearer far corner lies LANDING_OVERLAP inside.
    float length = (backEdge + LANDING_OVERLAP - arrival.top.z + s * LANDING_WIDTH * 0.5f) / c;
    return std::max(length, LANDING_MIN_LENGTH);
  }

  // A ladder always gets its wall, even where the island's edge would do as the top.
  static bool NeedsLanding(const Arrival& arrival, float backEdge) {
    // The straight way up that set the back edge ends on it and needs nothing more. The tolerance
    // absorbs rounding, because AddLandings recomputes the edge from the island's centre and
    // depth.
    return std::fabs(arrival.yaw) > 1e-3f || arrival.top.z < backEdge - 1e-3f || arrival.wallHeight > 0;
  }

  // Joins each arrival to the island with a box where one is needed, then checks sideways that the
  // arrival meets the island. `what` names the island in the message.
  void AddLandings(IslandLayout& island, const std::vector<Arrival>& arriving, const std::string& what) {
    float backEdge = island.origin.z - island.depth * 0.5f;
    float halfWidth = island.width * 0.5f;
    int landings = 0, walls = 0;
    for (const Arrival& arrival : arriving) {
      sky::Vector3 landingEnd = arrival.top;
      if (NeedsLanding(arrival, backEdge)) {
        float length = LandingLength(arrival, backEdge);
        bool wall = arrival.wallHeight > 0;
        float height = wall ? arrival.wallHeight : ISLAND_TOP_THICKNESS;
        // Half the length forward and half the height down from the edge, so the box starts at the
        // arrival's edge with its upper face level with it. Subtracting the origin brings it into
        // the island's frame.
        sky::Vector3 centre = arrival.top + arrival.forward * (length * 0.5f) -
                              sky::Vector3{0, height * 0.5f, 0} - island.origin;
        island.ground.push_back(
            {.name = wall ? "LadderWall" + std::to_string(++walls) : "Landing" + std::to_string(++landings),
             .center = centre,
             .yaw = arrival.yaw,
             .size = {LANDING_WIDTH, height, length},
             .look = wall ? BoxLook::LADDER_WALL : BoxLook::LANDING});
        landingEnd = arrival.top + arrival.forward * length;
      }
      // Both ends of the landing's centre line must stay half a landing width inside the island's
      // sides. For an island 20 wide and a landing 2 wide, that is within 9 of the centre. Without
      // a landing both ends are the same point.
      float margin = LANDING_WIDTH * 0.5f;
      for (float x : {arrival.top.x, landingEnd.x}) {
        if (std::fabs(x - island.origin.x) > halfWidth - margin) {
          Fail(arrival.line, std::string("the top of this ") + arrival.kind + " (x = " + FormatMetres(x) +
                                 ") misses " + what + " (x from " +
                                 FormatMetres(island.origin.x - halfWidth + margin) + " to " +
                                 FormatMetres(island.origin.x + halfWidth - margin) + ")");
          // One message per arrival, even when both ends miss.
          break;
        }
      }
    }
  }

  // A strip must not run into what the stage already holds; false after reporting. `kind` names it in the
  // message, `label` in messages about what runs into it later.
  bool ClaimStrip(const Strip& strip, int line, const std::string& kind, const std::string& label) {
    for (const OwnedStrip& other : strips_) {
      if (StripsOverlap(strip, other.strip)) {
        Fail(line,
             "this " + kind + " runs into " + other.label + " (line " + std::to_string(other.line) + ")");
        return false;
      }
    }
    // A strip that collided is not added, so later items are not reported against something
    // already rejected.
    strips_.push_back({strip, line, label});
    return true;
  }

  // An unturned square around a point. Since a strip is measured from its near edge, the start
  // moves back by halfSize.
  static Strip Square(sky::Vector3 worldCentre, float halfSize) {
    return {.start = worldCentre - sky::Vector3{0, 0, halfSize},
            .forward = sky::Vector3::Forward(),
            .right = sky::Vector3::Right(),
            .length = 2 * halfSize,
            .halfWidth = halfSize};
  }

  // A ladder's wall reaches to the next island's back edge, which is known only once every way up of the
  // stage is placed: only then can it be checked against its neighbours.
  void CheckLadderWalls(const StageLayout& stage, float backEdge) {
    for (const BridgeLayout& bridge : stage.bridges) {
      if (!bridge.ladder) continue;
      // The yaw stays 0 and the wall's right is +x: the wall is treated as facing straight ahead.
      // LandingLength is what AddLandings uses too, so the strip tested here matches the wall
      // built later.
      Arrival arrival{.top = bridge.worldTop, .forward = bridge.forward, .wallHeight = bridge.climb()};
      Strip wall{.start = bridge.worldTop,
                 .forward = bridge.forward,
                 .right = sky::Vector3::Right(),
                 .length = LandingLength(arrival, backEdge),
                 .halfWidth = LANDING_WIDTH * 0.5f};
      for (const OwnedStrip& other : strips_) {
        // The ladder's own strip continues past its top and would overlap its wall, so entries
        // from the same line are skipped.
        if (other.line != bridge.line && StripsOverlap(wall, other.strip)) {
          Fail(bridge.line, "the wall of this ladder runs into " + other.label + " (line " +
                                std::to_string(other.line) + ")");
          break;
        }
      }
    }
  }

  // A paved pad under a prop: the game lays no block there.
  static void AddPad(IslandLayout& island, const std::string& name, sky::Vector3 centre, float halfSize) {
    // Only x and z of the centre are used. The pad's upper face ends up PATCH_RAISE above the
    // ground, whatever its thickness.
    island.ground.push_back({.name = name,
                             .center = {centre.x, PATCH_RAISE - PATCH_THICKNESS * 0.5f, centre.z},
                             .size = {2 * halfSize, PATCH_THICKNESS, 2 * halfSize},
                             .look = BoxLook::PATCH,
                             .notCollectible = true});
  }

  void PlaceElevators(StageLayout& stage, const StageDescription& described, bool last) {
    IslandLayout& island = stage.island;
    for (const PointDescription& d : described.elevators) {
      if (last) {
        Fail(d.line,
             "an elevator on the last stage would lift the player onto the podium; it leads to a stage");
        // Nothing is added to the stage, so the refused elevator has no say in where the podium's
        // back edge goes.
        continue;
      }
      ElevatorLayout& elevator = stage.elevators.emplace_back();
      elevator.line = d.line;
      elevator.rise = described.climb;
      elevator.position = {d.x, 0, island.depth * 0.5f - ELEVATOR_FRONT_INSET};
      // The exit is on the far side of the shaft, half a shaft beyond its centre, at the level of
      // the next island's ground.
      elevator.worldExit =
          island.origin + elevator.position + sky::Vector3{0, elevator.rise, ELEVATOR_HALF_SIZE};
      // The tested footprint is the shaft plus the START_BEHIND_FOOT of room in front of its
      // entrance, hence a centre moved back by half that room. Taking FOOT_MARGIN off the half
      // depth cancels the one Inside applies, so the shaft may come right up to the front edge;
      // sideways the margin still holds.
      if (!Inside(island, d.x, elevator.position.z - START_BEHIND_FOOT * 0.5f, ELEVATOR_HALF_SIZE,
                  ELEVATOR_HALF_SIZE + START_BEHIND_FOOT * 0.5f - FOOT_MARGIN))
        Fail(d.line, "the elevator is off the stage");
      sky::Vector3 world = island.origin + elevator.position;
      // Covers the waiting room behind the shaft, the shaft itself and the shortest landing beyond
      // its exit, in that order along +z.
      Strip strip{.start = world - sky::Vector3{0, 0, ELEVATOR_HALF_SIZE + START_BEHIND_FOOT},
                  .forward = sky::Vector3::Forward(),
                  .right = sky::Vector3::Right(),
                  .length = START_BEHIND_FOOT + 2 * ELEVATOR_HALF_SIZE + LANDING_MIN_LENGTH,
                  .halfWidth = ELEVATOR_HALF_SIZE + BRIDGE_CLEARANCE};
      ClaimStrip(strip, d.line, "elevator", "the elevator");
      AddPad(island, "ElevatorPad" + std::to_string(stage.elevators.size()), elevator.position,
             ELEVATOR_HALF_SIZE + BRIDGE_CLEARANCE);
    }
  }

  void PlaceTrampolines(StageLayout& stage, const StageDescription& described, bool last) {
    IslandLayout& island = stage.island;
    for (const PointDescription& d : described.trampolines) {
      if (last) {
        Fail(d.line,
             "a trampoline on the last stage would throw the player onto the podium; it leads to a stage");
        continue;
      }
      if (!Inside(island, d.x, d.z, TRAMPOLINE_HALF_SIZE, TRAMPOLINE_HALF_SIZE))
        Fail(d.line, "the trampoline is off the stage");
      // The landing point stays empty until Run has laid out the next island and calls
      // LandTrampolines. Refusing trampolines on the last stage ensures there is such an island.
      stage.trampolines.push_back({.line = d.line, .position = {d.x, 0, d.z}, .worldLand = {}});
      ClaimStrip(Square(island.origin + sky::Vector3{d.x, 0, d.z}, TRAMPOLINE_HALF_SIZE + BRIDGE_CLEARANCE),
                 d.line, "trampoline", "the trampoline");
      AddPad(island, "TrampolinePad" + std::to_string(stage.trampolines.size()), {d.x, 0, d.z},
             TRAMPOLINE_HALF_SIZE + BRIDGE_CLEARANCE);
    }
  }

  // Lands each trampoline's jump inside the next island, behind its arrivals' spawn row.
  void LandTrampolines(StageLayout& from, const IslandLayout& next) {
    float reach = next.width * 0.5f - TRAMPOLINE_HALF_SIZE - FOOT_MARGIN;
    for (TrampolineLayout& trampoline : from.trampolines) {
      sky::Vector3 world = from.island.origin + trampoline.position;
      // The jump keeps its x where it can and is moved sideways only as far as the next island
      // requires. With that island centred at x = 10 and a reach of 4, a trampoline at x = 3 lands
      // at 6.
      float x = std::clamp(world.x, next.origin.x - reach, next.origin.x + reach);
      trampoline.worldLand = {x, next.origin.y,
                              next.origin.z - next.depth * 0.5f + TRAMPOLINE_LANDING_FROM_BACK};
    }
  }

  // A slide: steps up from behind to a deck, the chute from the deck's front edge down to a paved run-out.
  void PlaceSlides(StageLayout& stage, const StageDescription& described) {
    IslandLayout& island = stage.island;
    // Counts the rises up to the deck. The deck itself is the last one, so steps - 1 separate step
    // boxes are built.
    const int steps = int(std::lround(SLIDE_DECK_HEIGHT / RISE));
    const float half = SLIDE_DECK_SIZE * 0.5f;
    for (const PointDescription& d : described.slides) {
      const int number = int(stage.slides.size()) + 1;
      const std::string name = "Slide" + std::to_string(number);
      // With 4 rises there are 3 steps, and the back lies 3 × RUN behind the deck's rear edge. The
      // front is where the run-out ends.
      const float back = d.z - half - float(steps - 1) * RUN;
      const float front = d.z + half + SLIDE_RUN;
      if (!Inside(island, d.x, (back + front) * 0.5f, half, (front - back) * 0.5f))
        Fail(d.line, "the slide (its steps, deck and chute) reaches off the stage");
      stage.slides.push_back({.line = d.line, .deck = {d.x, 0, d.z}});
      Strip strip{.start = island.origin + sky::Vector3{d.x, 0, back},
                  .forward = sky::Vector3::Forward(),
                  .right = sky::Vector3::Right(),
                  .length = front - back,
                  .halfWidth = half + BRIDGE_CLEARANCE};
      ClaimStrip(strip, d.line, "slide", "the slide");
      island.ground.push_back({.name = name + "Deck",
                               .center = {d.x, SLIDE_DECK_HEIGHT * 0.5f, d.z},
                               .size = {SLIDE_DECK_SIZE, SLIDE_DECK_HEIGHT, SLIDE_DECK_SIZE},
                               .look = BoxLook::SLIDE_DECK,
                               .notCollectible = true});
      for (int k = 1; k < steps; ++k) {
        float height = float(k) * RISE;
        // Every step is a solid block from the ground up to its own height. With 4 rises, step 1
        // is centred 2.5 × RUN behind the deck and step 3 only 0.5 × RUN, so the steps meet each
        // other and the deck without gaps.
        island.ground.push_back({.name = name + "Step" + std::to_string(k),
                                 .center = {d.x, height * 0.5f, d.z - half - (float(steps - k) - 0.5f) * RUN},
                                 .size = {SLIDE_STEP_WIDTH, height, RUN},
                                 .look = BoxLook::SLIDE_DECK,
                                 .notCollectible = true});
      }
      island.ground.push_back(
          {.name = name + "Runout",
           .center = {d.x, PATCH_RAISE - PATCH_THICKNESS * 0.5f, d.z + half + SLIDE_RUN * 0.5f},
           .size = {SLIDE_RUNOUT_WIDTH, PATCH_THICKNESS, SLIDE_RUN},
           .look = BoxLook::PATCH,
           .notCollectible = true});
    }
  }

  // Spinners turn in the air beside the island, clear of everyone's way.
  void PlaceSpinners(StageLayout& stage, const StageDescription& described) {
    const IslandLayout& island = stage.island;
    // Half the island, then the spinner's own reach, then a gap. Spinners claim no strip, so this
    // distance is what keeps them away from the stage's items.
    float outX = island.width * 0.5f + SPINNER_REACH + SPINNER_CLEARANCE;
    for (const SpinnerDescription& d : described.spinners) {
      if (std::fabs(d.x) < outX)
        Fail(d.line, "the spinner must turn beside the island (|x| at least " + FormatMetres(outX) + ")");
      stage.spinners.push_back({.line = d.line, .position = {d.x, d.y, d.z}, .period = d.period});
    }
  }

  // A power-up stands on the island, clear of every bridge and prop, and out of the dummy's reach.
  void PlacePowerUps(StageLayout& stage, const StageDescription& described) {
    const IslandLayout& island = stage.island;
    for (const PowerUpDescription& d : described.powerUps) {
      // Each failed test skips the power-up, so it gives one message and claims no strip.
      if (!Inside(island, d.x, d.z, POWER_UP_HALF_SIZE, POWER_UP_HALF_SIZE)) {
        Fail(d.line, "the power-up is off the stage");
        continue;
      }
      // Uses the description's dummy because stage.dummy is not set until PlaceMarkers runs. Both
      // positions are in the island's frame, so no conversion is needed.
      if (described.dummy &&
          std::hypot(d.x - described.dummy->x, d.z - described.dummy->z) < POWER_UP_DUMMY_CLEARANCE) {
        Fail(d.line, "the power-up is within " + FormatMetres(POWER_UP_DUMMY_CLEARANCE) +
                         " of the dummy (line " + std::to_string(described.dummy->line) + ")");
        continue;
      }
      // The square has no clearance of its own; the strips of bridges and other props already
      // include BRIDGE_CLEARANCE. Two power-ups may therefore stand edge to edge.
      if (!ClaimStrip(Square(island.origin + sky::Vector3{d.x, 0, d.z}, POWER_UP_HALF_SIZE), d.line,
                      "power-up", "the power-up"))
        continue;
      stage.powerUps.push_back(
          {.line = d.line, .position = {d.x, 0, d.z}, .kind = d.kind, .bonusCount = d.bonusCount});
    }
  }

  void PlaceBridges(StageLayout& stage, const StageDescription& described) {
    const IslandLayout& island = stage.island;
    float halfWidth = island.width * 0.5f - FOOT_MARGIN;
    for (const BridgeDescription& d : described.bridges) {
      BridgeLayout& bridge = stage.bridges.emplace_back();
      bridge.line = d.line;
      bridge.number = int(stage.bridges.size());
      bridge.turn = d.turn;
      bridge.yaw = d.turn == BridgeTurn::RIGHT ? d.angle : d.turn == BridgeTurn::LEFT ? -d.angle : 0;
      // Rounded and not cut off, so that a quotient such as 4.9999 still gives 5 pieces.
      bridge.pieces = int(std::lround(described.climb / RISE));
      bridge.canReturn = d.canReturn;
      bridge.nonPlayersCanPass = d.nonPlayersCanPass;
      bridge.ladder = d.ladder;
      bridge.foot = {d.x, 0, island.depth * 0.5f - BRIDGE_FOOT_INSET};
      bridge.forward = Heading(bridge.yaw);
      bridge.worldFoot = island.origin + bridge.foot;
      // length() and climb() read `pieces` and `ladder`, which must be set before this point.
      bridge.worldTop =
          bridge.worldFoot + bridge.forward * bridge.length() + sky::Vector3{0, bridge.climb(), 0};

      // The foot, its width and the Start marker behind it all stand on the stage.
      sky::Vector3 right = Across(bridge.yaw);
      // Behind the foot against the heading, so a turn moves it sideways: a bridge turned 30
      // degrees to the right has its Start half of START_BEHIND_FOOT to the left of its foot.
      sky::Vector3 start = bridge.foot - bridge.forward * START_BEHIND_FOOT;
      bool onStage = true;
      for (sky::Vector3 p :
           {bridge.foot + right * (BRIDGE_WIDTH * 0.5f), bridge.foot - right * (BRIDGE_WIDTH * 0.5f), start})
        if (std::fabs(p.x) > halfWidth) onStage = false;
      if (!onStage)
        Fail(d.line, "the foot of this bridge is off the stage (its foot must stay within x = " +
                         FormatMetres(-halfWidth + BRIDGE_WIDTH * 0.5f) + " .. " +
                         FormatMetres(halfWidth - BRIDGE_WIDTH * 0.5f) + ")");

      // What the bridge covers: from its Start to past the top, where a jetty may follow.
      Strip strip;
      strip.start = bridge.worldFoot - bridge.forward * START_BEHIND_FOOT;
      strip.forward = bridge.forward;
      strip.right = right;
      strip.length = START_BEHIND_FOOT + bridge.length() + LANDING_MIN_LENGTH;
      // Both neighbours are widened this way, so parallel bridges end up at least 2 ×
      // BRIDGE_CLEARANCE apart.
      strip.halfWidth = BRIDGE_WIDTH * 0.5f + BRIDGE_CLEARANCE;
      ClaimStrip(strip, d.line, "bridge", "bridge " + std::to_string(bridge.number));
    }
  }

  // Takes the centre and half sizes of an unturned footprint in the island's frame and keeps it
  // FOOT_MARGIN from all four edges. Half sizes of 0 test a single point.
  bool Inside(const IslandLayout& island, float x, float z, float halfWidth, float halfDepth) const {
    return std::fabs(x) + halfWidth <= island.width * 0.5f - FOOT_MARGIN &&
           std::fabs(z) + halfDepth <= island.depth * 0.5f - FOOT_MARGIN;
  }

  void PlaceMarkers(StageLayout& stage, const StageDescription& described, bool first) {
    IslandLayout& island = stage.island;
    float halfWidth = island.width * 0.5f, halfDepth = island.depth * 0.5f;

    stage.grid.minX = -halfWidth + GRID_SIDE_MARGIN;
    stage.grid.maxX = halfWidth - GRID_SIDE_MARGIN;
    stage.grid.minZ = -halfDepth + (first ? GRID_BACK_MARGIN_FIRST : GRID_BACK_MARGIN);
    // Blocks end GRID_FRONT_MARGIN before the line on which the bridge feet stand.
    stage.grid.maxZ = halfDepth - BRIDGE_FOOT_INSET - GRID_FRONT_MARGIN;
    stage.grid.y = SPAWN_AREA_HEIGHT;

    // Spawn (and revive) places: a row near the back edge, one per character the stage takes.
    float rowWidth = float(stage.inputs - 1) * SPAWN_SPACING;
    if (rowWidth > island.width - 2 * GRID_SIDE_MARGIN)
      Fail(described.line, "the stage is too narrow for a row of " + std::to_string(stage.inputs) +
                               " spawn places (it needs a width of " +
                               FormatMetres(rowWidth + 2 * GRID_SIDE_MARGIN) + ")");
    for (int j = 0; j < stage.inputs; ++j)
      stage.spawnPlaces.push_back(
          {float(j) * SPAWN_SPACING - rowWidth * 0.5f, 0, -halfDepth + SPAWN_ROW_FROM_BACK});

    if (described.dummy) {
      const PointDescription& d = *described.dummy;
      if (!Inside(island, d.x, d.z, 0, 0)) Fail(d.line, "the dummy is off the stage");
      stage.dummy = sky::Vector3{d.x, 0, d.z};
    }
    for (const PointDescription& d : described.decorations) {
      if (!Inside(island, d.x, d.z, 0, 0)) Fail(d.line, "the decoration is off the stage");
      stage.decorations.push_back({d.x, 0, d.z});
    }
    int patches = 0;
    for (const AreaDescription& d : described.notCollectible) {
      if (!Inside(island, d.x, d.z, d.width * 0.5f, d.depth * 0.5f))
        Fail(d.line, "the not-collectible patch reaches off the stage");
      island.ground.push_back({.name = "Patch" + std::to_string(++patches),
                               .center = {d.x, PATCH_RAISE - PATCH_THICKNESS * 0.5f, d.z},
                               .size = {d.width, PATCH_THICKNESS, d.depth},
                               .look = BoxLook::PATCH,
                               .notCollectible = true});
    }

    // A copy moved into world space for the count; the stage's own decorations and dummy stay in
    // its frame.
    std::vector<sky::Vector3> keepClear = stage.decorations;
    if (stage.dummy) keepClear.push_back(*stage.dummy);
    for (sky::Vector3& p : keepClear)
      p += island.origin;
    // WorldGround returns world boxes, so the grid is shifted to match. Only this copy moves, as
    // stage.grid is kept in the stage's frame.
    BlockGrid world = stage.grid;
    world.minX += island.origin.x;
    world.maxX += island.origin.x;
    world.minZ += island.origin.z;
    world.maxZ += island.origin.z;
    world.y += island.origin.y;
    // Needs the complete ground: landings, pads, slides and the patches just added all have to be
    // in the island by now.
    stage.blockCells = CountBlockCells(world, island.WorldGround(), keepClear);
    int needed = stage.inputs * BLOCKS_PER_INPUT;
    if (stage.blockCells < needed)
      Fail(described.line, stage.name + " has ground for " + std::to_string(stage.blockCells) +
                               " blocks; its " + std::to_string(stage.inputs) + " characters need at least " +
                               std::to_string(needed));
  }

  void PlacePodium(PodiumLayout& podium) {
    const IslandLayout& island = podium.island;
    static constexpr const char* NAMES[3] = {"First", "Second", "Third"};
    static constexpr BoxLook LOOKS[3] = {BoxLook::PODIUM_FIRST, BoxLook::PODIUM_SECOND,
                                         BoxLook::PODIUM_THIRD};
    // Seen from behind the arriving characters: second place on the left, third on the right.
    static constexpr float SIDES[3] = {0, -1, 1};
    for (int rank = 0; rank < 3; ++rank) {
      float height = PODIUM_HEIGHTS[rank];
      float x = SIDES[rank] * PODIUM_BLOCK_SPACING;
      // Half the height up, so the block rests on the ground; the matching place is at full
      // height, on top of it.
      podium.blocks.push_back({.name = NAMES[rank],
                               .center = {x, height * 0.5f, PODIUM_BLOCKS_Z},
                               .size = {PODIUM_BLOCK_SIZE, height, PODIUM_BLOCK_SIZE},
                               .look = LOOKS[rank]});
      podium.places.push_back({x, height, PODIUM_BLOCKS_Z});
    }
    // The outer blocks end at PODIUM_BLOCK_SPACING + PODIUM_BLOCK_SIZE / 2, so the emitters stand
    // half a block beyond them.
    float confettiX = PODIUM_BLOCK_SPACING + PODIUM_BLOCK_SIZE;
    podium.confetti = {{-confettiX, 0, PODIUM_BLOCKS_Z}, {confettiX, 0, PODIUM_BLOCKS_Z}};
    // Distances from the island's centre to the outermost thing plus a margin. The island is
    // centred on its origin, so the size it needs is twice these.
    float reachX = confettiX + FOOT_MARGIN, reachZ = PODIUM_BLOCKS_Z + PODIUM_BLOCK_SIZE * 0.5f + FOOT_MARGIN;
    if (reachX > island.width * 0.5f || reachZ > island.depth * 0.5f)
      Fail(island.line, "the podium is too small for its blocks (it needs " + FormatMetres(2 * reachX) +
                            " × " + FormatMetres(2 * reachZ) + ")");
  }

  const LevelDescription& level_;
  std::vector<std::string>& errors_;
  std::vector<OwnedStrip> strips_;  // what the stage being laid out already holds
};

}  // namespace

float BridgeLayout::climb() const {
  return float(pieces) * RISE;
}

// A ladder's length is the fixed distance to its wall however many pieces it climbs; a bridge of 5
// pieces covers 5 × RUN.
float BridgeLayout::length() const {
  return ladder ? LADDER_WALL_Z : float(pieces) * RUN;
}

std::vector<GroundBox> IslandLayout::WorldGround() const {
  std::vector<GroundBox> boxes;
  for (const BoxPart& part : ground) {
    // Parts that are only drawn, such as the rock, are left out so that they do not count as
    // ground.
    if (!part.collider) continue;
    GroundBox box;
    // The matrix puts the box's middle in place and turns it there, which is why the box's own
    // centre is zero. The scale stays 1 because the extent is carried by `size`.
    box.toWorld = sky::Matrix4::TRS(origin + part.center, sky::Quaternion::Euler(0, part.yaw, 0),
                                    sky::Vector3{1, 1, 1});
    box.center = {0, 0, 0};
    box.size = part.size;
    box.notCollectible = part.notCollectible;
    boxes.push_back(box);
  }
  return boxes;
}

std::optional<LevelLayout> LayOutLevel(const LevelDescription& level, std::vector<std::string>& errors) {
  // The list may already hold messages from the caller. Comparing with this count makes only new
  // ones reject the layout.
  size_t errorsBefore = errors.size();
  // Run reads the first and last stage without checking, so an empty level has to be turned away
  // here.
  if (level.stages.empty()) {
    errors.push_back(LineMessage(level.file, 0, "there is no stage"));
    return std::nullopt;
  }
  LevelLayout layout = Layouter(level, errors).Run();
  if (errors.size() != errorsBefore) return std::nullopt;
  return layout;
}

}  // namespace sky::leveltool
