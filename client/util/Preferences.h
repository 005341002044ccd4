#pragma once
// The player's own choices of how the game behaves on this device, kept in
// the settings so that they hold from one start to the next: whether the
// desktop is told of what happens while the game is in the background, and
// whether the game plays its sounds. Both are on until the player turns
// them off. Main thread only.

class Preferences {
  public:
    static bool desktopNotices();
    static void setDesktopNotices(bool on);
    static bool sound();
    static void setSound(bool on);
};
