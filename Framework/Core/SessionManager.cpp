/*
 * Keeps the number of play sessions in session.bin and reports it to analytics. The count is
 * loaded through the loading queue, so it is in place before the first Init event starts a
 * session. NewSessionStarted is the one path that raises it, reached from that first Init or from
 * a long enough pause; it saves, then raises SessionStart, which this class also hears and
 * reports.
 */
#include "Framework/Core/SessionManager.h"

#include "engine/data/Registry.h"

#include <algorithm>
#include "Framework/Core/Analytics.h"
#include "Framework/Core/EventManager.h"
#include "Framework/Core/Events.h"
#include "Framework/Core/GameSave.h"
#include "Framework/Core/ResourceManager.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/services/WallClock.h"

namespace sky {

SKY_COMPONENT(SessionManager, "SessionManager") {}

void SessionManager::Awake() {
  ResourceManager::Queue([this] { Init(); }, "SessionManager");
  EventManager::Listen<Events::Core::Init>(this, [this] { OnInit(); });
  EventManager::Listen<Events::Progression::Start>(this, [this] { OnStart(); });
  EventManager::Listen<Events::Core::SessionStart>(this, [this] { OnSessionStart(); });
  // A cloud save may have replaced the file, so the count in memory is read afresh.
  EventManager::Listen<Events::DataStorage::CloudSaveLoaded>(this, [this] { Load(); });
}

void SessionManager::Init() {
  Load();
}

void SessionManager::Load() {
  // A first run writes a file with 0; the first session then makes it 1.
  if (!GameSave::Exists(SAVE_FILE_NAME)) {
    sessionNum = 0;
    Save();
    return;
  }
  GameSave save(GameSave::Type::READ, -1);
  save.Load(SAVE_FILE_NAME);
  const int32_t read = save.ReadInt(0);
  // session.bin holds one count, 0..MAX_SESSION_NUMBER; anything else is damage.
  sessionNum = std::clamp(read, 0, MAX_SESSION_NUMBER);
  if (sessionNum != read)
    sky::Log::Warning("session.bin: sessionNum " + std::to_string(read) + " is outside 0.." +
                      std::to_string(MAX_SESSION_NUMBER) + "; read as " + std::to_string(sessionNum));
}

void SessionManager::Save() {
  GameSave save(GameSave::Type::WRITE, SAVE_FILE_VERSION);
  save.WriteInt(sessionNum);
  save.Save(SAVE_FILE_NAME);
}

void SessionManager::OnInit() {
  // Init is raised at each level restart too; only the first one in a run starts a session.
  if (firstSessionSent) return;
  firstSessionSent = true;
  NewSessionStarted();
}

void SessionManager::NewSessionStarted() {
  // The count stays at its limit instead of overflowing.
  if (sessionNum < MAX_SESSION_NUMBER) ++sessionNum;
  // Saved before the event, so the session is already on disk when listeners react.
  Save();
  EventManager::Raise<Events::Core::SessionStart>();
}

void SessionManager::OnSessionStart() {
  SessionAnalytics::OnSessionTime(sky::WallClock::ToCivil(sky::WallClock::NowLocalTicks()).hour);
  SessionAnalytics::OnSessionStart(sessionNum);
}

void SessionManager::OnStart() {
  SessionAnalytics::OnSessionLevel(sessionNum);
}

void SessionManager::OnApplicationPause(bool pausedNow) {
  // Pauses before the first session are ignored, as that session is still to be counted.
  if (!firstSessionSent) return;
  if (pausedNow) {
    paused = true;
    pauseTime = sky::Time::realtimeSinceStartup();
  } else if (paused) {
    paused = false;
    // Away for 89 s continues the session; 90 s starts a new one.
    if (sky::Time::realtimeSinceStartup() - pauseTime >= NEW_SESSION_PAUSE_THRESHOLD) NewSessionStarted();
  }
}

}  // namespace sky
