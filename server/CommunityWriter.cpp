/*
 * Writes the parts of a document that are alike for every player. On a cache miss, the map, the
 * players and the alliances are each written to a JSON text of their own, kept in the cache and
 * then put whole into the caller's document; on a hit the queries are skipped. The generation is
 * read before the rows, so a text is never filed under a generation newer than its rows. The
 * winners board does not go through this cache and is asked of the rankings at each call.
 */
#include "server/CommunityWriter.h"

#include <map>
#include <memory>

#include "rules/Winners.h"
#include "server/CommunityCache.h"
#include "server/Database.h"
#include "server/Rankings.h"
#include "server/WorldSchema.h"

namespace server {

namespace {

// The figures of one player, or their sums over an alliance. writePlayersAndAlliances fills them
// by position, so the order of the fields must match the columns listed there.
struct Figures {
    int64_t population = 0;
    int64_t attacking = 0;
    int64_t defending = 0;
    int64_t robbing = 0;

    // Adds this player's figures to a running total, which must start at zero.
    void addTo(Figures& total) const {
        total.population += population;
        total.attacking += attacking;
        total.defending += defending;
        total.robbing += robbing;
    }
};

// The generation of a cached part as the triggers keep it in meta; -1,
// which is never cached, when the world file has none.
int64_t generationOf(Database& db, const char* sql) {
    Query query = db.query(sql);
    return query.step() ? query.int64(0) : -1;
}

// Null when there is no cache, when the generation is -1 or when the entry is of another
// generation; the caller then writes the part anew in all three cases.
CommunityCache::Text cached(const WorldContext& context, const char* name, int64_t generation) {
    return context.cache && generation >= 0 ? context.cache->find(name, generation) : nullptr;
}

// Has the same condition as cached(), so a part without a generation is written for each request
// and never stored.
void keep(const WorldContext& context, const char* name, int64_t generation,
          const CommunityCache::Text& text) {
    if (context.cache && generation >= 0) context.cache->store(name, generation, text);
}

void writeFigures(JsonOut& out, const Figures& figures) {
    out.member("population", figures.population);
    out.member("attacking", figures.attacking);
    out.member("defending", figures.defending);
    out.member("robbing", figures.robbing);
}

}  // namespace

void CommunityWriter::map() {
    out_.key("map");
    int64_t generation = generationOf(context_.db, "SELECT value FROM meta WHERE key = 'map'");
    CommunityCache::Text text = cached(context_, "map", generation);
    if (!text) {
        // Written to an output of its own, so that the text holds the array alone and fits into
        // any document.
        JsonOut map;
        writeMap(map);
        text = std::make_shared<const std::string>(map.str());
        keep(context_, "map", generation, text);
    }
    // The text is already a complete JSON array, so it goes in as a raw value and not as a quoted
    // string.
    out_.rawValue(*text, rapidjson::kArrayType);
}

void CommunityWriter::writeMap(JsonOut& out) {
    out.startArray();
    Query query = context_.db.query(
        "SELECT id, player_id, name, parent_id, x, y, population FROM villages ORDER BY id");
    while (query.step()) {
        out.startObject();
        out.member("id", query.int64(0));
        out.member("player_id", query.int64(1));
        out.member("name", query.text(2));
        out.member("parent_id", query.int64(3));
        out.member("x", query.int64(4));
        out.member("y", query.int64(5));
        out.member("population", query.int64(6));
        out.endObject();
    }
    out.endArray();
}

void CommunityWriter::playersAndAlliances() {
    int64_t generation = WorldSchema::communityGeneration(context_.db);
    CommunityCache::Text players = cached(context_, "players", generation);
    CommunityCache::Text alliances = cached(context_, "alliances", generation);
    // One missing text is enough to write both again, since the alliance sums can only be had by
    // going through the players.
    if (!players || !alliances) {
        JsonOut playersOut;
        JsonOut alliancesOut;
        writePlayersAndAlliances(playersOut, alliancesOut);
        players = std::make_shared<const std::string>(playersOut.str());
        alliances = std::make_shared<const std::string>(alliancesOut.str());
        keep(context_, "players", generation, players);
        keep(context_, "alliances", generation, alliances);
    }
    out_.key("players");
    out_.rawValue(*players, rapidjson::kArrayType);
    out_.key("alliances");
    out_.rawValue(*alliances, rapidjson::kArrayType);
}

// The players must be written first: their loop gathers the sums in `alliances` that the second
// loop reads.
void CommunityWriter::writePlayersAndAlliances(JsonOut& playersOut, JsonOut& alliancesOut) {
    std::map<int64_t, Figures> alliances;
    playersOut.startArray();
    // The villages are summed per player before the join, so each player gives one row. The left
    // join keeps players without a village, whose missing total becomes 0.
    Query players = context_.db.query(
        "SELECT p.id, p.name, p.alliance_id, p.attacking, p.defending, p.robbing, p.shield_end, "
        "COALESCE(v.total, 0) "
        "FROM players p LEFT JOIN (SELECT player_id, SUM(population) AS total FROM villages GROUP BY "
        "player_id) v ON v.player_id = p.id ORDER BY p.id");
    while (players.step()) {
        Figures figures{players.int64(7), players.int64(3), players.int64(4), players.int64(5)};
        int64_t alliance = players.int64(2);
        // Alliance 0 means the player has none. Two members with populations 120 and 80 leave 200
        // in their alliance's entry.
        if (alliance != 0) figures.addTo(alliances[alliance]);
        playersOut.startObject();
        playersOut.member("id", players.int64(0));
        playersOut.member("name", players.text(1));
        playersOut.member("alliance_id", alliance);
        writeFigures(playersOut, figures);
        playersOut.timeMember("shield", players.int64(6));
        playersOut.endObject();
    }
    playersOut.endArray();
    alliancesOut.startArray();
    Query query = context_.db.query("SELECT id, founder_id, name, description FROM alliances ORDER BY id");
    while (query.step()) {
        alliancesOut.startObject();
        alliancesOut.member("id", query.int64(0));
        alliancesOut.member("player_id", query.int64(1));
        alliancesOut.member("name", query.text(2));
        alliancesOut.member("description", query.text(3));
        // An alliance that no player belongs to has no entry yet; the lookup makes one with all
        // figures 0.
        writeFigures(alliancesOut, alliances[query.int64(0)]);
        alliancesOut.endObject();
    }
    alliancesOut.endArray();
}

void CommunityWriter::winners() {
    Rankings rankings(context_);
    // Read once, so that all three boards show the same period.
    int64_t period = rankings.period(context_.now);
    out_.key("winners");
    out_.startArray();
    for (rules::Ranking kind : {rules::Ranking::Attack, rules::Ranking::Defence, rules::Ranking::Raid}) {
        for (const WinnerPlace& place : rankings.winners(kind, period)) {
            out_.startObject();
            out_.member("type", rules::rankingName(kind));
            out_.member("player_id", place.player);
            out_.member("points", place.points);
            out_.member("claimed", place.claimed ? 1 : 0);
            out_.endObject();
        }
    }
    out_.endArray();
}

}  // namespace server
