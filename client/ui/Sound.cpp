#include "ui/Sound.h"

#include "engine/Audio.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "util/Preferences.h"

// With the sound turned off in the options nothing is played.
void playEffect(const std::string& name) {
    if (!Preferences::sound()) return;
    std::string path = engine::FileUtils::instance().fullPathFor(name);
    if (path.empty()) {
        engine::logOnce(engine::LogLevel::Warning, "sound", "no sound " + name + " among the assets");
        return;
    }
    engine::Audio::instance().play(path, false, 1, 0, 1);
}
