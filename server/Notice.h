#pragma once
// Why the action of a request was refused, told to the player in the
// "notice" member of the answer: a short sentence in the game's words.
//
// Actions and the helpers they call record the reason where they find it
// and refuse with the same call (`return context_.refuse("...")`). The
// first reason recorded wins: when VillageEconomy::spend finds the village
// short of stone it says so, and the action that called it passes the
// refusal on without a reason of its own. World::attempt starts every
// action with no reason recorded and drops whatever a taken action's
// helpers recorded on the way.
//
// The texts that the client also shows when it refuses an action itself
// live in rules/Notices.h; those given in several places, or by a helper
// that several actions call, are named below; every other reason stands
// where the code refuses.

#include <string>
#include <string_view>
#include <utility>

#include "rules/Notices.h"

namespace server {

class Catalog;
class JsonOut;

class Notice {
  public:
    // The member of the answer that carries the reason.
    static constexpr const char* kMember = rules::notices::kMember;
    // Said for a refusal that recorded no reason of its own.
    static constexpr const char* kFallback = "That cannot be done now.";

    // Records `reason` unless a reason is recorded already; always false,
    // so that a refusal path records and refuses in one statement.
    bool refuse(std::string reason) {
        if (reason_.empty()) reason_ = std::move(reason);
        return false;
    }
    void clear() { reason_.clear(); }
    // The recorded reason, or kFallback when there is none.
    std::string text() const { return reason_.empty() ? kFallback : reason_; }

    // Writes the notice member into the object `out` is writing, when
    // `notice` is not empty (a taken action's answer carries none).
    static void write(JsonOut& out, std::string_view notice);

  private:
    std::string reason_;
};

// Reasons given in several places.
namespace notices {

inline constexpr const char* kNoSuchVillage = "There is no such village.";
inline constexpr const char* kNotYourVillage = "That village is not yours.";
inline constexpr const char* kBuildingGone = "That building is gone.";
inline constexpr const char* kNoSuchPlayer = "There is no such player.";
inline constexpr const char* kNoSuchUnit = "There is no such unit.";
inline constexpr const char* kNotResearched = "That unit is not researched yet.";
inline constexpr const char* kMessageGone = "That message is gone.";
inline constexpr const char* kReportGone = "That report is gone.";
inline constexpr const char* kAllianceGone = "That alliance is gone.";
inline constexpr const char* kNotFounder = "Only the alliance's founder may do that.";
inline constexpr const char* kInAnAlliance = "You are in an alliance already.";
inline constexpr const char* kInNoAlliance = "You are in no alliance.";
inline constexpr const char* kPlayerInNoAlliance = "That player is in no alliance.";
inline constexpr const char* kNameTaken = "That name is taken.";
inline constexpr const char* kNotEnoughGold = "Not enough gold.";
inline constexpr const char* kNotEnoughTroops = "Not enough troops.";

// "The Academy must reach level 1 first.": the village needs a building of
// `type` at `level`, named as the catalog names it.
std::string needsLevel(const Catalog& catalog, int type, int level);

}  // namespace notices

}  // namespace server
