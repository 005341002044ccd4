#pragma once
// The secret that proves to the server that this device is its player: the
// server hands it out with a registration, and every request carries it.
// Whoever holds it can act for the player, so it lives apart from the
// settings and the store, in the data folder's file "token" of mode 0600,
// and it never appears in a log line.
//
// The file is read once and kept; a write replaces it atomically, so that a
// crash leaves the old token or the new one, never half of either, and no
// moment in which it is readable by others. A token is 64 lowercase hex
// digits and nothing else: a file holding anything other than that (cut
// short, edited, damaged) reads as no token. Without a data folder the token
// lives in memory for this run only. Main thread only.

#include <string>
#include <string_view>

class AccessToken {
  public:
    // This device's token; "" while it has none.
    static const std::string& get();
    static bool has() { return !get().empty(); }
    // Keeps a valid token, in the file when there is a data folder and in
    // memory in any case. An invalid one changes nothing and gives false;
    // so does a file that cannot be written, though the token is then still
    // used for this run.
    static bool store(const std::string& token);
    // Drops the token and its file.
    static void forget();

    static bool isValid(std::string_view text);

    // Forgets the copy in memory, so that the next get() reads the file as
    // a new run would (tests).
    static void resetForTests();
};
