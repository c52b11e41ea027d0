/*
 * Plays the authored sounds on a silent device and checks which voice each one gets, how loud it
 * is and when the voice is free again. A fixed set of voices is shared out through two lists of
 * indexes, available and busy; Play moves a voice to the busy list, and a periodic sweep brings
 * back those that have stopped. Play returns a handle that loses its voice when another sound
 * takes it over. The fixture sets the config before it calls Init by hand, while the last test
 * starts a second set of managers through the loading queue. Preferences are changed directly, so
 * an engine step must follow before the buses show it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Framework/Core/AudioManager.h"
#include "Framework/Core/CRandom.h"
#include "Framework/Core/Events.h"
#include "Framework/Core/Preferences.h"
#include "Framework/Core/ResourceManager.h"
#include "Framework/Core/SfxManager.h"
#include "Framework/Core/VibrationManager.h"
#include "engine/audio/AudioModule.h"
#include "engine/core/GameObject.h"
#include "engine/data/Resources.h"
#include "engine/services/PreferenceStore.h"
#include "tests/Framework/Core/CoreFixture.h"
#include "tests/support/TestApp.h"

namespace sky::test {

namespace {

using sky::test::CoreFixture;

// The authored sound groups on a silent audio device, with the player's preferences in a temporary store.
class SfxManagerTest : public CoreFixture {
 protected:
  SfxManagerTest() {
    // The resource root is global. It is kept here and put back in the destructor, so that later
    // tests load from where they did before.
    previousRoot = sky::Resources::Root();
    sky::Resources::SetRoot(std::string(SKYSTAIRS_SOURCE_DIR) + "/assets");
    sky::PreferenceStore::Shared().Open((folder.path() / "preferences.json").string());
    audio = engine.AddModule<sky::AudioModule>(sky::AudioSettings{sky::AudioOutput::Silent});
    preferences = sky::GameObject::Create("Preferences")->AddComponent<Preferences>();
    // Clips are picked at random; a fixed seed makes each run pick the same ones.
    Utils::CRandom::Seed(7);
    // A loading queue that is never run, so the step waits while the test sets the config and runs Init.
    managers->AddComponent<ResourceManager>();

    sky::GameObject* holder = sky::GameObject::Create("AudioManager");
    audioManager = holder->AddComponent<AudioManager>();
    sfxObject = sky::GameObject::Create("SfxManager", &holder->transform());
    sfx = sfxObject->AddComponent<SfxManager>();
    // Init reads the groups from this config, so it must be set first.
    sfx->coreConfig = sky::AssetRef<SfxManagerConfig>("Configs/SfxManagerConfig");
    sfx->Init();
    engine.Step();
  }
  ~SfxManagerTest() override { sky::Resources::SetRoot(previousRoot); }

  // The odd starting value is no plausible level, so a parameter that was never written stands out
  // in the failure message.
  [[nodiscard]] float SfxVolumeDb() const {
    float db = 1234;
    EXPECT_TRUE(audio->mixer().GetFloat(SfxManager::VOLUME_PARAMETER, db));
    return db;
  }

  sky::test::TemporaryFolder folder;
  std::string previousRoot;
  // Plain pointers to objects created through the engine; the fixture deletes none of them.
  sky::AudioModule* audio = nullptr;
  Preferences* preferences = nullptr;
  AudioManager* audioManager = nullptr;
  sky::GameObject* sfxObject = nullptr;
  SfxManager* sfx = nullptr;
};

TEST_F(SfxManagerTest, InitMakesEightAvailableVoicesOnTheEffectsBusUnderSfxSource) {
  ASSERT_TRUE(sfx->IsInitialized());
  EXPECT_EQ(AudioManager::Sfx(), sfx);
  ASSERT_EQ(sfx->sources.size(), size_t(SfxManager::SOURCE_COUNT));
  // Both lists hold indexes into the sources, not the sources themselves. At the start all eight
  // are available and none is busy.
  EXPECT_EQ(sfx->availableSources.size(), size_t(SfxManager::SOURCE_COUNT));
  EXPECT_TRUE(sfx->busySources.empty());
  sky::Transform* holder = sfxObject->transform().Find(SfxManager::SOURCE_OBJECT_NAME);
  ASSERT_NE(holder, nullptr);
  for (const auto& source : sfx->sources) {
    ASSERT_TRUE(source);
    // The eight sources are components of one child object, so they share its transform.
    EXPECT_EQ(&source->gameObject(), &holder->gameObject());
    EXPECT_EQ(source->outputAudioMixerGroup(), audio->FindMixerGroup("Sfx"));
  }
  // Init registers just the default group. Other authored groups must be added by name before
  // their sounds can play.
  ASSERT_EQ(sfx->sfxConfigs.size(), 1u);
  EXPECT_EQ(sfx->sfxConfigs.front()->id, "default");
  EXPECT_NE(sfx->LoadedClip("Sounds/click.wav"), nullptr) << "clips are loaded in advance";
}

TEST_F(SfxManagerTest, EverySoundTheGameAsksForPlaysOnceItsGroupIsRegistered) {
  struct Case {
    std::string group;
    std::string id;
  };
  const std::vector<Case> cases = {
      {"default", "click"},
      {"default", "win"},
      {"default", "confetti-burst"},
      {"default", "gem-pickup"},
      {"game", "knock"},
      {"game", "collect"},
      {"game", "craft"},
      {"game", "door"},
      {"chest-room", "key-pickup"},
      {"chest-room", "key-collect"},
      {"chest-room", "key"},
      {"chest-room", "special"},
      {"chest-room", "gem"},
  };
  // Without these two calls the "game" and "chest-room" rows would play nothing.
  ASSERT_TRUE(sfx->AddAuthoredConfig("game"));
  ASSERT_TRUE(sfx->AddAuthoredConfig("chest-room"));
  // Thirteen sounds are played on eight voices without an engine step in between, so the later
  // ones only work if stopped voices can be used again at once.
  for (const Case& c : cases) {
    std::optional<PlayingSoundEffect> sound = sfx->Play(c.group, c.id);
    ASSERT_TRUE(sound.has_value()) << c.group << "/" << c.id;
    EXPECT_EQ(sound->id, c.id);
    EXPECT_TRUE(sound->IsPlaying()) << c.group << "/" << c.id;
    // The volume equals the bare multiplier, so for these sounds the effect and clip volumes
    // multiply to 1.
    EXPECT_FLOAT_EQ(sound->volume, SfxManager::VOLUME_MULTIPLIER);
    EXPECT_FLOAT_EQ(sound->source->volume(), SfxManager::VOLUME_MULTIPLIER);
    sfx->Stop(*sound);
    EXPECT_FALSE(sound->IsPlaying());
  }
  EXPECT_TRUE(sfx->Play("click").has_value()) << "without a group the default one is used";
}

TEST_F(SfxManagerTest, UnknownGroupsAndSoundsPlayNothingAndTakeNoVoice) {
  struct Case {
    std::string group;  // empty: the default groups
    std::string id;
  };
  const std::vector<Case> cases = {
      {"game", "collect"}, {"nowhere", "click"}, {"default", "no-such"}, {"", "knock"}};
  for (const Case& c : cases) {
    std::optional<PlayingSoundEffect> sound = c.group.empty() ? sfx->Play(c.id) : sfx->Play(c.group, c.id);
    EXPECT_FALSE(sound.has_value()) << c.group << "/" << c.id;
  }
  // A failed lookup must not take a voice, or repeated bad requests would use up all eight.
  EXPECT_EQ(sfx->availableSources.size(), size_t(SfxManager::SOURCE_COUNT));
  EXPECT_FALSE(sfx->AddAuthoredConfig("not-authored"));
}

TEST_F(SfxManagerTest, TheNinthSoundCutsOffTheOldestVoiceThatIsNotLooping) {
  std::vector<PlayingSoundEffect> sounds;
  // No engine step runs in this loop, so the eight sounds are all still playing and the next
  // request finds no free voice.
  for (int i = 0; i < SfxManager::SOURCE_COUNT; ++i)
    sounds.push_back(*sfx->Play("win"));
  ASSERT_TRUE(sfx->availableSources.empty());
  // The oldest voice is made to loop: it must be passed over for the next oldest.
  sounds[0].source->SetLoop(true);

  std::optional<PlayingSoundEffect> ninth = sfx->Play("click");
  ASSERT_TRUE(ninth.has_value());
  // Voice 0 loops and is passed over, which makes the voice of the second sound the oldest
  // candidate.
  EXPECT_EQ(ninth->source.Get(), sounds[1].source.Get());
  EXPECT_FALSE(sounds[1].HoldsVoice()) << "the cut-off sound's handle lets go of the voice";
  EXPECT_TRUE(sounds[0].IsPlaying());
  // The busy list runs from oldest to newest. A voice that is taken over moves to the back, so it
  // isn't the next one to be cut off.
  EXPECT_EQ(sfx->sources[size_t(sfx->busySources.back())].Get(), ninth->source.Get());

  // A pitch change or stop through the old handle must not reach the new sound on that voice.
  sounds[1].SetPitch(2.0f);
  sfx->Stop(sounds[1]);
  EXPECT_TRUE(ninth->IsPlaying());
  EXPECT_FLOAT_EQ(ninth->source->pitch(), 1.0f);

  // With every voice looping, the oldest busy voice goes.
  for (const auto& source : sfx->sources)
    source->SetLoop(true);
  // Read before playing, because taking the voice over changes the front of the list.
  const int oldest = sfx->busySources.front();
  std::optional<PlayingSoundEffect> tenth = sfx->Play("click");
  ASSERT_TRUE(tenth.has_value());
  EXPECT_EQ(tenth->source.Get(), sfx->sources[size_t(oldest)].Get());
  // The source was looping a moment ago, so Play has to clear the flag; otherwise a short effect
  // would repeat and hold its voice for good.
  EXPECT_FALSE(tenth->source->loop()) << "a played sound never loops";
}

TEST_F(SfxManagerTest, PitchStartsAtOneAndChangesWhileTheSoundPlays) {
  std::optional<PlayingSoundEffect> first = sfx->Play("win");
  ASSERT_TRUE(first.has_value());
  EXPECT_FLOAT_EQ(first->source->pitch(), 1.0f);
  // Leaves one voice at 1.2. If the pitch weren't reset on Play, whichever sound got this voice
  // next would be too high.
  first->SetPitch(1.2f);
  EXPECT_FLOAT_EQ(first->source->pitch(), 1.2f);
  sfx->Stop(*first);
  // The voice comes back from the busy list and is reused; the new sound starts at pitch 1 again.
  engine.StepSeconds(2 * SfxManager::BUSY_SOURCES_UPDATE_INTERVAL);
  // As many plays as there are voices, so the one that was left at 1.2 is used as well.
  for (int i = 0; i < SfxManager::SOURCE_COUNT; ++i) {
    std::optional<PlayingSoundEffect> sound = sfx->Play("click");
    ASSERT_TRUE(sound.has_value());
    EXPECT_FLOAT_EQ(sound->source->pitch(), 1.0f);
  }
}

TEST_F(SfxManagerTest, VoicesThatStoppedReturnToTheAvailableListWithinTheInterval) {
  std::optional<PlayingSoundEffect> win = sfx->Play("win");  // 1.1 s long
  std::optional<PlayingSoundEffect> click = sfx->Play("click");
  ASSERT_TRUE(win.has_value() && click.has_value());
  // Taken while the sound still plays, because the handle is only asked for its state later on.
  const float length = float(win->clip->length());
  EXPECT_EQ(sfx->busySources.size(), 2u);
  sfx->Stop(*click);
  engine.StepSeconds(2 * SfxManager::BUSY_SOURCES_UPDATE_INTERVAL);
  EXPECT_EQ(sfx->busySources.size(), 1u) << "the stopped voice came back, the playing one did not";
  EXPECT_TRUE(win->IsPlaying());
  // The sound has already run for two intervals, so stepping its whole length ends about two
  // intervals past its end, which leaves time for a sweep.
  engine.StepSeconds(length);
  EXPECT_FALSE(win->IsPlaying()) << "the sound ran to its end";
  EXPECT_TRUE(sfx->busySources.empty());
  EXPECT_EQ(sfx->availableSources.size(), size_t(SfxManager::SOURCE_COUNT));
}

TEST_F(SfxManagerTest, LevelSetUpStopsEveryVoiceAndFreesThemAll) {
  std::vector<PlayingSoundEffect> sounds;
  for (int i = 0; i < 3; ++i)
    sounds.push_back(*sfx->Play("win"));
  // Init is raised when a level is set up, so sounds of the previous level must not run on into
  // it.
  EventManager::Raise<Events::Core::Init>();
  // Asks the source and not the handle: a handle that has merely lost its voice would also say
  // that it isn't playing.
  for (const PlayingSoundEffect& sound : sounds)
    EXPECT_FALSE(sound.source->isPlaying());
  EXPECT_TRUE(sfx->busySources.empty());
  // The list is back in index order, whatever order the voices were taken in.
  EXPECT_EQ(sfx->availableSources, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(SfxManagerTest, SoundPreferenceSetsVolumeAndMutesTheBus) {
  struct Case {
    bool soundOn;
    float volume;
    float busDb;
  };
  const std::vector<Case> cases = {{false, 0.0f, SfxManager::SOUND_OFF_DB},
                                   {true, SfxManager::VOLUME_MULTIPLIER, SfxManager::SOUND_ON_DB}};
  for (const Case& c : cases) {
    // The field is written without the setter, so nothing announces the change. The step that
    // follows lets the manager notice it and set the bus.
    preferences->sound = c.soundOn;
    engine.Step();
    EXPECT_FLOAT_EQ(SfxVolumeDb(), c.busDb) << "sound " << c.soundOn;
    const size_t available = sfx->availableSources.size();
    std::optional<PlayingSoundEffect> sound = sfx->Play("click");
    ASSERT_TRUE(sound.has_value()) << "muted sounds still take a voice";
    EXPECT_EQ(sfx->availableSources.size(), available - 1);
    // The volume is fixed when the sound starts: 0 with sound off, the multiplier with sound on.
    EXPECT_FLOAT_EQ(sound->volume, c.volume);
    EXPECT_FLOAT_EQ(sound->source->volume(), c.volume);
    // The gain is worked out during a step, so it can't be checked right after Play.
    engine.Step();
    // Source volume and bus level multiply. With sound off the volume is 0, so the gain is 0
    // whatever the bus level is.
    EXPECT_FLOAT_EQ(sound->source->gain(), c.volume * sky::DecibelsToGain(c.busDb));
  }
}

TEST_F(SfxManagerTest, GroupLookupsTakeTheFirstRegisteredGroupOfAnId) {
  auto first = std::make_shared<SfxConfig>();
  first->id = "ui";
  // The effect volume 0.5 and the clip volume 0.5 multiply with the manager's multiplier, giving a
  // quarter of it below.
  first->soundEffects = {{"tap", 0.5f, {{"Sounds/click.wav", 0.5f, 1.0f}}}};
  auto second = std::make_shared<SfxConfig>();
  second->id = "ui";
  // Same group and effect id but another clip, so the clip that plays shows which group was used.
  second->soundEffects = {{"tap", 1.0f, {{"Sounds/door.wav", 1.0f, 1.0f}}},
                          {"only-second", 1, {{"Sounds/door.wav"}}}};
  sfx->AddConfig(first);
  sfx->AddConfig(second);
  // A null group must be harmless: the lookups below still have to work with it passed in.
  sfx->AddConfig(nullptr);
  std::optional<PlayingSoundEffect> tap = sfx->Play("ui", "tap");
  ASSERT_TRUE(tap.has_value());
  EXPECT_EQ(tap->clip, sfx->LoadedClip("Sounds/click.wav"));
  EXPECT_FLOAT_EQ(tap->volume, SfxManager::VOLUME_MULTIPLIER * 0.5f * 0.5f);
  EXPECT_FALSE(sfx->Play("ui", "only-second").has_value()) << "later groups of the same id are not searched";
}

TEST_F(SfxManagerTest, ClipsAreChosenUniformlyAndTheNoRepeatOptionNeverRepeats) {
  auto group = std::make_shared<SfxConfig>();
  group->id = "variety";
  group->soundEffects = {{"hit", 1.0f, {{"Sounds/click.wav"}, {"Sounds/door.wav"}, {"Sounds/knock.wav"}}}};
  sfx->AddConfig(group);
  for (bool avoid : {false, true}) {
    sfx->avoidRepeatedClips = avoid;
    std::vector<int> seen(3, 0);
    // Starts out null, so the first play of a round can't count as a repeat.
    sky::AudioClipPtr last;
    bool repeated = false;
    for (int i = 0; i < 300; ++i) {
      std::optional<PlayingSoundEffect> hit = sfx->Play("variety", "hit");
      ASSERT_TRUE(hit.has_value());
      repeated = repeated || hit->clip == last;
      last = hit->clip;
      // Stopping the sound lets 300 plays run on eight voices without an engine step.
      sfx->Stop(*hit);
      // Loaded clips are shared, so comparing pointers is enough to tell which of the three was
      // chosen.
      for (int c = 0; c < 3; ++c)
        if (hit->clip == sfx->LoadedClip(group->soundEffects[0].clips[size_t(c)].audioClip))
          ++seen[size_t(c)];
    }
    // Three equally likely clips give about 100 plays each out of 300; a limit of 60 allows for
    // chance but not for a clip that is clearly neglected.
    for (int count : seen)
      EXPECT_GT(count, 60) << "avoid repeats " << avoid;
    // Without the option, each play has a one-in-three chance of repeating, so 300 plays without a
    // repeat are practically impossible. With it, a single repeat fails the test.
    EXPECT_EQ(repeated, !avoid);
  }
}

TEST_F(SfxManagerTest, AMissingClipIsReportedOnceAndPlaysNothing) {
  auto group = std::make_shared<SfxConfig>();
  group->id = "broken";
  // Two ways to have nothing to play: a clip whose file doesn't exist, and an effect with no clips
  // at all.
  group->soundEffects = {{"gone", 1.0f, {{"Sounds/not-there.wav"}}}, {"empty", 1.0f, {}}};
  sfx->AddConfig(group);
  EXPECT_FALSE(sfx->Play("broken", "gone").has_value());
  EXPECT_FALSE(sfx->Play("broken", "empty").has_value());
  EXPECT_EQ(sfx->availableSources.size(), size_t(SfxManager::SOURCE_COUNT));
  int errors = 0;
  for (const sky::LogRecord& record : log.Records())
    if (record.level == sky::LogLevel::Error && record.message.find("SfxManager") != std::string::npos &&
        record.message.find("not-there") != std::string::npos)
      ++errors;
  EXPECT_EQ(errors, 1);
}

}  // namespace

namespace {

TEST_F(SfxManagerTest, MusicLoopsOnItsOwnBusWhichFollowsTheMusicPreference) {
  ASSERT_TRUE(audioManager->PlayMusic("Sounds/music-loop.wav"));
  // A failed request must leave the current music alone: the checks below still find "music-loop"
  // on the source.
  EXPECT_FALSE(audioManager->PlayMusic("Sounds/no-such-music.wav"));
  sky::AudioSource* music = audioManager->MusicSource();
  ASSERT_NE(music, nullptr);
  EXPECT_TRUE(music->loop());
  EXPECT_EQ(music->outputAudioMixerGroup(), audio->FindMixerGroup("Music"));
  EXPECT_EQ(music->clip()->name(), "music-loop");
  struct Case {
    bool musicOn;
    bool soundOn;
    float musicDb;
  };
  // The rows cross the two preferences. Music off with sound on is muted and music on with sound
  // off is not, so the bus follows the music preference alone.
  const std::vector<Case> cases = {{false, true, AudioManager::MUSIC_OFF_DB},
                                   {true, false, AudioManager::MUSIC_ON_DB},
                                   {true, true, AudioManager::MUSIC_ON_DB}};
  for (const Case& c : cases) {
    preferences->music = c.musicOn;
    preferences->sound = c.soundOn;
    engine.Step();
    float db = 1234;
    ASSERT_TRUE(audio->mixer().GetFloat(AudioManager::MUSIC_VOLUME_PARAMETER, db));
    EXPECT_FLOAT_EQ(db, c.musicDb) << "music " << c.musicOn << " sound " << c.soundOn;
  }
  // Past the clip's end the loop goes on.
  engine.StepSeconds(float(music->clip()->length()) + 0.5f);
  EXPECT_TRUE(audioManager->IsMusicPlaying());
  audioManager->StopMusic();
  EXPECT_FALSE(audioManager->IsMusicPlaying());
}

}  // namespace

namespace {

// The managers as the startup scene authors them, started through the loading queue.
TEST_F(SfxManagerTest, AuthoredManagersStartThroughTheLoadingQueue) {
  // An inline scene in the authored format, with its own audio managers next to the fixture's.
  // Each component gets its config from a field here, where the fixture assigns it in code.
  const char* text = R"({ "name": "Managers", "children": [
    { "name": "Audio", "components": [{ "type": "AudioManager", "musicClip": "Sounds/music-loop.wav" }],
      "children": [{ "name": "Sfx", "components": [{ "type": "SfxManager", "coreConfig": "Configs/SfxManagerConfig" }] }] },
    { "name": "Vibration", "components": [{ "type": "VibrationManager", "config": "Configs/VibrationConfig" }] }
  ] })";
  std::shared_ptr<const sky::Template> scene = sky::Resources::LoadFromText(text, "Scenes/AudioTest");
  ASSERT_NE(scene, nullptr);
  // The failure message takes the last log record, and checks for an empty log first because there
  // would be no last record.
  ASSERT_NE(sky::Resources::Instantiate(*scene), nullptr)
      << (log.Records().empty() ? "" : log.Records().back().message);
  ASSERT_TRUE(AudioManager::instance);
  SfxManager* authored = AudioManager::Sfx();
  ASSERT_NE(authored, nullptr);
  // The new AudioManager has taken over the shared instance, so the effects manager found through
  // it is no longer the fixture's.
  ASSERT_NE(authored, sfx);
  EXPECT_FALSE(authored->IsInitialized()) << "waits for its loading step";

  // The fixture left this queue unrun. Processing it now runs the step that the authored manager
  // is waiting for.
  ResourceManager::instance->ProcessLoadingQueue();
  StepUntil([] { return ResourceManager::instance->IsLoadingDone(); }, 600);
  ASSERT_TRUE(ResourceManager::instance->IsLoadingDone());
  EXPECT_TRUE(authored->IsInitialized());
  EXPECT_TRUE(authored->Play("click").has_value());
  // Nobody called PlayMusic; the clip named in the scene text starts on its own.
  EXPECT_TRUE(AudioManager::instance->IsMusicPlaying());
  ASSERT_TRUE(VibrationManager::instance);
  EXPECT_TRUE(VibrationManager::instance->config);
}

}  // namespace

}  // namespace sky::test
