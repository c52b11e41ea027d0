/*
 * Builds game objects from short JSON texts and checks what the audio components make of them:
 * which values reach the source, how a clip is found by name, which messages bad data gives and
 * what is written when the object is saved. The fixture points the resources at the game's assets,
 * registers the audio types and adds an audio module before a test starts, because mixer group
 * names are looked up in that module while an object is being built. Messages go to a log shared
 * by the fixture, and several tests compare them word for word.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioTypes.h"
#include "tests/engine/audio/AudioTestSupport.h"
#include "tests/engine/data/DataTestFixture.h"

namespace sky {
namespace {

constexpr const char* GAME_ASSETS = SKYSTAIRS_SOURCE_DIR "/assets";
constexpr const char* AUDIO_FIXTURES = SKYSTAIRS_SOURCE_DIR "/tests/engine/audio/fixtures";

// The two children name the same sound with and without its extension, so a test can check that
// both end up with one clip.
constexpr std::string_view JUKEBOX = R"({
  "name": "Jukebox",
  "components": [{ "type": "AudioListener" }],
  "children": [
    { "name": "Pickup", "components": [{ "type": "AudioSource", "clip": "Sounds/collect", "volume": 0.8,
        "pitch": 1.5, "loop": true, "mute": true, "outputAudioMixerGroup": "Sfx", "playOnAwake": true }] },
    { "name": "Pickup2", "components": [{ "type": "AudioSource", "clip": "Sounds/collect.wav" }] }
  ]
})";

class AudioTypesTest : public sky::test::DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    Resources::SetRoot(GAME_ASSETS);
    RegisterAudioTypes();
    // A fatal failure in SetUp keeps the test body from running, so a broken registration shows up
    // here and not as a missing component later.
    ASSERT_EQ(Errors(), "");
    engine.UseVirtualClock(1.0f / 60.0f);
    audio = engine.AddModule<AudioModule>(AudioSettings{.output = AudioOutput::Silent});
  }

  // Gives null both when the text cannot be parsed and when a component refuses its data. The name
  // passed here is the one that appears in messages, as "Tests/Audio.json".
  static GameObject* Build(std::string_view text) {
    std::shared_ptr<const Template> parsed = Resources::LoadFromText(text, "Tests/Audio");
    return parsed ? Resources::Instantiate(*parsed) : nullptr;
  }
  // The fields are pasted in after the component's type and a comma, so they must be at least one
  // complete JSON member with no comma at the end.
  static GameObject* BuildSource(const std::string& fields) {
    return Build(R"({ "name": "Thing", "components": [{ "type": "AudioSource", )" + fields + "}] }");
  }

  AudioModule* audio = nullptr;
};

TEST_F(AudioTypesTest, AuthoredFieldsReachTheSource) {
  GameObject* jukebox = Build(JUKEBOX);
  ASSERT_NE(jukebox, nullptr) << Errors();
  EXPECT_EQ(Errors(), "");
  EXPECT_NE(jukebox->GetComponent<AudioListener>(), nullptr);

  auto& pickup = Get<AudioSource>(jukebox, "Pickup");
  ASSERT_NE(pickup.clip(), nullptr);
  EXPECT_EQ(pickup.clip()->name(), "collect");
  EXPECT_FLOAT_EQ(pickup.volume(), 0.8f);
  EXPECT_FLOAT_EQ(pickup.pitch(), 1.5f);
  EXPECT_TRUE(pickup.loop());
  EXPECT_TRUE(pickup.mute());
  // Both sides are pointers: the name in the data must resolve to the very group object the module
  // hands out.
  EXPECT_EQ(pickup.outputAudioMixerGroup(), audio->FindMixerGroup("Sfx"));
  EXPECT_TRUE(pickup.playOnAwake);
  // No engine step has run since Build, so playOnAwake must have started the sound during
  // instantiation.
  EXPECT_TRUE(pickup.isPlaying());
  // One file, one clip, however it is named.
  EXPECT_EQ(Get<AudioSource>(jukebox, "Pickup2").clip(), pickup.clip());
}

TEST_F(AudioTypesTest, ClipsWithoutAnExtensionAreFoundAsWavOrOgg) {
  // The fixtures hold the tone as an Ogg file, so the bare name is found only if the lookup goes
  // on past ".wav".
  Resources::SetRoot(AUDIO_FIXTURES);
  GameObject* bare = BuildSource(R"("clip": "tone-440-660")");
  GameObject* named = BuildSource(R"("clip": "tone-440-660.ogg")");
  ASSERT_NE(bare, nullptr) << Errors();
  ASSERT_NE(named, nullptr) << Errors();
  const AudioClipPtr& clip = bare->GetComponent<AudioSource>()->clip();
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->name(), "tone-440-660");
  // Compares pointers, not contents: the two spellings must share one loaded clip.
  EXPECT_EQ(named->GetComponent<AudioSource>()->clip(), clip);
}

TEST_F(AudioTypesTest, DataIsCheckedByTheSourcesSetters) {
  // Values out of range are clamped and not refused: the object is still built, volume 1.5 becomes
  // 1 and pitch 5 becomes MAX_PITCH.
  GameObject* loud = BuildSource(R"("volume": 1.5, "pitch": 5)");
  ASSERT_NE(loud, nullptr) << Errors();
  EXPECT_FLOAT_EQ(loud->GetComponent<AudioSource>()->volume(), 1);
  EXPECT_FLOAT_EQ(loud->GetComponent<AudioSource>()->pitch(), AudioSource::MAX_PITCH);
}

TEST_F(AudioTypesTest, SavedAndClonedSourcesLoadBackEqual) {
  GameObject* jukebox = Build(JUKEBOX);
  ASSERT_NE(jukebox, nullptr) << Errors();
  Json saved = Resources::SaveTemplate(*jukebox);
  const Json& pickup = saved["children"][0]["components"][0];
  EXPECT_EQ(pickup["clip"], "Sounds/collect");
  // The group is written with its full path although the data said just "Sfx". The saved text
  // therefore differs from JUKEBOX, and the round trips below compare with the first save instead.
  EXPECT_EQ(pickup["outputAudioMixerGroup"], "Master/Sfx");
  EXPECT_EQ(saved["components"][0], Json::parse(R"({"type": "AudioListener"})"));

  GameObject* reloaded = Build(saved.dump());
  ASSERT_NE(reloaded, nullptr) << Errors();
  EXPECT_EQ(Resources::SaveTemplate(*reloaded), saved);
  GameObject* clone = Resources::Instantiate(*jukebox);
  ASSERT_NE(clone, nullptr) << Errors();
  EXPECT_EQ(Resources::SaveTemplate(*clone), saved);
}

TEST_F(AudioTypesTest, BadValuesAreReportedWithTheirField) {
  struct Case {
    std::string fields;
    std::string errors;
  };
  const std::string where = "Tests/Audio.json: Thing: component \"AudioSource\": ";
  // The errors are whole log texts, each line with its newline. A file that exists but is no sound
  // gives two lines: first the loader's, with the path on disk, then the field's.
  const Case cases[] = {
      {R"("clip": "Sounds/nope")", where + R"(field "clip": sound "Sounds/nope" not found)" + "\n"},
      {R"("clip": "../assets/Sounds/collect.wav")",
       where + R"(field "clip": sound "../assets/Sounds/collect.wav" not found)" + "\n"},
      {R"("clip": 3)", where + R"(field "clip": expected a resource path, got a number)" + "\n"},
      {R"("clip": "Configs/AppConfig.json")",
       "Audio clip '" + Resources::FilePathOf("Configs/AppConfig.json") +
           "' cannot be loaded: neither a WAV nor an Ogg Vorbis file\n" + where +
           R"(field "clip": sound "Configs/AppConfig.json" could not be loaded)" + "\n"},
      {R"("outputAudioMixerGroup": "Voices")",
       where + R"(field "outputAudioMixerGroup": unknown mixer group "Voices")" + "\n"},
      {R"("volume": "loud")", where + R"(field "volume": expected a number, got a string)" + "\n"},
  };
  for (const Case& c : cases) {
    // Without this, the messages of earlier cases would still be in the log and the exact
    // comparison would fail.
    log.Clear();
    EXPECT_EQ(BuildSource(c.fields), nullptr) << c.fields;
    EXPECT_EQ(Errors(), c.errors) << c.fields;
  }
}

// A missing module is only worth a warning: the object is built all the same, unlike with an
// unknown group name, which fails the build.
TEST_F(AudioTypesTest, WithoutAnAudioModuleTheMixerGroupIsLeftEmpty) {
  Engine silent;  // becomes the current engine, without modules
  GameObject* thing = BuildSource(R"("outputAudioMixerGroup": "Sfx")");
  ASSERT_NE(thing, nullptr) << Errors();
  EXPECT_EQ(thing->GetComponent<AudioSource>()->outputAudioMixerGroup(), nullptr);
  EXPECT_TRUE(log.ContainsExact(
      LogLevel::Warning,
      "Tests/Audio.json: Thing: component \"AudioSource\": field \"outputAudioMixerGroup\": "
      "no audio module to find mixer group \"Sfx\" in; the field is left empty"));
}

TEST_F(AudioTypesTest, ClipsMadeByCodeAreSavedAsNull) {
  GameObject* thing = GameObject::Create("Thing");
  thing->AddComponent<AudioSource>()->SetClip(test::MakeTone("beep", 440, 0.1));
  Json saved = Resources::SaveTemplate(*thing);
  // The key stays in the saved data with a null value instead of being left out.
  EXPECT_TRUE(saved["components"][0]["clip"].is_null());
  EXPECT_TRUE(log.ContainsExact(
      LogLevel::Warning,
      "The sound \"beep\" was made by code and has no path to save; it is written as null"));
}

}  // namespace
}  // namespace sky
