#pragma once
// Every player of the world with the ranking values, as the last player-state
// or world answer sent them ("players"; the later answer wins).

#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "store/Player.h"

class PlayerModel {
  public:
    static void clearData();
    // Always empties the table; an array then gives one row per object
    // element in array order. Anything else (missing, null, an object) leaves
    // it empty. Ranking values the server does not send are stored as
    // population 3, attacking, defending and robbing 0; a missing "shield"
    // text reads back as -1; request is 0.
    static void insertPlayers(const rapidjson::Value& array);

    // The player with that id; `ident` 0 and an empty name if none.
    static Player getPlayer(int ident);
    // Every player ordered by a column: ident, alliance, name, population,
    // attacking, defending or robbing. Any other name orders by ident (it is
    // never put into the SQL). Equal values keep the table order.
    static std::vector<Player> getPlayers(const std::string& column, bool ascending);
    // Descending, the way the rankings show them.
    static std::vector<Player> getPlayers(const std::string& column);
    // By ascending id.
    static std::vector<Player> getPlayers();
    // As getPlayers(column, ascending), without the world's own player
    // (rules::kWorldPlayer, the owner of the unclaimed villages): a record
    // of the world the server sends like any other, but no one to rank,
    // invite or act on.
    static std::vector<Player> getPlayersButTheWorld(const std::string& column, bool ascending);
    // The members of an alliance, in table order.
    static std::vector<Player> getPlayersInAlliance(int alliance);
    // The player's name, or his id in figures when the store has no name
    // for it.
    static std::string getPlayerName(int ident);
};
