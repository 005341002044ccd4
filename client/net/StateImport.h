#pragma once
// Writes a state document of the server into the local store and the game
// manager. The server decides what an answer holds and the client treats
// every answer by its content alone:
//   "time"                    the server's clock, kept as an offset;
//   "threads" or "posts"      a forum answer, kept in memory ("Fourm Loaded");
//   "villages" and the rest   the player's whole state, every one of its
//                             tables refilled, then the account values;
//   "map"                     the world map with its players and alliances.
// Everything else ends in "Data Updated".
//
// A player or world state is written in one transaction, so the screens see
// either the whole answer or, should the store refuse it, the state before;
// the events are raised only once the store holds what they announce.

#include <rapidjson/document.h>

class StateImport {
  public:
    static void import(const rapidjson::Value& document);

  private:
    static void importClockOffset(const rapidjson::Value& document);
    // True when the document was a forum answer.
    static bool importForum(const rapidjson::Value& document);
    // Who writes the players and alliances when a document holds both states.
    enum class Lists { FromPlayerState, FromWorld };
    static void importPlayerTables(const rapidjson::Value& document, Lists lists);
    static void importWorldTables(const rapidjson::Value& document);
    static void importAccount(const rapidjson::Value& document);
};
