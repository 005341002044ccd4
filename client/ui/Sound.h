#pragma once
// The game's sound effects, played the one way every screen plays them:
// once, at pitch 1, centred, at full gain. "click.mp3" marks actions and
// scene switches, "clank.mp3" slot taps and opened dialogs.

#include <string>

// Plays the named asset, unless the player turned the sound off
// (util/Preferences.h); a sound that is not among the assets is logged once
// and the game goes on silently.
void playEffect(const std::string& name);
