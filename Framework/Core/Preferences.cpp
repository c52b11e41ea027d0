/*
 * Moves five settings between the component's fields and the shared preference store. Awake
 * publishes the instance and loads; each setter changes one field, then Save writes all five and
 * flushes. Loading checks the kind of each stored value before trusting it, and replaces a wrong
 * one with a default in memory, leaving the store as it is until the next Save.
 */
#include "Framework/Core/Preferences.h"

#include "engine/data/Registry.h"

#include "Framework/Core/Analytics.h"
#include "Framework/Core/App.h"
#include "Framework/Core/Singleton.h"
#include "engine/core/Log.h"
#include "engine/services/PreferenceStore.h"

namespace sky {

SKY_COMPONENT(Preferences, "Preferences") {}

using sky::PreferenceStore;

sky::Ref<Preferences> Preferences::instance;

void Preferences::Awake() {
  Singleton::SetInstance(this, instance);
  Load();
}

// The language key alone stands for the whole set. If it is missing, Load writes defaults over all
// five keys, including flags that were already stored.
bool Preferences::PreferencesExist() {
  return PreferenceStore::Shared().HasKey(LANGUAGE_KEY);
}

void Preferences::SetDefaults() {
  language = App::GetDefaultLanguage();
  sound = music = notifications = vibration = true;
}

void Preferences::Load() {
  // On a first run the defaults are saved and then read back, so both cases continue through the
  // same checks below.
  if (!PreferencesExist()) {
    SetDefaults();
    Save();
  }
  PreferenceStore& store = PreferenceStore::Shared();
  language = LoadString(LANGUAGE_KEY);
  // Tests both for a present value of another kind and for one the store reports as unusable. A
  // missing flag is handled differently from a missing language: it reads as off.
  if ((store.HasKey(LANGUAGE_KEY) && !store.HoldsString(LANGUAGE_KEY)) ||
      store.HadUnusableValue(LANGUAGE_KEY)) {
    sky::Log::Warning(std::string("Preference \"") + LANGUAGE_KEY + "\" is not a string; using " +
                      App::GetDefaultLanguage());
    language = App::GetDefaultLanguage();
  }
  sound = LoadFlag(SOUND_KEY);
  music = LoadFlag(MUSIC_KEY);
  notifications = LoadFlag(NOTIFICATIONS_KEY);
  vibration = LoadFlag(VIBRATION_KEY);
}

bool Preferences::LoadFlag(const char* key) {
  // A missing key reads as off and any number but 1 as off, as always; a value of the wrong kind is not a
  // choice the player made, so it falls back to the default (on).
  PreferenceStore& store = PreferenceStore::Shared();
  if ((store.HasKey(key) && !store.HoldsInt(key)) || store.HadUnusableValue(key)) {
    sky::Log::Warning(std::string("Preference \"") + key + "\" is not a number; using the default (on)");
    return true;
  }
  return LoadBool(key);
}

void Preferences::Save() {
  SaveString(LANGUAGE_KEY, language);
  SaveBool(SOUND_KEY, sound);
  SaveBool(MUSIC_KEY, music);
  SaveBool(NOTIFICATIONS_KEY, notifications);
  SaveBool(VIBRATION_KEY, vibration);
  Flush();
}

void Preferences::SaveDefaults() {
  SetDefaults();
  Save();
}

// `field` has to be one of this object's members, because Save writes the members and not the
// value passed in.
void Preferences::SetFlag(bool& field, const char* analyticsName, bool on) {
  // Reported on every call, even when nothing changes.
  Analytics::OnPreferenceChange(analyticsName, on);
  field = on;
  Save();
}

void Preferences::SetSound(bool on) {
  SetFlag(sound, "Sound", on);
}
void Preferences::SetMusic(bool on) {
  SetFlag(music, "Music", on);
}
void Preferences::SetVibration(bool on) {
  SetFlag(vibration, "Vibration", on);
}
void Preferences::SetNotifications(bool on) {
  SetFlag(notifications, "Notifications", on);
}

void Preferences::SetLanguage(const std::string& newLanguage) {
  // Compared before the assignment, since afterwards the two would be equal. Unlike the flags,
  // choosing the same language again is not reported, though it is still saved.
  if (newLanguage != language) Analytics::OnPreferenceChange("Language", newLanguage);
  language = newLanguage;
  Save();
}

// Changes the store but not the fields of a live instance, which keep their values until the next
// Load. It does not flush either; that is left to the caller.
void Preferences::ResetData() {
  SaveString(LANGUAGE_KEY, App::GetDefaultLanguage());
  SaveBool(SOUND_KEY, true);
  SaveBool(MUSIC_KEY, true);
  SaveBool(NOTIFICATIONS_KEY, true);
  SaveBool(VIBRATION_KEY, true);
}

void Preferences::SaveString(const std::string& key, const std::string& value) {
  PreferenceStore::Shared().SetString(key, value);
}
void Preferences::SaveInt(const std::string& key, int value) {
  PreferenceStore::Shared().SetInt(key, value);
}
// Flags are stored as the numbers 1 and 0, which is why LoadFlag expects an int.
void Preferences::SaveBool(const std::string& key, bool value) {
  SaveInt(key, value ? 1 : 0);
}
std::string Preferences::LoadString(const std::string& key) {
  return PreferenceStore::Shared().GetString(key, "");
}
int Preferences::LoadInt(const std::string& key) {
  return PreferenceStore::Shared().GetInt(key, 0);
}
// Exactly 1 is on: a stored 2 or a missing key gives false.
bool Preferences::LoadBool(const std::string& key) {
  return PreferenceStore::Shared().HasKey(key) && PreferenceStore::Shared().GetInt(key, 0) == 1;
}
void Preferences::Flush() {
  PreferenceStore::Shared().Flush();
}

}  // namespace sky
