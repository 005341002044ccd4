/*
 * Writes one player's state as JSON, either as the document itself or as the text its validator is
 * hashed from. write() and validator() each point out_ at a local JsonOut, run sections() for
 * their purpose and clear the pointer again, so the section methods may run only in between. The
 * list sections read rows by column number, so a SELECT list and the numbers below it must change
 * together. villages() and community() look at purpose_ and write different members for the
 * validator. The queries order their rows because the hash is taken over the text: the same rows
 * in another order would look like a new state.
 */
#include "server/StateDocument.h"

#include <bit>

#include "rules/Saturate.h"
#include "rules/WorldSpeed.h"
#include "server/ArmyOrder.h"
#include "server/CommunityWriter.h"
#include "server/Credentials.h"
#include "server/Database.h"
#include "server/GameTime.h"
#include "server/Notice.h"
#include "server/WorldSchema.h"

namespace server {

namespace {

// The order is a contract: it matches the resource columns as villages() selects them and the
// indexes of Stock::amount and of the arrays in VillageRates.
const char* const kResourceNames[4] = {"wood", "stone", "iron", "crop"};

}  // namespace

// A whole speed goes out as an integer ("speed": 200), which is what a
// reader expects to see; any other as the shortest decimal that reads back
// as the same double, so that the client scales exactly as the clock does.
void StateDocument::writeSpeed(JsonOut& out, const GameTime& time) {
    const double speed = time.speed();
    out.key(rules::kSpeedMember);
    // 9007199254740992 is 2^53; below it each whole number has a double of its own, so the integer
    // form loses nothing. 200.0 equals its floor and goes out as 200, while 1.5 floors to 1,
    // differs and goes out as 1.5.
    if (speed == static_cast<double>(rules::floorToInt64(speed)) && speed < 9007199254740992.0)
        out.raw().Int64(rules::floorToInt64(speed));
    else
        out.raw().Double(speed);
}

// The text lives in a local, so out_ is cleared before returning; it would otherwise point at a
// destroyed object.
std::string StateDocument::write(bool withMap, std::string_view notice) {
    JsonOut out;
    out_ = &out;
    sections(Purpose::Document, withMap, notice);
    out_ = nullptr;
    return out.str();
}

// Runs the section queries and builds a text only to hash it, so it costs reads much as write()
// does. Any change to what a section writes, even to a member's name or place, changes the
// validators of unchanged worlds too.
std::string StateDocument::validator() {
    JsonOut out;
    out_ = &out;
    sections(Purpose::Validator, false, {});
    out_ = nullptr;
    // Half the digest tells states apart well enough; "" should OpenSSL
    // fail, which names no state.
    std::string digest = Credentials::sha256Hex(out.str());
    // The quotes belong to the value, which is 34 characters long with them. A failed digest must
    // stay a bare "": a quoted empty string would be a well-formed tag, the same for different
    // states.
    return digest.empty() ? "" : "\"" + digest.substr(0, 32) + "\"";
}

// One sequence for both purposes. What moves with the clock alone, and
// what tells of the request rather than of the state (the notice, the
// map), is only in the document.
void StateDocument::sections(Purpose purpose, bool withMap, std::string_view notice) {
    // Set before the first section runs, since villages() and community() read it. It keeps its
    // value afterwards, and the next call sets it anew.
    purpose_ = purpose;
    const bool document = purpose == Purpose::Document;
    out_->startObject();
    // The same instant serves the stocks' projection and the end filters of queue() and
    // movements(), so the parts of one document agree with each other.
    if (document) out_->timeMember("time", context_.now);
    writeSpeed(*out_, context_.time);
    if (document) Notice::write(*out_, notice);
    villages();
    buildings();
    queue();
    researches();
    armies();
    movements();
    messages();
    reports();
    requests();
    community(document && withMap);
    account();
    out_->endObject();
}

void StateDocument::villages() {
    VillageEconomy economy(context_);
    out_->key("villages");
    out_->startArray();
    Query query = context_.db.query(
        "SELECT id, x, y, parent_id, name, population, wood, stone, iron, crop, updated_at FROM villages "
        "WHERE player_id = ? ORDER BY id");
    query.bind(1, player_);
    while (query.step()) {
        int village = query.integer(0);
        VillageRates rates = economy.rates(village);
        Stock stored;
        // Columns 6 to 9 are wood, stone, iron and crop. They are read as doubles to keep the
        // fraction, which both the projection and stockBasis() need.
        for (int resource = 0; resource < 4; ++resource) stored.amount[resource] = query.real(6 + resource);
        out_->startObject();
        out_->member("id", village);
        out_->member("player_id", player_);
        out_->member("x", query.int64(1));
        out_->member("y", query.int64(2));
        out_->member("parent_id", query.int64(3));
        if (purpose_ == Purpose::Document) {
            Stock stock = economy.project(stored, query.int64(10), context_.now, rates);
            // A stock beyond 64 bits (a damaged or hand-edited world) goes
            // out as the nearest end, not as whatever the cast made of it.
            for (int resource = 0; resource < 4; ++resource) {
                // Rounded down, so that no unit is shown before it is complete: 749.9 goes out as
                // 749.
                out_->member(kResourceNames[resource], rules::floorToInt64(stock.amount[resource]));
            }
        } else {
            stockBasis(stored, query.int64(10), rates);
        }
        // Index 0 is wood and index 3 is crop. The capacities of stone and iron are not written
        // here, but stockBasis() puts all four into the validator.
        out_->member("stores", rates.capacity[0]);
        out_->member("granaries", rates.capacity[3]);
        out_->member("name", query.text(4));
        out_->member("population", query.int64(5));
        out_->endObject();
    }
    out_->endArray();
}

// What the projected stocks follow from: equal bases project to equal
// stocks at any time. The stored amounts go in bit for bit, since a change
// below the whole number can still move the next whole one.
void StateDocument::stockBasis(const Stock& stored, int64_t settledAt, const VillageRates& rates) {
    for (int resource = 0; resource < 4; ++resource) {
        // 749.25 and 749.75 would both show as 749, yet the second reaches 750 sooner; their bit
        // patterns differ, so the validators do too.
        out_->member(kResourceNames[resource], std::bit_cast<int64_t>(stored.amount[resource]));
    }
    // The same amounts settled at another time project to other stocks, so the time belongs to the
    // basis.
    out_->member("updated_at", settledAt);
    out_->key("rates");
    // A flat array of 13 numbers, three for each resource and then the upkeep. They have no names,
    // so their order alone tells them apart.
    out_->startArray();
    for (int resource = 0; resource < 4; ++resource) {
        out_->raw().Int64(std::bit_cast<int64_t>(rates.fields[resource]));
        out_->raw().Int64(rates.boostEnd[resource]);
        out_->raw().Int(rates.capacity[resource]);
    }
    out_->raw().Int64(std::bit_cast<int64_t>(rates.upkeep));
    out_->endArray();
}

void StateDocument::buildings() {
    out_->key("buildings");
    out_->startArray();
    Query query = context_.db.query(
        "SELECT b.id, b.type, b.side, b.level, b.position, b.village_id FROM buildings b "
        "JOIN villages v ON v.id = b.village_id WHERE v.player_id = ? ORDER BY b.village_id, b.side, "
        "b.position");
    query.bind(1, player_);
    while (query.step()) {
        out_->startObject();
        out_->member("id", query.int64(0));
        out_->member("type", query.int64(1));
        out_->member("side", query.int64(2));
        out_->member("level", query.int64(3));
        out_->member("position", query.int64(4));
        out_->member("village_id", query.int64(5));
        out_->endObject();
    }
    out_->endArray();
}

void StateDocument::queue() {
    out_->key("queue");
    out_->startArray();
    // A job whose end has come is left out even while its row is still there: one ending at 1000
    // is listed at 999 and gone at 1000. The validator therefore changes at that moment without
    // any write.
    Query query = context_.db.query(
        "SELECT q.village_id, q.item, q.kind, q.count, q.position, q.start, q.end FROM queue q "
        "JOIN villages v ON v.id = q.village_id WHERE v.player_id = ? AND q.end > ? ORDER BY q.end, q.id");
    query.bind(1, player_).bind(2, context_.now);
    while (query.step()) {
        out_->startObject();
        out_->member("village_id", query.int64(0));
        out_->member("item", query.int64(1));
        out_->member("type", query.int64(2));
        out_->member("count", query.int64(3));
        out_->member("position", query.int64(4));
        out_->timeMember("start", query.int64(5));
        out_->timeMember("end", query.int64(6));
        out_->endObject();
    }
    out_->endArray();
}

void StateDocument::researches() {
    out_->key("researches");
    out_->startArray();
    // Not filtered by time, unlike the queue: a row stays listed after its end, with "ready" as
    // stored.
    Query query = context_.db.query(
        "SELECT r.village_id, r.unit_id, r.level, r.ready, r.end FROM researches r "
        "JOIN villages v ON v.id = r.village_id WHERE v.player_id = ? ORDER BY r.village_id, r.unit_id");
    query.bind(1, player_);
    while (query.step()) {
        out_->startObject();
        out_->member("village_id", query.int64(0));
        out_->member("unit_id", query.int64(1));
        out_->member("level", query.int64(2));
        out_->member("ready", query.int64(3));
        out_->timeMember("end", query.int64(4));
        out_->endObject();
    }
    out_->endArray();
}

void StateDocument::armies() {
    out_->key("armies");
    out_->startArray();
    Query query = context_.db.query(
        "SELECT unit_id, count, level, home_id, village_id, player_id FROM armies WHERE count > 0 AND "
        "(player_id = ?1 OR village_id IN (SELECT id FROM villages WHERE player_id = ?1)) "
        "ORDER BY unit_id DESC, level, home_id, village_id");
    // One binding fills both places of ?1. Own troops standing in an own village meet both
    // conditions but are still one row, so they are not listed twice.
    query.bind(1, player_);
    while (query.step()) {
        out_->startObject();
        out_->member("unit_id", query.int64(0));
        out_->member("count", query.int64(1));
        out_->member("level", query.int64(2));
        out_->member("from", query.int64(3));
        out_->member("village_id", query.int64(4));
        out_->member("player_id", query.int64(5));
        out_->endObject();
    }
    out_->endArray();
}

void StateDocument::movements() {
    out_->key("movements");
    out_->startArray();
    Query query = context_.db.query(
        "SELECT type, from_id, target_id, home_id, player_id, units, wood, stone, iron, crop, start, end "
        "FROM movements WHERE end > ?2 AND (player_id = ?1 "
        "OR from_id IN (SELECT id FROM villages WHERE player_id = ?1) "
        "OR target_id IN (SELECT id FROM villages WHERE player_id = ?1)) ORDER BY end, id");
    // The parameters are numbered because ?2 comes first in the text and ?1 is used three times.
    query.bind(1, player_).bind(2, context_.now);
    while (query.step()) {
        int type = query.integer(0);
        bool own = query.integer(4) == player_;
        // Stays empty for another player's movement, though the member is still written. For an
        // own one, type 3 is formatted from the four resource columns and any other type sends the
        // stored units text.
        std::string package;
        // Another player's troops on their way are seen, their numbers not.
        if (own) {
            package = type == 3 ? ArmyOrder::formatShipment(
                                      {query.int64(6), query.int64(7), query.int64(8), query.int64(9)})
                                : query.text(5);
        }
        out_->startObject();
        out_->member("type", type);
        out_->member("from", query.int64(1));
        out_->member("target", query.int64(2));
        out_->member("source", query.int64(3));
        out_->member("package", package);
        out_->timeMember("start", query.int64(10));
        out_->timeMember("end", query.int64(11));
        out_->endObject();
    }
    out_->endArray();
}

void StateDocument::messages() {
    out_->key("messages");
    out_->startArray();
    Query query = context_.db.query(
        "SELECT id, is_read, sender, receiver, title, text, created_at FROM messages "
        "WHERE (receiver = ?1 AND receiver_deleted = 0) OR (sender = ?1 AND sender_deleted = 0) ORDER BY id "
        "DESC");
    // Sender and receiver share one row but delete it separately. A letter to oneself appears once
    // and stays until both flags are set. Since is_read is shared as well, reading a letter
    // changes the sender's validator too.
    query.bind(1, player_);
    while (query.step()) {
        out_->startObject();
        out_->member("id", query.int64(0));
        out_->member("is_read", query.int64(1));
        out_->member("sender", query.int64(2));
        out_->member("receiver", query.int64(3));
        out_->member("title", query.text(4));
        out_->member("text", query.text(5));
        out_->timeMember("created_at", query.int64(6));
        out_->endObject();
    }
    out_->endArray();
}

void StateDocument::reports() {
    out_->key("reports");
    out_->startArray();
    Query query = context_.db.query(
        "SELECT id, is_read, title, body, created_at FROM reports WHERE player_id = ? ORDER BY id DESC");
    // Because is_read is part of the hashed text, marking a report as read changes the validator.
    query.bind(1, player_);
    while (query.step()) {
        out_->startObject();
        out_->member("id", query.int64(0));
        out_->member("is_read", query.int64(1));
        out_->member("title", query.text(2));
        out_->member("body", query.text(3));
        out_->timeMember("created_at", query.int64(4));
        out_->endObject();
    }
    out_->endArray();
}

void StateDocument::requests() {
    out_->key("requests");
    out_->startArray();
    // Invitations to the player, and join requests to the alliance the
    // player founded.
    Query query = context_.db.query(
        "SELECT r.id, r.player_id, r.alliance_id, r.invite FROM requests r WHERE (r.invite = 1 AND "
        "r.player_id = ?1) "
        "OR (r.invite = 0 AND r.alliance_id IN (SELECT id FROM alliances WHERE founder_id = ?1)) ORDER BY "
        "r.id");
    // The same id stands for the invited player in one branch and for the founder in the other. A
    // player's own request to join another founder's alliance is therefore not listed.
    query.bind(1, player_);
    while (query.step()) {
        out_->startObject();
        out_->member("id", query.int64(0));
        out_->member("player_id", query.int64(1));
        out_->member("alliance_id", query.int64(2));
        out_->member("invite", query.int64(3));
        out_->endObject();
    }
    out_->endArray();
}

// The players and alliances are the same text for every player, kept by
// a generation that moves with every change to them; the validator holds
// the generation instead of the text (all of it in a world that keeps
// none). The winners are short, and move with the period as well.
void StateDocument::community(bool withMap) {
    CommunityWriter community(context_, *out_);
    // The document takes -1 without asking for a generation, and so falls through to the full
    // text. Generation 0 is a valid one and is written as a number.
    int64_t generation = purpose_ == Purpose::Validator ? WorldSchema::communityGeneration(context_.db) : -1;
    if (generation >= 0) {
        out_->member("community", generation);
    } else {
        community.playersAndAlliances();
    }
    community.winners();
    if (withMap) community.map();
}

void StateDocument::account() {
    Query query = context_.db.query(
        "SELECT id, name, alliance_id, golds, plus_end, shield_end, training_end, wood_end, stone_end, "
        "iron_end, crop_end FROM players WHERE id = ?");
    query.bind(1, player_);
    out_->key("player");
    out_->startObject();
    // Without a row for the player, "player" goes out as an empty object.
    if (query.step()) {
        out_->member("id", query.int64(0));
        out_->member("name", query.text(1));
        out_->member("alliance_id", query.int64(2));
        out_->member("golds", query.int64(3));
        const char* boosts[7] = {"plus", "shield", "training", "wood", "stone", "iron", "crop"};
        // The names follow the order of the end columns: boost 0 reads column 4, plus_end, and
        // boost 6 reads column 10, crop_end.
        for (int boost = 0; boost < 7; ++boost) out_->timeMember(boosts[boost], query.int64(4 + boost));
    }
    out_->endObject();
}

}  // namespace server
