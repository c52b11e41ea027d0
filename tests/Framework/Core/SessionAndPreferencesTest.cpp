/*
 * Checks what the game keeps between runs (preferences, session count, day streak) and how its
 * clock treats long frames. The fixture points the shared file, preference and analytics services
 * at a fresh temporary folder, so files are really written and read back. Saves go through a queue
 * that must be drained before a file is read again. Sessions are driven by raising events and day
 * streaks by faking the wall clock. The clock tests at the end need just an engine, and reset the
 * game clock's static state themselves.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Framework/Core/EventManager.h"
#include "Framework/Core/Events.h"
#include "Framework/Core/GameSave.h"
#include "Framework/Core/GameSaveManager.h"
#include "Framework/Core/GameTime.h"
#include "Framework/Core/Preferences.h"
#include "Framework/Core/RetentionManager.h"
#include "Framework/Core/SessionManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/services/AnalyticsClient.h"
#include "engine/services/Files.h"
#include "engine/services/PreferenceStore.h"
#include "engine/services/WallClock.h"
#include "tests/support/TestApp.h"

namespace sky::test {

namespace {

using sky::AnalyticsClient;
using sky::PreferenceStore;
using sky::WallClock;

// Looks for the quoted key and value as text in the recent analytics lines. The closing quote
// makes the match exact, so "Session:Start:01" is not found in an id that merely begins that way.
// Lines from earlier in the same test count too, so a negative check only makes sense for an id
// not sent before.
bool SentDesign(const std::string& eventId) {
  for (const std::string& line : AnalyticsClient::Shared().RecentLines())
    if (line.find("\"eventId\":\"" + eventId + "\"") != std::string::npos) return true;
  return false;
}

// An engine with the event bus and the save queue on a temporary data folder.
class ManagerTest : public ::testing::Test {
 protected:
  // The services are shared by the whole process, so each test points them at its own folder and
  // resets analytics first; otherwise events from an earlier test could satisfy SentDesign.
  ManagerTest() {
    sky::Files::SetPersistentDataPath(folder.path().string());
    PreferenceStore::Shared().Open((folder.path() / "preferences.json").string());
    AnalyticsClient::Shared().Reset();
    AnalyticsClient::Shared().Initialize(folder.path().string());
    sky::GameObject* buses = sky::GameObject::Create("Buses");
    buses->AddComponent<EventManager>();
    saves = buses->AddComponent<Internal::GameSaveManager>();
  }
  // The fake time is global. Clearing it here also covers tests that end early on a failed
  // assertion.
  ~ManagerTest() override { WallClock::ClearFake(); }

  // The order of these members matters, since they are destroyed from last to first: the engine
  // goes while the log sink and the folder still exist, and the scope goes before the log it
  // refers to.
  sky::test::TemporaryFolder folder;
  sky::CaptureLogSink log;
  sky::ScopedLogSink scope{log};
  sky::Engine engine;
  Internal::GameSaveManager* saves = nullptr;
};

TEST_F(ManagerTest, FirstLaunchWritesDefaultPreferencesAndSettersReportEveryCall) {
  // The store is empty at this point, which is what makes this a first launch.
  Preferences* preferences = sky::GameObject::Create("Preferences")->AddComponent<Preferences>();
  EXPECT_EQ(Preferences::instance.Get(), preferences);
  EXPECT_EQ(preferences->GetLanguage(), "English");
  EXPECT_TRUE(preferences->IsSoundOn() && preferences->IsMusicOn() && preferences->IsVibrationOn() &&
              preferences->AreNotificationsOn());
  // A second store opened on the same path sees what is in the file, so the defaults were written
  // out and not just held in memory.
  PreferenceStore reread;
  reread.Open(PreferenceStore::Shared().Path());
  EXPECT_EQ(reread.GetString("language"), "English");
  EXPECT_EQ(reread.GetInt("sound"), 1);
  EXPECT_EQ(reread.GetInt("vibration"), 1);

  // Taken right before the setter, so the later comparison shows that even an unchanged value is
  // flushed.
  int flushes = PreferenceStore::Shared().FlushCount();
  preferences->SetSound(true);
  EXPECT_TRUE(SentDesign("Preferences:Sound:On")) << "reported even when the value does not change";
  EXPECT_GT(PreferenceStore::Shared().FlushCount(), flushes);
  preferences->SetMusic(false);
  EXPECT_TRUE(SentDesign("Preferences:Music:Off"));
  preferences->SetLanguage("English");
  EXPECT_FALSE(SentDesign("Preferences:Language:English")) << "the language is reported only when it changes";
  preferences->SetLanguage("German");
  EXPECT_TRUE(SentDesign("Preferences:Language:German"));
}

// Values are stored before the component exists, so this is no first launch and no defaults are
// filled in. The missing sound key therefore reads as off, though the same key came out as on with
// an empty store.
TEST_F(ManagerTest, StoredValuesOtherThanOneReadAsOff) {
  PreferenceStore::Shared().SetString("language", "French");
  PreferenceStore::Shared().SetInt("music", 2);
  PreferenceStore::Shared().SetInt("vibration", 1);
  Preferences* preferences = sky::GameObject::Create("Preferences")->AddComponent<Preferences>();
  EXPECT_EQ(preferences->GetLanguage(), "French");
  EXPECT_FALSE(preferences->IsSoundOn()) << "a missing key reads as off";
  EXPECT_FALSE(preferences->IsMusicOn()) << "2 is not 1";
  EXPECT_TRUE(preferences->IsVibrationOn());
}

TEST_F(ManagerTest, PreferencesOfTheWrongKindFallBackToTheirDefaultsWithAWarning) {
  struct Case {
    const char* key;
    nlohmann::json stored;
  };
  // Written as a file, as a hand edit or another program would leave it.
  const Case cases[] = {
      {"sound", "yes"}, {"music", true}, {"notifications", 1.5}, {"vibration", nullptr}, {"language", 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    log.Clear();
    // The valid values are the opposite of the defaults (French, everything off). A fallback thus
    // shows up as English or on, and just the damaged key may change.
    nlohmann::json document = {
        {"language", "French"}, {"sound", 0}, {"music", 0}, {"notifications", 0}, {"vibration", 0}};
    document[c.key] = c.stored;
    ASSERT_TRUE(sky::Files::WriteAtomic(PreferenceStore::Shared().Path(), document.dump()));
    // Opening the same path again makes the store take in the file just written in place of the
    // values it held.
    PreferenceStore::Shared().Open(PreferenceStore::Shared().Path());
    Preferences* preferences = sky::GameObject::Create("Preferences")->AddComponent<Preferences>();
    const std::string key = c.key;
    // For "sound", the language stays French and three switches stay off while sound is on: one
    // bad entry must not discard its neighbours.
    EXPECT_EQ(preferences->GetLanguage(), key == "language" ? "English" : "French");
    EXPECT_EQ(preferences->IsSoundOn(), key == "sound");
    EXPECT_EQ(preferences->IsMusicOn(), key == "music");
    EXPECT_EQ(preferences->AreNotificationsOn(), key == "notifications");
    EXPECT_EQ(preferences->IsVibrationOn(), key == "vibration");
    EXPECT_TRUE(log.Contains(sky::LogLevel::Warning, "\"" + key + "\"")) << log.Dump();
    sky::GameObject::Destroy(&preferences->gameObject());
    // A frame passes so that the destroyed component is gone before the next case creates its own.
    engine.StepFrames(1);
  }
}

TEST_F(ManagerTest, ASessionCountOutsideItsRangeIsClampedAndNeverOverflows) {
  struct Case {
    int32_t stored;
    int32_t expectedAfterInit;
  };
  // A stored 41 counts up to 42. -5 is raised to 0 and then counted, giving 1. A value at or above
  // the maximum ends at the maximum, so adding one can't overflow even from INT32_MAX.
  const Case cases[] = {
      {41, 42},
      {-5, 1},
      {INT32_MAX, SessionManager::MAX_SESSION_NUMBER},
      {SessionManager::MAX_SESSION_NUMBER, SessionManager::MAX_SESSION_NUMBER},
  };
  for (const Case& c : cases) {
    log.Clear();
    GameSave save(GameSave::Type::WRITE, SessionManager::SAVE_FILE_VERSION);
    save.WriteInt(c.stored);
    save.Save(SessionManager::SAVE_FILE_NAME);
    // Save puts the file in a queue. Without draining it, Init could read the previous case's file
    // or none.
    saves->Drain();
    SessionManager* sessions = sky::GameObject::Create("Sessions")->AddComponent<SessionManager>();
    sessions->Init();
    EventManager::Raise<Events::Core::Init>();
    EXPECT_EQ(sessions->sessionNum, c.expectedAfterInit) << c.stored;
    // The maximum itself is a valid value: it stays where it is, and no warning is expected for
    // it.
    const bool clamped = c.stored < 0 || c.stored > SessionManager::MAX_SESSION_NUMBER;
    EXPECT_EQ(log.Contains(sky::LogLevel::Warning, "session.bin: sessionNum"), clamped) << log.Dump();
    sky::GameObject::Destroy(&sessions->gameObject());
    engine.StepFrames(1);
  }
}

TEST_F(ManagerTest, SessionsCountAcrossRunsAndAfterLongPauses) {
  SessionManager* sessions = sky::GameObject::Create("Sessions")->AddComponent<SessionManager>();
  // Creating the component starts no session; the first Init event does.
  EXPECT_EQ(sessions->sessionNum, 0);
  EventManager::Raise<Events::Core::Init>();
  EXPECT_EQ(sessions->sessionNum, 1);
  EXPECT_TRUE(SentDesign("Session:Start:01"));
  EventManager::Raise<Events::Core::Init>();
  EXPECT_EQ(sessions->sessionNum, 1) << "restarts do not start sessions";
  EventManager::Raise<Events::Progression::Start>();
  EXPECT_TRUE(SentDesign("Session:Level:01"));

  struct Pause {
    float seconds;
    int expectedSessions;
  };
  // Each stepped frame now counts as one second, so the number of frames stepped while paused is
  // the number of seconds away.
  engine.UseVirtualClock(1.0f);
  // The limit is inclusive: 89 s continues the session and 90 s starts the second one.
  for (Pause pause : {Pause{89, 1}, Pause{90, 2}}) {
    engine.NotifyApplicationPause(true);
    engine.StepFrames(static_cast<int>(pause.seconds));
    engine.NotifyApplicationPause(false);
    EXPECT_EQ(sessions->sessionNum, pause.expectedSessions) << pause.seconds << " s away";
  }
  saves->Drain();
  // Reading the file directly shows that the session begun by the long pause was saved as well,
  // not just counted in memory.
  GameSave load(GameSave::Type::READ, -1);
  load.Load(SessionManager::SAVE_FILE_NAME);
  EXPECT_EQ(load.ReadInt(0), 2);
}

TEST_F(ManagerTest, DayStreakComparesDaysOfTheMonth) {
  struct Case {
    const char* name;
    int startDay;
    int count;
    int openYear, openMonth, openDay;
    int expectedCount;
  };
  // A streak of 2 begun on the 29th covers the 29th and 30th, so opening on the 31st makes it 3.
  // Opening again on the start day leaves the count alone, and from 30 May to 2 June days were
  // missed, so it stands at 1.
  const Case cases[] = {
      {"next day", 30, 1, 2024, 5, 31, 2},
      {"same day", 30, 1, 2024, 5, 30, 1},
      {"gap across the month end", 30, 1, 2024, 6, 2, 1},
      {"third day", 29, 2, 2024, 5, 31, 3},
  };
  for (const Case& c : cases) {
    // A plain local object, not a component on a game object. The fields are set directly, so no
    // file is involved and just the day check runs.
    RetentionManager retention;
    retention.consecutiveStartTime = WallClock::FromCivil(2024, 5, c.startDay, 9);
    retention.consecutiveDayCount = c.count;
    // Start at 9:00 and opening at 18:00 keep hours out of it: from 30 May to 31 May that is 33
    // hours, yet it counts as one day on.
    WallClock::SetFake(WallClock::FromCivil(c.openYear, c.openMonth, c.openDay, 18));
    retention.CheckConsecutiveDays();
    EXPECT_EQ(retention.consecutiveDayCount, c.expectedCount) << c.name;
  }
}

TEST_F(ManagerTest, RetentionFirstRunAndADamagedFile) {
  int64_t now = WallClock::FromCivil(2025, 3, 4, 10);
  WallClock::SetFake(now);
  auto* retention = sky::GameObject::Create("Retention")->AddComponent<RetentionManager>();
  // No file has been written yet, so the load falls back to a first run that starts now with a
  // streak of one day.
  retention->Load();
  EXPECT_EQ(retention->firstTime, now);
  EXPECT_EQ(retention->consecutiveDayCount, 1);

  // The first value is valid, and the next two are out of range for a date and a day count.
  // Loading must replace them with the current time and 1, and warn.
  GameSave bad(GameSave::Type::WRITE, 0);
  bad.WriteLong(now);
  bad.WriteLong(-5);
  bad.WriteInt(-3);
  bad.Save(RetentionManager::SAVE_FILE_NAME);
  saves->Drain();
  retention->Load();
  EXPECT_EQ(retention->consecutiveStartTime, now);
  EXPECT_EQ(retention->consecutiveDayCount, 1);
  EXPECT_EQ(retention->firstTime, now);
  EXPECT_TRUE(log.Contains(sky::LogLevel::Warning, "invalid date or day count")) << log.Dump();
}

TEST(GameTimeTest, FramesAreCappedAndEquivalenceCarriesTheRemainder) {
  sky::Engine engine;
  // The game clock is static, so time left by an earlier test would otherwise be counted here.
  GameTime::Reset();
  sky::GameObject::Create("Clock")->AddComponent<GameTime>();
  // A half-second hitch counts as 1/15 s, about 0.0667, in both the total and the frame time.
  engine.Step(0.5f);
  EXPECT_NEAR(GameTime::TimeSinceStart(), 0.0666667f, 1e-5f);
  EXPECT_NEAR(GameTime::DeltaTime(), 0.0666667f, 1e-5f);

  sky::Time::SetTargetFrameRate(60);
  GameTime::Reset();
  // At 60 frames per second, 0.06 s holds 3 whole frames (0.05 s) and leaves 0.01 s. It is below
  // the 1/15 s cap, so nothing is cut off.
  engine.Step(0.06f);
  EXPECT_EQ(GameTime::FrameEquivalence(), 3);
  EXPECT_NEAR(GameTime::equivalenceTimer, 0.01f, 1e-4f);
  // Asking again in the same frame must give the stored answer. Counting again would take from the
  // remainder or add the frame time twice.
  EXPECT_EQ(GameTime::FrameEquivalence(), 3) << "once per frame";
  // 0.01 s alone is less than a frame. With the carried 0.01 s it makes 0.02 s, which is one frame
  // of 0.0167 s and a rest of 0.0033 s.
  engine.Step(0.01f);
  EXPECT_EQ(GameTime::FrameEquivalence(), 1);
  EXPECT_NEAR(GameTime::equivalenceTimer, 0.0033f, 1e-3f) << "the carried 0.01 s counted toward this frame";
}

// Gameplay that reads the engine's clock and the game's in one frame sees one frame time, hitch or not.
TEST(GameTimeTest, TheGameClockIsTheEngineClockCappedOnce) {
  sky::Engine engine;
  GameTime::Reset();
  sky::GameObject::Create("Clock")->AddComponent<GameTime>();
  sky::Time::SetTimeScale(0.5f);
  engine.Step(0.5f);
  // The cap comes before the scale: 0.5 s becomes 1/15 s and then half of that, about 0.033 s.
  // Scaling first would give 0.25 s, capped to 0.067 s, twice as much.
  EXPECT_NEAR(sky::Time::deltaTime(), GameTime::MAX_DELTA_TIME * 0.5f, 1e-6f);
  EXPECT_FLOAT_EQ(GameTime::DeltaTime(), sky::Time::deltaTime());
  EXPECT_NEAR(GameTime::UnscaledDeltaTime(), GameTime::MAX_DELTA_TIME, 1e-6f);
  EXPECT_NEAR(sky::Time::unscaledDeltaTime(), 0.5f, 1e-6f) << "real-time waits still see the real frame";
}

}  // namespace

}  // namespace sky::test
