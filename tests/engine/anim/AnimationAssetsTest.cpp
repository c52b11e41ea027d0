/*
 * Checks how AnimationAssets turns JSON text into clips and controllers, and what it logs when it
 * refuses. The error tests run tables of faulty texts through ParseClip or ParseController,
 * expecting a null result and an exact error log each time. The reading tests parse good texts and
 * inspect the objects built from them, and the last test goes through LoadClip to cover the cache
 * and the path check. The fixture captures the log, points Resources at the game's assets and
 * clears the animation cache around each test.
 */
#include "engine/anim/AnimationAssets.h"

#include "tests/engine/anim/AnimTestFixture.h"

namespace sky::test {
namespace {

using AnimationAssetsTest = AnimTest;

// One faulty text and its expected log. The text is compared whole, so a case should hold a single
// fault, or further errors would break the match.
struct ErrorCase {
  const char* name;
  const char* text;
  const char* message;  // the one error logged
};

TEST_F(AnimationAssetsTest, ClipErrorsNameTheFileAndTheField) {
  // Positions count from 1: in the malformed text the second comma is character 14. Indices in
  // field names count from 0, so "rotation[1]" is the second key. A key lists its time first,
  // which is why a quaternion key needs five numbers and four are refused.
  const ErrorCase cases[] = {
      {"malformed JSON", "{\"length\": 1,, }",
       "Animations/Bad.json: malformed JSON at line 1, column 14: unexpected ','"},
      {"not an object", "[1, 2]", "Animations/Bad.json: expected an object, got [1,2]"},
      {"unknown key", R"({"length": 1, "lenght": 2})",
       "Animations/Bad.json: field \"lenght\": unknown field \"lenght\""},
      {"no length", R"({"loop": true})", "Animations/Bad.json: field \"length\" is missing"},
      {"negative length", R"({"length": -1})",
       "Animations/Bad.json: field \"length\": expected a positive number of seconds, got a number"},
      {"unknown bone", R"({"length": 1, "bones": {"Tail": {"rotation": [[0, 1, 2, 3]]}}})",
       "Animations/Bad.json: field \"bones\": unknown bone \"Tail\""},
      {"unknown channel", R"({"length": 1, "bones": {"Hips": {"rotate": [[0, 1, 2, 3]]}}})",
       "Animations/Bad.json: field \"bones.Hips.rotate\": unknown channel \"rotate\" (position, rotation, "
       "quaternion, scale or interpolation)"},
      {"short key", R"({"length": 1, "bones": {"Hips": {"rotation": [[0, 1, 2, 3], [0.5, 1]]}}})",
       "Animations/Bad.json: field \"bones.Hips.rotation[1]\": expected [time, x, y, z], got [0.5,1]"},
      {"text in a key", R"({"length": 1, "paths": {"Pad": {"scale": [[0, "big", 1, 1]]}}})",
       "Animations/Bad.json: field \"paths.Pad.scale[0]\": expected [time, x, y, z], got [0,\"big\",1,1]"},
      {"quaternion of four numbers", R"({"length": 1, "bones": {"Head": {"quaternion": [[0, 0, 0, 1]]}}})",
       "Animations/Bad.json: field \"bones.Head.quaternion[0]\": expected [time, x, y, z, w], got [0,0,0,1]"},
      {"zero quaternion", R"({"length": 1, "bones": {"Head": {"quaternion": [[0, 0, 0, 0, 0]]}}})",
       "Animations/Bad.json: field \"bones.Head.quaternion[0]\": the quaternion has zero length"},
      {"rotation and quaternion",
       R"({"length": 1, "bones": {"Head": {"rotation": [[0, 0, 0, 0]], "quaternion": [[0, 0, 0, 0, 1]]}}})",
       "Animations/Bad.json: field \"bones.Head\": give \"rotation\" or \"quaternion\", not both"},
      {"no keys", R"({"length": 1, "bones": {"Hips": {"position": []}}})",
       "Animations/Bad.json: field \"bones.Hips.position\": expected at least one key"},
      {"keys out of order",
       R"({"length": 1, "bones": {"Hips": {"rotation": [[0.5, 0, 0, 0], [0.25, 0, 0, 0]]}}})",
       "Animations/Bad.json: field \"bones.Hips.rotation[1]\": key time 0.25 does not come after the "
       "previous "
       "key's 0.5"},
      {"key past the end", R"({"length": 0.6, "bones": {"Hips": {"rotation": [[0.8, 0, 0, 0]]}}})",
       "Animations/Bad.json: field \"bones.Hips.rotation[0]\": key time 0.8 is past the clip's length 0.6"},
      {"unknown interpolation", R"({"length": 1, "interpolation": "cubic"})",
       "Animations/Bad.json: field \"interpolation\": unknown interpolation \"cubic\" (linear or smooth)"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, errors from earlier cases would still be in the log and the exact comparison
    // below would fail.
    log.Clear();
    // The path is passed without an extension, yet the expected messages say
    // "Animations/Bad.json".
    EXPECT_EQ(AnimationAssets::ParseClip(c.text, "Animations/Bad"), nullptr);
    // Messages ends each record with a newline, hence the one added here. Comparing the whole text
    // also catches an extra error, which a search for a substring would let through.
    EXPECT_EQ(Messages(LogLevel::Error), std::string(c.message) + "\n");
  }
}

// Covers position, rotation, quaternion and scale in one clip, on tracks addressed both by bone
// name and by object path.
TEST_F(AnimationAssetsTest, ClipFileReadsEveryChannel) {
  auto clip = AnimationAssets::ParseClip(R"({
    "length": 0.8, "loop": true, "interpolation": "smooth",
    "bones": {
      "Hips": {"position": [[0, 0, 0.1, 0]], "rotation": [[0, 90, 0, 0], [0.4, 0, 45, 0]]},
      "Head": {"quaternion": [[0.2, 0, 0, 2, 2]]}
    },
    "paths": {"Model/Pad": {"scale": [[0, 1, 0.5, 1]]}}
  })",
                                         "Animations/Good.json");
  // A refused text yields null, so the test stops here and prints the log, which holds the reason.
  ASSERT_NE(clip, nullptr) << log.Dump();
  // The name drops the ".json" that was passed in, so both spellings of a path lead to the same
  // name.
  EXPECT_EQ(clip->name, "Animations/Good");
  EXPECT_FLOAT_EQ(clip->length, 0.8f);
  EXPECT_TRUE(clip->loop);
  EXPECT_EQ(clip->interpolation, ClipInterpolation::SMOOTH);
  const ClipTrack* hips = clip->FindBoneTrack(HumanBone::HIPS);
  ASSERT_NE(hips, nullptr);
  // The channel flags are a bit mask. The hips have position and rotation keys but no scale, and
  // the mask must say exactly that.
  EXPECT_EQ(hips->Channels(), CHANNEL_POSITION | CHANNEL_ROTATION);
  // The second key is [0.4, 0, 45, 0]: time 0.4, then Euler angles in degrees, giving 45 about y.
  ExpectSameRotation(hips->rotation[1].value, Quaternion::Euler(0, 45, 0));
  const ClipTrack* head = clip->FindBoneTrack(HumanBone::HEAD);
  ASSERT_NE(head, nullptr);
  // The file gives x, y, z, w as 0, 0, 2, 2, whose length is about 2.83. Divided by that, z and w
  // are both about 0.707, the sine and cosine of 45 degrees, which is a turn of 90 degrees about
  // z.
  ExpectSameRotation(head->rotation[0].value, Quaternion::AngleAxis(90, {0, 0, 1}));  // normalised
  const ClipTrack* pad = clip->FindPathTrack("Model/Pad");
  ASSERT_NE(pad, nullptr);
  ExpectNear(pad->scale[0].value, {1, 0.5f, 1});
}

// Opening of a controller that stops inside the transitions array, so a test must append its
// transitions and then "]}". The order matters to the index checks: go, fast, speed and level are
// parameters 0 to 3, and A and B are states 0 and 1.
constexpr const char* CONTROLLER_START = R"({
  "parameters": {"go": "trigger", "fast": "bool", "speed": {"type": "float", "default": 2}, "level": "int"},
  "states": {"A": {}, "B": {"speedParameter": "speed"}},
  "transitions": [)";

TEST_F(AnimationAssetsTest, ControllerErrorsNameTheFileAndTheField) {
  // The malformed text is 20 characters long and lacks its last brace, so the error points to
  // column 21, just past the end. The missing clip expects two lines, first that the clip's file
  // was not found and then which controller field asked for it, so the loader's own error must
  // come before the controller's.
  const ErrorCase cases[] = {
      {"malformed JSON", "{\"states\": {\"A\": {}}",
       "Animations/C.json: malformed JSON at line 1, column 21: "
       "unexpected end of input"},
      {"unknown key", R"({"state": {}})", "Animations/C.json: field \"state\": unknown field \"state\""},
      {"no states", R"({"parameters": {}})",
       "Animations/C.json: field \"states\": the controller has no states"},
      {"unknown parameter type", R"({"parameters": {"x": "double"}, "states": {"A": {}}})",
       "Animations/C.json: field \"parameters.x\": unknown parameter type \"double\" (float, int, bool or "
       "trigger)"},
      {"trigger default",
       R"({"parameters": {"x": {"type": "trigger", "default": true}}, "states": {"A": {}}})",
       "Animations/C.json: field \"parameters.x.default\": a trigger has no default"},
      {"bad default", R"({"parameters": {"x": {"type": "int", "default": 1.5}}, "states": {"A": {}}})",
       "Animations/C.json: field \"parameters.x.default\": expected a whole number, got a number"},
      {"missing clip", R"({"states": {"A": {"clip": "Animations/Nowhere"}}})",
       "Animations/Nowhere.json: file not found\n"
       "Animations/C.json: field \"states.A.clip\": clip \"Animations/Nowhere\" could not be loaded"},
      {"state named Any", R"({"states": {"Any": {}}})",
       "Animations/C.json: field \"states.Any\": \"Any\" stands for every state and cannot name one"},
      {"speed parameter not a float",
       R"({"parameters": {"b": "bool"}, "states": {"A": {"speedParameter": "b"}}})",
       "Animations/C.json: field \"states.A.speedParameter\": parameter \"b\" is a bool, not a float"},
      {"unknown default state", R"({"defaultState": "Z", "states": {"A": {}}})",
       "Animations/C.json: field \"defaultState\": unknown state \"Z\""},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    log.Clear();
    // A single faulty field refuses the whole controller; no partly filled object comes back.
    EXPECT_EQ(AnimationAssets::ParseController(c.text, "Animations/C"), nullptr);
    EXPECT_EQ(Messages(LogLevel::Error), std::string(c.message) + "\n");
  }
}

// Like ErrorCase, but the text is one transition to be placed after CONTROLLER_START, and the
// message leaves out the file name, which the test puts in front.
struct TransitionErrorCase {
  const char* name;
  const char* transition;
  const char* message;
};

TEST_F(AnimationAssetsTest, TransitionErrorsNameTheTransition) {
  // The rules depend on the parameter's type: a float needs a comparison, a trigger can only be
  // tested for being set, a bool takes no number and an int no fraction. The "Any" case with an
  // exit time also has a valid condition, so the exit time alone is at fault. In the unknown
  // parameter case "fast" is valid, so the error must point to when[1].
  const TransitionErrorCase cases[] = {
      {"unknown target", R"({"from": "A", "to": "C", "when": ["go"]})",
       "field \"transitions[0].to\": unknown state \"C\""},
      {"unknown source", R"({"from": "X", "to": "B", "when": ["go"]})",
       "field \"transitions[0].from\": unknown state \"X\""},
      {"missing target", R"({"from": "A", "when": ["go"]})",
       "field \"transitions[0]\": field \"to\" is missing"},
      {"unknown parameter", R"({"from": "A", "to": "B", "when": ["fast", "gone"]})",
       "field \"transitions[0].when[1]\": unknown parameter \"gone\""},
      {"unreadable condition", R"({"from": "A", "to": "B", "when": ["speed >> 2"]})",
       "field \"transitions[0].when[0]\": cannot read condition \"speed >> 2\" (write \"name\", \"!name\" or "
       "\"name > 1\")"},
      {"float without comparison", R"({"from": "A", "to": "B", "when": ["speed"]})",
       "field \"transitions[0].when[0]\": float \"speed\" needs a comparison with a number"},
      {"negated trigger", R"({"from": "A", "to": "B", "when": ["!go"]})",
       "field \"transitions[0].when[0]\": trigger \"go\" can only be tested for being set"},
      {"bool compared with a number", R"({"from": "A", "to": "B", "when": ["fast > 0"]})",
       "field \"transitions[0].when[0]\": bool \"fast\" can only be tested for true or false"},
      {"int compared with a fraction", R"({"from": "A", "to": "B", "when": ["level == 1.5"]})",
       "field \"transitions[0].when[0]\": int \"level\" compares with whole numbers only, not 1.5"},
      {"no condition and no exit time", R"({"from": "A", "to": "B"})",
       "field \"transitions[0]\": the transition needs a condition or an exit time"},
      {"any state without condition", R"({"from": "Any", "to": "B"})",
       "field \"transitions[0]\": a transition from \"Any\" needs a condition"},
      {"any state with exit time", R"({"from": "Any", "to": "B", "when": ["go"], "exitTime": 1})",
       "field \"transitions[0].exitTime\": a transition from \"Any\" has no exit time"},
      {"negative duration", R"({"from": "A", "to": "B", "when": ["go"], "duration": -1})",
       "field \"transitions[0].duration\": the duration must be 0 or more seconds"},
      {"unknown transition key", R"({"from": "A", "to": "B", "when": ["go"], "fade": 1})",
       "field \"transitions[0].fade\": unknown field \"fade\""},
  };
  for (const TransitionErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    log.Clear();
    // The appended transition is the only one in the array, which is why the expected messages
    // speak of transitions[0].
    const std::string text = std::string(CONTROLLER_START) + c.transition + "]}";
    EXPECT_EQ(AnimationAssets::ParseController(text, "Animations/C"), nullptr);
    EXPECT_EQ(Messages(LogLevel::Error), "Animations/C.json: " + std::string(c.message) + "\n");
  }
}

// Reads a valid controller back and checks that names in the text have become indices into its
// parameter and state lists.
TEST_F(AnimationAssetsTest, ControllerReadsParametersStatesAndTransitions) {
  const std::string text =
      std::string(CONTROLLER_START) +
      R"({"from": "Any", "to": "B", "when": ["go", "level >= 2"], "canTransitionToSelf": true},
      {"from": "B", "to": "A", "when": ["fast == false"], "exitTime": 0.5, "duration": 0.25, "offset": 0.1}]})";
  auto controller = AnimationAssets::ParseController(text, "Animations/C");
  ASSERT_NE(controller, nullptr) << log.Dump();
  ASSERT_EQ(controller->parameters.size(), 4u);
  // Index 2 is "speed", the third in the file, so parameters keep the order of the text. Sorted by
  // name, "level" would be here instead.
  EXPECT_EQ(controller->parameters[2].type, AnimatorParameterType::FLOAT);
  EXPECT_FLOAT_EQ(controller->parameters[2].defaultFloat, 2);
  // The text sets no defaultState, so the first state, A, is used.
  EXPECT_EQ(controller->defaultStateIndex(), 0);
  // State B names "speed" as its speed parameter, which is stored as index 2.
  EXPECT_EQ(controller->states[1].speedParameterIndex, 2);
  ASSERT_EQ(controller->transitions.size(), 2u);
  const AnimatorTransition& any = controller->transitions[0];
  // -1 stands for "Any", which is not an entry in the state list.
  EXPECT_EQ(any.fromIndex, -1);
  EXPECT_TRUE(any.canTransitionToSelf);
  // Turning the stored condition back into text must give what the file said, comparison and
  // number included.
  EXPECT_EQ(AnimatorConditionText(any.conditions[1]), "level >= 2");
  const AnimatorTransition& back = controller->transitions[1];
  EXPECT_EQ(back.conditions[0].mode, ConditionMode::IF_NOT);  // "== false" reads as "!fast"
  EXPECT_EQ(back.exitTime, 0.5f);
  EXPECT_FLOAT_EQ(back.duration, 0.25f);
  EXPECT_FLOAT_EQ(back.offset, 0.1f);
  // Both lookups return positions in controller->transitions. The "Any" transition is listed here
  // and not among those leaving state 1, so code looking for a way out of a state has to ask for
  // both lists.
  EXPECT_EQ(controller->AnyStateTransitions(), std::vector<int>{0});
  EXPECT_EQ(controller->TransitionsFrom(1), std::vector<int>{1});
}

TEST_F(AnimationAssetsTest, FilesAreCachedAndPathsStayInsideTheAssets) {
  // Reads a real file from the game's assets. The fixture has emptied the cache, so this first
  // load cannot be served from an earlier test.
  auto first = AnimationAssets::LoadClip("Animations/StickFigure/Idle");
  ASSERT_NE(first, nullptr) << log.Dump();
  // Comparing pointers shows that no second clip was built, and that the path with its extension
  // finds the same cache entry as the one without.
  EXPECT_EQ(AnimationAssets::LoadClip("Animations/StickFigure/Idle.json"), first);
  // A path that climbs out of the assets folder must be refused with its own error, not merely
  // reported as not found.
  EXPECT_EQ(AnimationAssets::LoadClip("../secret"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "is not inside the assets folder")) << log.Dump();
}

}  // namespace
}  // namespace sky::test
