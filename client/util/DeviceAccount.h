#pragma once
// Who this device plays as, kept apart from the settings: the player's id
// and name as the server knows them, in the data folder's file "account".
// The settings hold the id too ("player_id", where every reader looks, see
// Session); this file is what finds the player again when the settings are
// lost or damaged, and what names the player when the server asks the
// device to prove itself anew (a registration sent again with the same name
// and device code gives the same player a new token).
//
// The file is JSON, {"id": 8, "name": "Ann"}, replaced atomically; anything
// else in it (cut short, edited, damaged) reads as no account. It is read
// once per data folder and kept. Main thread only.

#include <string>

class DeviceAccount {
  public:
    // The player's id, 0 when the file names none.
    static int playerId();
    // The player's name, "" when the file has none for that id.
    static const std::string& playerName();

    // Keeps the id and the name; a name of "" keeps the one already kept
    // for that id.
    static void remember(int player, const std::string& name);
    // Drops the file: the device plays as no one.
    static void forget();

    // Forgets the copy in memory, so that the next read looks at the file as
    // a new run would (tests).
    static void resetForTests();
};
