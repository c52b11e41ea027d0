/*
 * Loads configuration assets from JSON and checks the values, error texts and caching that come
 * out. The tests go through Resources: LoadAsset takes a path without extension and returns a
 * cached shared object, while ReadAsset fills a caller's struct from a Json value and uses the
 * given name only in its messages. The field tables of SampleConfig, Palette and Probe decide
 * which keys exist. Failures are seen through the fixture's captured log, so a test that provokes
 * several errors clears the log between them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/engine/data/DataTestFixture.h"
#include "tests/engine/data/DataTestTypes.h"

namespace sky::test {
namespace {

using sky::Color;
using sky::Json;
using sky::Quaternion;
using sky::Resources;

using AssetTest = DataTest;

TEST_F(AssetTest, ConfigurationAssetReadsEveryFieldKind) {
  std::shared_ptr<SampleConfig> config = Resources::LoadAsset<SampleConfig>("Configs/Sample");
  ASSERT_NE(config, nullptr) << Errors();
  EXPECT_EQ(log.Count(sky::LogLevel::Error), 0) << Errors();
  EXPECT_TRUE(config->flag);
  EXPECT_EQ(config->count, 7);  // not in the file
  // 2^53 + 1 has no exact double, so this fails if 64-bit integers pass through floating point on
  // the way in.
  EXPECT_EQ(config->big, 9007199254740993LL);
  // The largest uint32 value, which a detour through a signed 32-bit int would lose.
  EXPECT_EQ(config->mask, 4294967295u);
  EXPECT_EQ(config->ratio, 0.25f);
  // A double read by way of a float would come back near 0.1 but not equal to it.
  EXPECT_EQ(config->precise, 0.1);
  EXPECT_EQ(config->title, "Sky");
  EXPECT_EQ(config->mood, Mood::SLEEPY);
  EXPECT_EQ(config->slot, Slot::SECOND);
  EXPECT_EQ(config->size, (sky::Vector2{576, 1280}));
  EXPECT_EQ(config->offset, (sky::Vector3{1, 2, 3}));
  EXPECT_EQ(config->turn, Quaternion::Euler(0, 90, 0));
  EXPECT_EQ(config->tint, (Color{0.08f, 0.4f, 1, 1}));
  EXPECT_EQ(config->hexTint, Color::FromBytes(0x33, 0x66, 0xFF, 0x80));
  EXPECT_EQ(config->numbers, (std::vector<int>{3, 1, 2}));
  // std::vector<bool> hands out proxies instead of bool references, so its elements cannot be read
  // in place as those of the other vectors can.
  EXPECT_EQ(config->switches, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(config->names, (std::vector<std::string>{"a", "b"}));
  // Stops the test here on a wrong size, since the next lines index into the vector.
  ASSERT_EQ(config->skins.size(), 2u);
  EXPECT_EQ(config->skins[0].id, "red");
  EXPECT_EQ(config->skins[0].color, Color::Red());
  EXPECT_EQ(config->skins[0].price, 100);
  EXPECT_EQ(config->skins[1].color, Color::Blue());
  EXPECT_EQ(config->skins[1].price, 0);
  EXPECT_EQ(config->featured.id, "gold");
  EXPECT_EQ(config->featured.price, 5000);
  EXPECT_EQ(config->weights.at("gems"), 0.75f);
  EXPECT_EQ(config->weights.at("skin"), 0.25f);
  // Keys are put in time order; missing tangents are 0.
  ASSERT_EQ(config->ease.keys.size(), 3u);
  EXPECT_EQ(config->ease.keys[0].time, 0);
  EXPECT_EQ(config->ease.keys[0].outTangent, 2);
  EXPECT_EQ(config->ease.keys[1].time, 0.5f);
  EXPECT_EQ(config->ease.keys[1].value, 1.2f);
  EXPECT_EQ(config->ease.keys[2].value, 1);
  EXPECT_EQ(config->prefab.path(), "Props/Dummy");
  ASSERT_TRUE(config->palette);
  EXPECT_EQ(config->palette->colors, (std::vector<Color>{Color::Red(), Color{0, 1, 0, 0.5f}}));

  // One shared instance per path, the same one a reference to the path gets.
  EXPECT_EQ(Resources::LoadAsset<SampleConfig>("Configs/Sample"), config);
  // Compares pointers, not contents: the palette reached through the field and the one loaded by
  // path must be one object.
  EXPECT_EQ(Resources::LoadAsset<Palette>("Configs/Palette"), config->palette.Shared());
}

TEST_F(AssetTest, SavedAssetReadsBackEqual) {
  std::shared_ptr<SampleConfig> config = Resources::LoadAsset<SampleConfig>("Configs/Sample");
  ASSERT_NE(config, nullptr) << Errors();
  // The edits go to the shared cached instance, so a later LoadAsset of this path would see them
  // until TearDown clears the cache.
  config->count = -3;
  // One third has no finite binary or decimal form, so it reads back equal only if enough digits
  // are written.
  config->ratio = 1.0f / 3.0f;
  config->tint = Color{0.1f, 0.2f, 0.3f, 0.4f};
  config->slot = static_cast<Slot>(1);
  Json saved = Resources::SaveAsset(*config);
  EXPECT_EQ(saved["mood"], "SLEEPY");  // named enums are saved by name, others by number
  EXPECT_EQ(saved["slot"], 1);
  EXPECT_EQ(saved["palette"], "Configs/Palette");

  SampleConfig again;
  // Goes through text rather than handing over the Json value, so number formatting and parsing
  // are part of the round trip.
  ASSERT_TRUE(Resources::ReadAsset(Json::parse(saved.dump()), "Saved.json", again)) << Errors();
  // Compares all described fields at once. The direct checks below are still needed, because a
  // loss that happens the same way in both saves would leave the two Json values equal.
  EXPECT_EQ(Resources::SaveAsset(again), saved);
  EXPECT_EQ(again.count, -3);
  EXPECT_EQ(again.ratio, 1.0f / 3.0f);
  EXPECT_EQ(again.tint, config->tint);
  EXPECT_EQ(again.turn, config->turn);
  EXPECT_EQ(again.skins[1].color, Color::Blue());
  EXPECT_EQ(again.palette.Get(), config->palette.Get());
}

// One row of the value table. A row with an error has no check, and a row without one must read
// cleanly.
struct ValueCase {
  std::string json;                         // the fields of a Probe
  std::string error;                        // the logged error, or empty when the value is accepted
  std::function<void(const Probe&)> check;  // run on success
};

TEST_F(AssetTest, ValueSyntaxesAndTheirErrors) {
  // Integer rows sit around the limits of their types: 3.0 is accepted as 3 but 2.5 is not,
  // 3000000000 is above the int maximum of 2147483647, and 300 is above the 255 that Slot's
  // uint8_t can hold. Mood takes a name or its number, so 5 gives SLEEPY, while Slot has no names
  // and takes numbers only. A quaternion with w = 2 comes out as the identity, so its length need
  // not be 1.
  const std::vector<ValueCase> cases = {
      {R"({"color": "#FF000080"})", "",
       [](const Probe& p) { EXPECT_EQ(p.color, Color::FromBytes(255, 0, 0, 128)); }},
      {R"({"color": "#00ff00"})", "", [](const Probe& p) { EXPECT_EQ(p.color, Color::Green()); }},
      {R"({"color": [0.5, 0.25, 1]})", "",
       [](const Probe& p) {
         // An array of three components leaves alpha at 1.
         EXPECT_EQ(p.color, (Color{0.5f, 0.25f, 1, 1}));
       }},
      {R"({"color": {"r": 1, "g": 0, "b": 0, "a": 0}})", "",
       [](const Probe& p) {
         EXPECT_EQ(p.color, (Color{1, 0, 0, 0}));
       }},
      {R"({"color": "#12"})", R"(Probe.json: field "color": malformed colour "#12")", nullptr},
      {R"({"color": [1, 2]})",
       R"(Probe.json: field "color": expected a colour [r, g, b, a] or "#RRGGBB", got [1,2])", nullptr},
      {R"({"rotation": [90, 0, 0]})", "",
       [](const Probe& p) { EXPECT_EQ(p.rotation, Quaternion::Euler(90, 0, 0)); }},
      {R"({"rotation": {"x": 0, "y": 0, "z": 0, "w": 2}})", "",
       [](const Probe& p) { EXPECT_EQ(p.rotation, Quaternion::Identity()); }},
      {R"({"rotation": 5})",
       R"(Probe.json: field "rotation": expected Euler angles [x, y, z] or a quaternion {x, y, z, w}, got a number)",
       nullptr},
      {R"({"point": {"x": 1, "y": 2}})", R"(Probe.json: field "point": expected [x, y, z], got an object)",
       nullptr},
      {R"({"point": [1, "a", 3]})", R"(Probe.json: field "point": expected [x, y, z], got [1,"a",3])",
       nullptr},
      {R"({"mood": "ANGRY"})", "", [](const Probe& p) { EXPECT_EQ(p.mood, Mood::ANGRY); }},
      {R"({"mood": 5})", "", [](const Probe& p) { EXPECT_EQ(p.mood, Mood::SLEEPY); }},
      {R"({"mood": "FURIOUS"})",
       R"(Probe.json: field "mood": unknown name "FURIOUS" (one of CALM, ANGRY, SLEEPY))", nullptr},
      {R"({"slot": "SECOND"})", R"(Probe.json: field "slot": expected a number, got a string)", nullptr},
      {R"({"slot": 300})", R"(Probe.json: field "slot": value 300 is out of range)", nullptr},
      {R"({"number": 3.0})", "", [](const Probe& p) { EXPECT_EQ(p.number, 3); }},
      {R"({"number": 2.5})", R"(Probe.json: field "number": expected an integer, got 2.5)", nullptr},
      {R"({"number": 3000000000})", R"(Probe.json: field "number": value 3000000000 does not fit in int)",
       nullptr},
      {R"({"small": -1})", R"(Probe.json: field "small": value -1 does not fit in uint8)", nullptr},
      {R"({"flag": 1})", R"(Probe.json: field "flag": expected a boolean, got a number)", nullptr},
      {R"({"curve": [[1, 1, 2, 3], [0, 0]]})", "",
       [](const Probe& p) {
         // The key written second has time 0 and moves to the front, so the tangents 2 and 3 of
         // the first written key are found at index 1.
         ASSERT_EQ(p.curve.keys.size(), 2u);
         EXPECT_EQ(p.curve.keys[0].time, 0);
         EXPECT_EQ(p.curve.keys[1].inTangent, 2);
         EXPECT_EQ(p.curve.keys[1].outTangent, 3);
       }},
      {R"({"curve": {"keys": [{"time": 0}]}})",
       R"(Probe.json: field "curve.keys[0]": a keyframe needs "time" and "value")", nullptr},
      {R"({"object": "Somewhere"})",
       R"(Probe.json: field "object": object references can only point into a template)", nullptr},
      {R"({"object": null})", "", [](const Probe& p) { EXPECT_TRUE(p.object.IsEmpty()); }},
      {R"({"colour": [1, 1, 1]})", R"(Probe.json: unknown field "colour")", nullptr},
      {R"([1, 2])", R"(Probe.json: expected an object of fields, got [1,2])", nullptr},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.json);
    // Without this, Errors() would still hold the messages of earlier rows. The new Probe below
    // likewise keeps values from carrying over.
    log.Clear();
    Probe probe;
    bool read = Resources::ReadAsset(Json::parse(c.json), "Probe.json", probe);
    if (c.error.empty()) {
      EXPECT_TRUE(read) << Errors();
      // EXPECT_TRUE does not stop the test, so the result is tested again before the fields are
      // looked at.
      if (read && c.check) c.check(probe);
    } else {
      EXPECT_FALSE(read);
      // Errors() ends each message with a newline, so equality also proves that exactly one error
      // was logged.
      EXPECT_EQ(Errors(), c.error + "\n");
    }
  }
}

TEST_F(AssetTest, BadAssetsAreReportedAndNotCached) {
  struct BadAsset {
    std::string path;
    std::string message;
  };
  // Messages name the file with its extension and the full way to the value, as in skins[1].color.
  // The level is well-formed JSON but no SampleConfig, so its key "name" is rejected.
  const std::vector<BadAsset> cases = {
      {"Configs/BadSkin", R"(Configs/BadSkin.json: field "skins[1].color": malformed colour "#12")"},
      {"Configs/Missing", "Configs/Missing.json: file not found"},
      {"Bad/Malformed", "Bad/Malformed.json: malformed JSON at line 5, column 3: unexpected '}'"},
      {"Levels/Level", R"(Levels/Level.json: unknown field "name")"},
  };
  for (const BadAsset& bad : cases) {
    SCOPED_TRACE(bad.path);
    // The second round must log the same error again; a remembered failure or a half-read object
    // would change the outcome.
    for (int attempt = 0; attempt < 2; ++attempt) {
      log.Clear();
      EXPECT_EQ(Resources::LoadAsset<SampleConfig>(bad.path), nullptr);
      EXPECT_EQ(Errors(), bad.message + "\n");
    }
  }
  // One path is one asset type.
  ASSERT_NE(Resources::LoadAsset<Palette>("Configs/Palette"), nullptr);
  log.Clear();
  // The palette loaded just above holds this path in the cache, so asking for another type is an
  // error and not a second read.
  EXPECT_EQ(Resources::LoadAsset<SampleConfig>("Configs/Palette"), nullptr);
  EXPECT_EQ(Errors(), "Configs/Palette.json: already loaded as another asset type\n");
}

TEST_F(AssetTest, OtherFilesReadAsTextAndBytes) {
  std::optional<std::string> text = Resources::ReadText("Configs/Palette.json");
  ASSERT_TRUE(text);
  // ReadText wants the file name with its extension, unlike LoadAsset. The 11 characters run from
  // the opening brace to the colon.
  EXPECT_EQ(text->substr(0, 11), "{ \"colors\":");
  std::optional<std::vector<uint8_t>> bytes = Resources::ReadBytes("Configs/Palette.json");
  ASSERT_TRUE(bytes);
  EXPECT_EQ(bytes->size(), text->size());
  EXPECT_FALSE(Resources::ReadText("Configs/None.txt"));
  EXPECT_TRUE(log.ContainsExact(sky::LogLevel::Error, "Configs/None.txt: file not found"));
  EXPECT_FALSE(Resources::ReadText("/etc/passwd"));
  // The first ".." only undoes Configs; the second climbs above the root, which is why the path is
  // refused.
  EXPECT_FALSE(Resources::ReadText("Configs/../../secret"));
  EXPECT_TRUE(log.ContainsExact(sky::LogLevel::Error,
                                "Resources: path \"Configs/../../secret\" is not inside the assets folder"));
}

}  // namespace
}  // namespace sky::test
