/*
 * Turns each switch into an integer setting, looked up anew through isOn on every read and written
 * through keep.
 */
#include "util/Preferences.h"

#include "engine/Settings.h"

namespace {

constexpr const char* kDesktopNoticesKey = "desktop_notices";
constexpr const char* kSoundKey = "sound";

// A missing key falls back to 1, and any stored number but 0 counts as on.
bool isOn(const char* key) { return engine::Settings::instance().getInteger(key, 1) != 0; }

void keep(const char* key, bool on) {
    engine::Settings& settings = engine::Settings::instance();
    settings.setInteger(key, on ? 1 : 0);
    // Flushed after the set, so that the new value is included.
    settings.flush();
}

}  // namespace

bool Preferences::desktopNotices() { return isOn(kDesktopNoticesKey); }

void Preferences::setDesktopNotices(bool on) { keep(kDesktopNoticesKey, on); }

bool Preferences::sound() { return isOn(kSoundKey); }

void Preferences::setSound(bool on) { keep(kSoundKey, on); }
