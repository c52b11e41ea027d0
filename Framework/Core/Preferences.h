/*
 * Declares a component whose fields are the working copy of the settings, with static helpers that
 * reach the store directly. The getters read the fields and never the store, so a value written
 * through a static helper is not seen by them until Load runs. The static helpers need no
 * instance.
 */
#pragma once
// The player's settings, kept in the preference store (not a save file), loaded as soon as the component
// exists and written back on every change. The startup sequence waits for this component.
#include <string>

#include "engine/core/Component.h"

namespace sky {
template <class T>
class FieldTable;

class Preferences : public sky::Component {
 public:
  static void Describe(sky::FieldTable<Preferences>& fields);
  // Doubles as the sign that settings were saved before, so renaming it would make existing
  // players start from defaults.
  static constexpr const char* LANGUAGE_KEY = "language";
  static constexpr const char* SOUND_KEY = "sound";
  static constexpr const char* MUSIC_KEY = "music";
  static constexpr const char* NOTIFICATIONS_KEY = "notifications";
  static constexpr const char* VIBRATION_KEY = "vibration";

  static sky::Ref<Preferences> instance;

  void Awake() override;

  // Replaces all five fields with stored values or defaults, dropping unsaved changes made to the
  // fields.
  void Load();
  void Save();
  void SaveDefaults();
  [[nodiscard]] static bool PreferencesExist();

  [[nodiscard]] const std::string& GetLanguage() const { return language; }
  [[nodiscard]] bool IsSoundOn() const { return sound; }
  [[nodiscard]] bool IsMusicOn() const { return music; }
  [[nodiscard]] bool IsVibrationOn() const { return vibration; }
  [[nodiscard]] bool AreNotificationsOn() const { return notifications; }

  void SetSound(bool on);
  void SetMusic(bool on);
  void SetVibration(bool on);
  void SetNotifications(bool on);
  void SetLanguage(const std::string& newLanguage);

  // The store itself.
  static void ResetData();
  // The Save helpers with a key leave flushing to the caller, so several writes can share one
  // Flush.
  static void SaveString(const std::string& key, const std::string& value);
  static void SaveInt(const std::string& key, int value);
  static void SaveBool(const std::string& key, bool value);
  [[nodiscard]] static std::string LoadString(const std::string& key);
  [[nodiscard]] static int LoadInt(const std::string& key);
  [[nodiscard]] static bool LoadBool(const std::string& key);
  static void Flush();

  // Empty until Load runs in Awake. Assigning these public fields directly stores nothing until
  // Save is called, and skips the analytics report that the setters make.
  std::string language;
  bool sound = true;
  bool music = true;
  bool notifications = true;
  bool vibration = true;

 private:
  void SetDefaults();
  void SetFlag(bool& field, const char* analyticsName, bool on);
  [[nodiscard]] static bool LoadFlag(const char* key);
};

}  // namespace sky
