#pragma once
// Writes a state document of the server into the local store, the session
// and whoever keeps the account values (the game manager installs itself).
// The server decides what an answer holds and the client treats every
// answer by its content alone:
//   "time"                    the server's clock, kept as the session's offset;
//   "threads" or "posts"      a forum answer, kept in memory ("Fourm Loaded");
//   "villages" and the rest   the player's whole state, every one of its
//                             tables refilled, then the account values
//                             ("villages" must be a list to count);
//   "map"                     the world map with its players and alliances;
//   "speed"                   with either of the two above, the world's
//                             speed (util/Session.h), 1 when missing.
// Everything else ends in "Data Updated".
//
// A player or world state is written in one transaction, so the screens see
// either the whole answer or, should the store refuse it, the state before;
// the events are raised only once the store holds what they announce.

#include <rapidjson/document.h>

#include <cstdint>
#include <functional>

class StateImport {
  public:
    // The account values of the player's state ("player"): gold, and the
    // boosts' end times on the device's clock, -1 where the server sent no
    // date. Its id is not read: only the answer to a registration names this
    // device's player.
    struct Account {
        int golds = 0;
        int64_t plus = -1;
        int64_t shield = -1;
        int64_t training = -1;
        int64_t woodProd = -1;
        int64_t stoneProd = -1;
        int64_t ironProd = -1;
        int64_t cropProd = -1;
    };
    // Called once the store holds the player state the values belong to, so
    // the handler may read the store (the villages) as well.
    using AccountHandler = std::function<void(const Account& account)>;

    // Whether the import raises its event. The answer to a refused action is
    // written without one (nothing the player did took effect), and its
    // forum lists are not kept.
    enum class Announce { Yes, No };
    // False when the store refused the answer (with "Update Failed" when
    // announcing).
    static bool import(const rapidjson::Value& document, Announce announce = Announce::Yes);
    // Without a handler the account values are dropped.
    static void setAccountHandler(AccountHandler handler);

  private:
    static void importClockOffset(const rapidjson::Value& document);
    // True when the document was a forum answer.
    static bool importForum(const rapidjson::Value& document);
    // Who writes the players and alliances when a document holds both states.
    enum class Lists { FromPlayerState, FromWorld };
    static void importPlayerTables(const rapidjson::Value& document, Lists lists);
    static void importWorldTables(const rapidjson::Value& document);
    static void importWorldSpeed(const rapidjson::Value& document);
    static void importAccount(const rapidjson::Value& document);
};
