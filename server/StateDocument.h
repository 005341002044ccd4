#pragma once
// A player's full state document, as the client imports it: the player's
// villages with their stocks at the request's time, buildings, running
// jobs, researches, the armies the player owns or hosts, the movements
// from, to or of the player, mail, reports, alliance requests, every player
// and alliance, the winners board and the account values; with the map
// when an action changed it, and the world's speed. Nothing of another
// player is written beyond what every player may see.
//
// Its validator (the ETag of the answers that carry it) is a hash of the
// same sections written with nothing in them that moves with time alone:
// no "time", the stocks as stored with the time they were settled and the
// rates they grow by instead of projected to the present, and the players
// and alliances as the generation their shared text is kept at. Nor does
// it hold the notice or the map, which tell of the request rather than of
// the state. So it changes with whatever the document would show, and a
// poll a minute later with nothing new in between finds it the same.

#include <string>
#include <string_view>

#include "server/JsonOut.h"
#include "server/VillageEconomy.h"
#include "server/WorldContext.h"

namespace server {

class StateDocument {
  public:
    StateDocument(WorldContext& context, int player) : context_(context), player_(player) {}

    // With the map when `withMap`, and with `notice` (the reason the
    // request's action was refused) unless it is empty.
    std::string write(bool withMap, std::string_view notice = {});
    // The validator as an ETag value: 32 hex digits (128 bits of a
    // SHA-256) in double quotes; "" when it cannot be worked out.
    std::string validator();

    // The world's speed as a member (rules::kSpeedMember), which the world
    // document carries as well.
    static void writeSpeed(JsonOut& out, const GameTime& time);

  private:
    // What the sections are written for; both go through the same code,
    // so that no section can be left out of the validator.
    enum class Purpose { Document, Validator };

    void sections(Purpose purpose, bool withMap, std::string_view notice);
    void villages();
    void stockBasis(const Stock& stored, int64_t settledAt, const VillageRates& rates);
    void buildings();
    void queue();
    void researches();
    void armies();
    void movements();
    void messages();
    void reports();
    void requests();
    void community(bool withMap);
    void account();

    WorldContext& context_;
    int player_;
    Purpose purpose_ = Purpose::Document;
    JsonOut* out_ = nullptr;  // the text under way
};

}  // namespace server
