#include "tools/leveltool/LevelTemplateWriter.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "tools/leveltool/JsonFormat.h"
#include "tools/leveltool/LevelConstants.h"

namespace sky::leveltool {
namespace {

using Json = nlohmann::ordered_json;

// The gate template's parts the bridge paints in the completing colour, and its doors.
constexpr const char* GATE_PAINTED_PARTS[] = {"PostLeft", "PostRight", "TopBar"};
// The door names serve both as path ends in the bridge component and as override keys on the gate,
// so they have to match the child names in the gate template.
constexpr const char* GATE_DOOR_LEFT = "DoorLeft";
constexpr const char* GATE_DOOR_RIGHT = "DoorRight";

// Four decimals are far finer than anything a character can feel, and keep float noise out of the file;
// whole numbers are written as integers.
Json Number(float value) {
  // Widening to double before rounding lets the shortest decimal come out: 0.3f is about
  // 0.300000012, scales to 3000.0001, rounds to 3000 and is written as 0.3.
  double rounded = std::round(double(value) * 10000.0) / 10000.0;
  // Catches negative zero as well: -0.00002 rounds to -0.0, which compares equal to 0 and is
  // written as a plain 0.
  if (rounded == 0) return 0;
  // The limit keeps the cast far inside the range of int64_t; larger whole numbers stay floating
  // point.
  if (rounded == std::floor(rounded) && std::fabs(rounded) < 1e9) return int64_t(rounded);
  return rounded;
}

Json Vec(sky::Vector3 v) {
  return Json::array({Number(v.x), Number(v.y), Number(v.z)});
}

Json Yaw(float degrees) {
  return Json::array({0, Number(degrees), 0});
}

Json Object(const std::string& name) {
  Json object = Json::object();
  object["name"] = name;
  return object;
}

Json Marker(const std::string& name, sky::Vector3 position) {
  Json object = Object(name);
  object["position"] = Vec(position);
  return object;
}

Json LitMaterial(const char* color) {
  return Json{{"shader", "Lit"}, {"colors", Json{{"_Color", color}}}};
}

struct Palette {
  const char* top;
  const char* side;
};

// Grass and sand take turns from stage to stage; the podium stands on warm sandstone, which reads against
// the blue-grey skyline and the pale sky (the validator checks every team colour against all of them).
constexpr Palette PALETTES[] = {{"#A3CF86", "#5F8A46"}, {"#F2D58E", "#B8946E"}, {"#E0C9A6", "#B89C78"}};
constexpr const char* PATCH_COLOR = "#CDBFA8";
constexpr const char* SLIDE_DECK_COLOR = "#C9A27E";
constexpr const char* PODIUM_COLORS[] = {"#FFC83D", "#4FC3F7", "#FF7A59"};

// Only the ground looks depend on `palette`, which indexes PALETTES directly and so must be 0, 1
// or 2. Patches, slide decks and podium blocks have the same colour on every island.
const char* ColorOf(BoxLook look, int palette) {
  switch (look) {
    case BoxLook::ISLAND_TOP:
    case BoxLook::LANDING:
      return PALETTES[palette].top;
    case BoxLook::ISLAND_SIDE:
    case BoxLook::LADDER_WALL:
      return PALETTES[palette].side;
    case BoxLook::SLIDE_DECK:
      return SLIDE_DECK_COLOR;
    case BoxLook::PATCH:
      return PATCH_COLOR;
    case BoxLook::PODIUM_FIRST:
      return PODIUM_COLORS[0];
    case BoxLook::PODIUM_SECOND:
      return PODIUM_COLORS[1];
    case BoxLook::PODIUM_THIRD:
      return PODIUM_COLORS[2];
  }
  // Every BoxLook returns above, so this is left for a value outside the enum.
  return PALETTES[0].top;
}

// Writes one box as an object in its island's frame. The rotation is left out at yaw 0 and each
// component appears only when the part asks for it, except the renderer, which every part gets.
Json Box(const BoxPart& part, int palette) {
  Json object = Object(part.name);
  object["layer"] = LAYER_GROUND;
  object["position"] = Vec(part.center);
  if (part.yaw != 0) object["rotation"] = Yaw(part.yaw);
  Json components = Json::array();
  // Collider and mesh take the same size, so characters stand on what is drawn. A part without a
  // collider is only drawn.
  if (part.collider) components.push_back(Json{{"type", "BoxCollider"}, {"size", Vec(part.size)}});
  if (part.notCollectible) components.push_back(Json{{"type", "NotCollectiblePlace"}});
  bool podiumBlock = part.look == BoxLook::PODIUM_FIRST || part.look == BoxLook::PODIUM_SECOND ||
                     part.look == BoxLook::PODIUM_THIRD;
  // The rounding is in the mesh alone; the collider of a podium block keeps its square edges.
  Json mesh = podiumBlock ? Json{{"primitive", "RoundedBox"}, {"size", Vec(part.size)}, {"radius", 0.1}}
                          : Json{{"primitive", "Box"}, {"size", Vec(part.size)}};
  components.push_back(
      Json{{"type", "MeshRenderer"}, {"mesh", mesh}, {"material", LitMaterial(ColorOf(part.look, palette))}});
  object["components"] = components;
  return object;
}

// The group has no position of its own, so its boxes keep their island-frame centres under the
// stage or podium that holds it.
Json Ground(const IslandLayout& island) {
  Json ground = Object("Ground");
  ground["layer"] = LAYER_GROUND;
  Json children = Json::array();
  for (const BoxPart& part : island.ground)
    children.push_back(Box(part, island.palette));
  ground["children"] = children;
  return ground;
}

const char* DirectionName(BridgeTurn turn) {
  switch (turn) {
    case BridgeTurn::LEFT:
      return "LEFT";
    case BridgeTurn::RIGHT:
      return "RIGHT";
    case BridgeTurn::FORWARD:
      return "FORWARD";
  }
  return "FORWARD";
}

// Each inner pair starts with a string, so nlohmann::json reads the braces as an object rather
// than an array. The centre is in the frame of the object that carries the component.
Json TriggerBox(sky::Vector3 center, sky::Vector3 size) {
  return {{"type", "BoxCollider"}, {"isTrigger", true}, {"center", Vec(center)}, {"size", Vec(size)}};
}

// The object has no position, so both end points are in the frame of its parent, the bridge.
Json Link(const std::string& name, sky::Vector3 from, sky::Vector3 to) {
  Json object = Object(name);
  object["components"] =
      Json::array({Json{{"type", "NavMeshLink"}, {"startPoint", Vec(from)}, {"endPoint", Vec(to)}}});
  return object;
}

Json Box(sky::Vector3 size);

// A bridge's pieces start hidden, so nothing would show where it goes before anyone builds it: its lane,
// drawn only (no collider, so it neither blocks nor shapes the navigation mesh), marks the way. A painted
// strip leads to the foot, and a rail on each side runs from the foot to the top.
Json LaneBox(const std::string& name, const char* material, sky::Vector3 center, sky::Vector3 size,
             float pitch) {
  Json object = Object(name);
  object["position"] = Vec(center);
  if (pitch != 0) object["rotation"] = Json::array({Number(pitch), 0, 0});
  object["components"] =
      Json::array({Json{{"type", "MeshRenderer"}, {"mesh", Box(size)}, {"material", material}}});
  return object;
}

Json Lane(const BridgeLayout& bridge) {
  const float climb = bridge.climb(), length = bridge.length();
  const float railX = BRIDGE_WIDTH * 0.5f + LANE_RAIL_SIZE * 0.5f;
  Json children =
      Json::array({LaneBox("Mark", LANE_MARK_MATERIAL, {0, LANE_MARK_RAISE, -LANE_MARK_LENGTH * 0.5f},
                           {BRIDGE_WIDTH, LANE_MARK_THICKNESS, LANE_MARK_LENGTH}, 0)});
  for (const auto& [name, x] : {std::pair{"RailLeft", -railX}, std::pair{"RailRight", railX}}) {
    if (bridge.ladder) {
      // The rungs go straight up: so do the rails, from the ground to the top of the wall.
      children.push_back(LaneBox(name, LANE_RAIL_MATERIAL, {x, climb * 0.5f, 0},
                                 {LANE_RAIL_SIZE, climb, LANE_RAIL_SIZE}, 0));
    } else {
      // Along the steps' front edges, LANE_RAIL_HEIGHT above them; a negative pitch turns +z upwards.
      const float slope = std::sqrt(climb * climb + length * length);
      const float pitch = -std::atan2(climb, length) * 180.0f / std::numbers::pi_v<float>;
      children.push_back(LaneBox(name, LANE_RAIL_MATERIAL,
                                 {x, climb * 0.5f + LANE_RAIL_HEIGHT, length * 0.5f},
                                 {LANE_RAIL_SIZE, LANE_RAIL_SIZE, slope}, pitch));
    }
  }
  Json lane = Object("Lane");
  lane["children"] = children;
  return lane;
}

Json Bridge(const BridgeLayout& bridge, const std::string& stagePath) {
  const std::string name = "Bridge" + std::to_string(bridge.number);
  const std::string path = stagePath + "/" + name;
  const float climb = bridge.climb(), length = bridge.length();
  const bool ladder = bridge.ladder;

  Json paintedParts = Json::array();
  for (const char* part : GATE_PAINTED_PARTS)
    paintedParts.push_back(path + "/Gate/" + part);
  Json craftable = {{"type", "CraftableBridge"},
                    {"piecesParent", path + "/Pieces"},
                    {"pieceTemplate", PIECE_TEMPLATE},
                    {"direction", DirectionName(bridge.turn)},
                    {"start", path + "/Start"},
                    {"end", path + "/End"},
                    {"endGateDoorLeft", path + "/Gate/" + GATE_DOOR_LEFT},
                    {"endGateDoorRight", path + "/Gate/" + GATE_DOOR_RIGHT},
                    {"coloredMeshes", paintedParts},
                    {"stageChangeCount", 1},
                    {"nonPlayersCanPass", bridge.nonPlayersCanPass},
                    {"canReturn", bridge.canReturn}};
  Json components = Json::array({craftable});
  if (ladder) {
    components[0]["startLink"] = path + "/ClimbLink";
    components[0]["endLink"] = path + "/EndLink";
    // The climber passes the gate over its head, the opponents on top of the wall (their link lands there).
    components.push_back(TriggerBox(
        {0, climb + LADDER_CLIMBER_GATE_ABOVE_TOP + GATE_TRIGGER_HEIGHT * 0.5f, LADDER_CLIMBER_GATE_Z},
        {BRIDGE_WIDTH, GATE_TRIGGER_HEIGHT, LADDER_CLIMBER_GATE_DEPTH}));
    components.push_back(TriggerBox({0, climb + GATE_TRIGGER_HEIGHT * 0.5f, LADDER_ARRIVAL_GATE_Z},
                                    {BRIDGE_WIDTH, GATE_TRIGGER_HEIGHT, LADDER_ARRIVAL_GATE_DEPTH}));
  } else {
    // Touching this passes the gate: it stands in the gateway, just past the last step.
    components.push_back(
        TriggerBox({0, climb + GATE_TRIGGER_HEIGHT * 0.5f, length + GATE_TRIGGER_DEPTH * 0.5f},
                   {BRIDGE_WIDTH, GATE_TRIGGER_HEIGHT, GATE_TRIGGER_DEPTH}));
  }

  Json pieces = Object("Pieces");
  Json pieceEntries = Json::array();
  for (int j = 0; j < bridge.pieces; ++j) {
    Json piece = Json::object();
    piece["template"] = PIECE_TEMPLATE;
    piece["name"] = "Piece" + std::to_string(j + 1);
    piece["position"] = Vec({0, float(j) * RISE, ladder ? 0 : float(j) * RUN});
    pieceEntries.push_back(piece);
  }
  pieces["children"] = pieceEntries;

  Json gate = Json::object();
  gate["template"] = GATE_TEMPLATE;
  gate["name"] = "Gate";
  gate["position"] = Vec({0, climb, ladder ? LADDER_GATE_Z : length});
  if (bridge.canReturn) {
    // A way back down is never passed through, so its gate stands open.
    Json open = {{"scale", Json::array({0, 1, 1})}};
    gate["overrides"] = Json{{"children", Json{{GATE_DOOR_LEFT, open}, {GATE_DOOR_RIGHT, open}}}};
  }

  Json object = Object(name);
  object["layer"] = LAYER_TRIGGER;
  object["position"] = Vec(bridge.foot);
  if (bridge.yaw != 0) object["rotation"] = Yaw(bridge.yaw);
  object["components"] = components;
  const float endZ = ladder ? LADDER_END_Z : length + END_PAST_TOP;
  Json children = Json::array({pieces, Marker("Start", {0, 0, -START_BEHIND_FOOT}),
                               Marker("End", {0, climb, endZ}), gate, Lane(bridge)});
  if (ladder) {
    Json foot = Json::object();
    foot["template"] = LADDER_TEMPLATE;
    foot["name"] = "Ladder";
    foot["overrides"] = Json{
        {"children", Json{{"FinalBlock", Json{{"position", Vec({0, climb + LADDER_FINAL_BLOCK_HEIGHT * 0.5f,
                                                                LADDER_FINAL_BLOCK_Z})}}}}}};
    children.push_back(foot);
    const sky::Vector3 top{0, climb, LADDER_LINK_TOP_Z};
    children.push_back(Link("ClimbLink", {0, 0, LADDER_LINK_FOOT_Z}, top));
    children.push_back(Link("EndLink", top, top + sky::Vector3{0, 0, LADDER_LINK_ON}));
  }
  object["children"] = children;
  return object;
}

// The place a podium block stands for, on its face towards the camera (text reads from its -z side).
Json PlaceNumber(const BoxPart& block, size_t place) {
  Json number = Object("Number");
  number["position"] = Vec({0, 0, -block.size.z * 0.5f - PODIUM_NUMBER_LIFT});
  number["components"] =
      Json::array({Json{{"type", "TextMesh"},
                        {"text", std::to_string(place)},
                        {"characterSize", Number(std::min(PODIUM_NUMBER_SIZE, block.size.y * 0.8f))},
                        {"anchor", "MiddleCenter"},
                        {"alignment", "Center"},
                        {"color", "#FFFFFF"},
                        {"outlineWidth", 0.25},
                        {"outlineColor", "#5A4A3A"}}});
  return number;
}

// Writes an instance of another template; callers add "overrides" for what differs from it.
Json Placed(const char* templatePath, const std::string& name, sky::Vector3 position) {
  Json object = Object(name);
  object["template"] = templatePath;
  object["position"] = Vec(position);
  return object;
}

// Unlike the BoxPart overload, this returns only a mesh description, not an object.
Json Box(sky::Vector3 size) {
  return Json{{"primitive", "Box"}, {"size", Vec(size)}};
}

// The elevator template is built for a rise of ELEVATOR_TEMPLATE_RISE: its top, shaft and walls move to
// the stage's climb. Its first trigger is the landing past the top door.
Json Elevator(const ElevatorLayout& elevator, int number) {
  // All heights count from the cabin floor at y = 0. The upper landing is at `rise`, and the shaft
  // goes on above it by ELEVATOR_SHAFT_OVER_TOP.
  const float rise = elevator.rise, shaft = rise + ELEVATOR_SHAFT_OVER_TOP, h = ELEVATOR_HALF_SIZE;
  // The posts are 0.16 thick and centred 0.05 inside the half size, so each reaches from 0.13
  // inside it to 0.03 outside.
  const float post = h - 0.05f;
  // Overrides are an object keyed by child path within the template, such as "Shaft/Post0", not an
  // array as in a list of new children.
  Json children = Json::object();
  children["End"] = Json{{"position", Vec({0, rise, 0})}};
  children["Top"] = Json{{"position", Vec({0, rise, 0})}};
  const sky::Vector3 posts[] = {{-post, 0, -post}, {post, 0, -post}, {-post, 0, post}, {post, 0, post}};
  for (int i = 0; i < 4; ++i)
    children["Shaft/Post" + std::to_string(i)] =
        Json{{"position", Vec({posts[i].x, shaft * 0.5f, posts[i].z})},
             {"components", Json{{"MeshRenderer", Json{{"mesh", Box({0.16f, shaft, 0.16f})}}}}}};
  children["Shaft/Roof"] = Json{{"position", Vec({0, shaft + 0.1f, 0})}};
  children["Shaft/TopLintel"] = Json{{"position", Vec({0, rise + ELEVATOR_DOOR_HEIGHT + 0.15f, h})}};
  // The fifth character tells the walls apart: 'L' in "WallLeft", 'R' in "WallRight". Both run the
  // full height of the shaft.
  for (const char* side : {"WallLeft", "WallRight"})
    children[std::string("Shaft/") + side] =
        Json{{"position", Vec({side[4] == 'L' ? -h : h, shaft * 0.5f, 0})},
             {"components", Json{{"BoxCollider", Json{{"size", Vec({0.1f, shaft, 2 * h})}}}}}};
  // The front wall starts above the lower doorway. With a door height of 3 and a shaft of 10 it
  // would be 7 high and centred at 6.5, covering 3 to 10.
  const float front = shaft - ELEVATOR_DOOR_HEIGHT;
  children["Shaft/WallFront"] =
      Json{{"position", Vec({0, ELEVATOR_DOOR_HEIGHT + front * 0.5f, -h})},
           {"components", Json{{"BoxCollider", Json{{"size", Vec({2 * h, front, 0.1f})}}}}}};
  // The back wall stops at the landing's height, which leaves the upper doorway open on the +z
  // side.
  children["Shaft/WallBack"] =
      Json{{"position", Vec({0, rise * 0.5f, h})},
           {"components", Json{{"BoxCollider", Json{{"size", Vec({2 * h, rise, 0.1f})}}}}}};
  Json object = Placed(ELEVATOR_TEMPLATE, "Elevator" + std::to_string(number), elevator.position);
  object["overrides"] = Json{
      {"components", Json{{"BoxCollider", Json{{"center", Vec({0, rise + 1, ELEVATOR_EXIT_TRIGGER_Z})}}}}},
      {"children", children}};
  return object;
}

Json Trampoline(const TrampolineLayout& trampoline, sky::Vector3 stageOrigin, int number) {
  Json object = Placed(TRAMPOLINE_TEMPLATE, "Trampoline" + std::to_string(number), trampoline.position);
  // Turns the world landing point into the trampoline's frame. Subtracting is enough because
  // neither the stage nor the trampoline is rotated. With the stage at (0, 6, 20), the trampoline
  // at (1, 0, 3) and the landing at (1, 12, 30), LandPoint is (0, 6, 7). worldLand must already be
  // set by the layout.
  const sky::Vector3 land = trampoline.worldLand - (stageOrigin + trampoline.position);
  object["overrides"] = Json{{"children", Json{{"LandPoint", Json{{"position", Vec(land)}}}}}};
  return object;
}

Json SlideAt(const SlideLayout& slide, int number) {
  // The slide is placed at the middle of the deck's front top edge: from the centre of the
  // footprint, up by the deck's height and half a deck forward along +z.
  const sky::Vector3 top = slide.deck + sky::Vector3{0, SLIDE_DECK_HEIGHT, SLIDE_DECK_SIZE * 0.5f};
  return Placed(SLIDE_TEMPLATE, "Slide" + std::to_string(number), top);
}

Json Spinner(const SpinnerLayout& spinner, int number) {
  Json object = Placed(SPINNER_TEMPLATE, "Spinner" + std::to_string(number), spinner.position);
  object["overrides"] =
      Json{{"components", Json{{"RotatingBlock", Json{{"period", Number(spinner.period)}}}}}};
  return object;
}

// A random one keeps the template's own draw at level start; a chosen one is written out.
Json PowerUpAt(const PowerUpLayout& powerUp, int number) {
  Json object = Placed(POWER_UP_TEMPLATE, "PowerUp" + std::to_string(number),
                       powerUp.position + sky::Vector3{0, POWER_UP_HEIGHT, 0});
  object["rotation"] = Json::array({POWER_UP_TILT, 0, 0});
  if (powerUp.kind == PowerUpKind::RANDOM) return object;
  const bool bonus = powerUp.kind == PowerUpKind::BONUS;
  object["overrides"] =
      Json{{"components", Json{{"PowerUp", Json{{"randomKind", false},
                                                {"isMagnet", powerUp.kind == PowerUpKind::MAGNET},
                                                {"isSpeed", powerUp.kind == PowerUpKind::SPEED},
                                                {"isBonus", bonus},
                                                {"bonusCount", bonus ? powerUp.bonusCount : 0}}}}}};
  return object;
}

Json Stage(const StageLayout& stage) {
  Json object = Object(stage.name);
  object["position"] = Vec(stage.island.origin);
  object["components"] = Json::array({Json{{"type", "LevelStage"}, {"inputCraftablesCount", stage.inputs}}});
  Json children = Json::array();
  children.push_back(Ground(stage.island));

  Json points = Object("Points");
  points["children"] = Json::array({Marker("Min", {stage.grid.minX, stage.grid.y, stage.grid.minZ}),
                                    Marker("MaxX", {stage.grid.maxX, stage.grid.y, stage.grid.minZ}),
                                    Marker("MaxZ", {stage.grid.minX, stage.grid.y, stage.grid.maxZ})});
  Json spawnArea = Object("SpawnArea");
  spawnArea["components"] = Json::array({Json{{"type", "SpawnArea"}}});
  spawnArea["children"] = Json::array({points});
  children.push_back(spawnArea);

  Json spawnPlaces = Object("SpawnPlaces");
  Json places = Json::array();
  for (size_t j = 0; j < stage.spawnPlaces.size(); ++j)
    places.push_back(Marker("Spawn" + std::to_string(j + 1), stage.spawnPlaces[j]));
  spawnPlaces["children"] = places;
  children.push_back(spawnPlaces);

  if (!stage.decorations.empty()) {
    Json decorations = Object("DecorationPlaces");
    Json points = Json::array();
    for (size_t j = 0; j < stage.decorations.size(); ++j)
      points.push_back(Marker("Decoration" + std::to_string(j + 1), stage.decorations[j]));
    decorations["children"] = points;
    children.push_back(decorations);
  }
  if (stage.dummy) children.push_back(Marker("DummyPlace", *stage.dummy));
  for (const BridgeLayout& bridge : stage.bridges)
    children.push_back(Bridge(bridge, stage.name));
  for (size_t i = 0; i < stage.elevators.size(); ++i)
    children.push_back(Elevator(stage.elevators[i], int(i + 1)));
  for (size_t i = 0; i < stage.trampolines.size(); ++i)
    children.push_back(Trampoline(stage.trampolines[i], stage.island.origin, int(i + 1)));
  for (size_t i = 0; i < stage.slides.size(); ++i)
    children.push_back(SlideAt(stage.slides[i], int(i + 1)));
  for (size_t i = 0; i < stage.spinners.size(); ++i)
    children.push_back(Spinner(stage.spinners[i], int(i + 1)));
  for (size_t i = 0; i < stage.powerUps.size(); ++i)
    children.push_back(PowerUpAt(stage.powerUps[i], int(i + 1)));
  object["children"] = children;
  return object;
}

// A single puff: the rate is 0, looping is off and all 120 particles come in one burst at time 0,
// below the limit of 200. The seed is passed in so that the emitters differ from each other yet
// look the same each time.
Json Confetti(const std::string& name, sky::Vector3 position, uint32_t seed) {
  Json object = Object(name);
  object["active"] = false;  // the podium switches it on when someone wins
  object["position"] = Vec(position);
  object["rotation"] = Json::array({-90, 0, 0});  // the emitter's cone points up
  object["components"] = Json::array({Json{{"type", "ParticleSystem"},
                                           {"duration", 1},
                                           {"looping", false},
                                           {"playOnAwake", false},
                                           {"startLifetime", Json::array({2, 3})},
                                           {"startSpeed", Json::array({7, 11})},
                                           {"startSize", Json::array({0.12, 0.22})},
                                           {"startRotation", Json::array({0, 360})},
                                           {"angularVelocity", Json::array({-180, 180})},
                                           {"startColor", "#FF4D6D"},
                                           {"startColor2", "#FFD23F"},
                                           {"randomBetweenTwoColors", true},
                                           {"gravityModifier", 0.6},
                                           {"drag", 0.8},
                                           {"maxParticles", 200},
                                           {"randomSeed", seed},
                                           {"rateOverTime", 0},
                                           {"bursts", Json::array({Json{{"time", 0}, {"count", 120}}})},
                                           {"shape", "Cone"},
                                           {"shapeAngle", 30},
                                           {"shapeRadius", 0.3}}});
  return object;
}

Json Podium(const PodiumLayout& podium) {
  static constexpr const char* RANK_NAMES[] = {"First", "Second", "Third"};
  static constexpr const char* CONFETTI_NAMES[] = {"Left", "Right"};
  Json object = Object("Podium");
  object["position"] = Vec(podium.island.origin);

  Json ranks = Json::array(), confettiPaths = Json::array();
  Json blocks = Object("Blocks"), places = Object("Places"), confetti = Object("Confetti");
  blocks["layer"] = LAYER_GROUND;
  Json blockEntries = Json::array(), placeEntries = Json::array(), confettiEntries = Json::array();
  for (size_t rank = 0; rank < podium.places.size(); ++rank) {
    Json block = Box(podium.blocks[rank], podium.island.palette);
    block["children"] = Json::array({PlaceNumber(podium.blocks[rank], rank + 1)});
    blockEntries.push_back(block);
    Json place = Marker(RANK_NAMES[rank], podium.places[rank]);
    place["rotation"] = Yaw(180);  // winners face the camera
    placeEntries.push_back(place);
    ranks.push_back(std::string("Podium/Places/") + RANK_NAMES[rank]);
  }
  for (size_t i = 0; i < podium.confetti.size(); ++i) {
    confettiEntries.push_back(Confetti(CONFETTI_NAMES[i], podium.confetti[i], uint32_t(i + 1)));
    confettiPaths.push_back(std::string("Podium/Confetti/") + CONFETTI_NAMES[i]);
  }
  blocks["children"] = blockEntries;
  places["children"] = placeEntries;
  confetti["children"] = confettiEntries;

  // The markers are where the ranked characters stand, so they are not moved on.
  object["components"] = Json::array(
      {Json{{"type", "Podium"}, {"ranks", ranks}, {"zOffset", 0}, {"confettiParticles", confettiPaths}}});
  object["children"] = Json::array({Ground(podium.island), blocks, places, confetti});
  return object;
}

}  // namespace

nlohmann::ordered_json BuildLevelTemplate(const LevelLayout& layout) {
  Json root = Object(layout.name);
  root["components"] = Json::array(
      {Json{{"type", "NavMeshSurface"}, {"layerMask", Json::array({LAYER_GROUND, LAYER_BRIDGE_PIECE})}}});
  if (layout.opponentSpeed > 0 || layout.opponentAcceleration > 0) {
    Json pace = {{"type", "OpponentPace"}};
    if (layout.opponentSpeed > 0) pace["speed"] = Number(layout.opponentSpeed);
    if (layout.opponentAcceleration > 0) pace["acceleration"] = Number(layout.opponentAcceleration);
    root["components"].push_back(pace);
  }
  // One surface over islands and bridge pieces: the pieces are under their stages, where a separate bridge
  // surface would find nothing to bake.
  Json children = Json::array();
  for (const StageLayout& stage : layout.stages)
    children.push_back(Stage(stage));
  children.push_back(Podium(layout.podium));
  if (layout.water) children.push_back(Placed(WATER_TEMPLATE, "Water", {0, WATER_Y, 0}));
  root["children"] = children;
  return root;
}

// ordered_json keeps keys in the order they were added, so the order in which the builders assign
// fields is the order in the text.
std::string LevelTemplateText(const LevelLayout& layout) {
  return FormatJson(BuildLevelTemplate(layout));
}

}  // namespace sky::leveltool
