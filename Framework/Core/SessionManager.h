#pragma once
// Counts play sessions across runs: a session begins at the first game-scene initialisation of a run and
// again after the app spent 90 s or more in the background.
#include <cstdint>
#include <string>

#include "engine/core/Component.h"

namespace sky {
template <class T>
class FieldTable;

class SessionManager : public sky::Component {
 public:
  static void Describe(sky::FieldTable<SessionManager>& fields);
  static constexpr float NEW_SESSION_PAUSE_THRESHOLD = 90.0f;
  static constexpr const char* SAVE_FILE_NAME = "session.bin";
  static constexpr int SAVE_FILE_VERSION = 0;
  // Far more sessions than a player can start (one a minute for 190 years); the count never overflows.
  static constexpr int32_t MAX_SESSION_NUMBER = 100'000'000;

  void Awake() override;
  void OnApplicationPause(bool pausedNow) override;

  void Init();
  void Load();
  void Save();
  void NewSessionStarted();

  int sessionNum = 0;
  bool firstSessionSent = false;
  bool paused = false;
  float pauseTime = 0;

 private:
  void OnInit();
  void OnStart();
  void OnSessionStart();
};

}  // namespace sky
