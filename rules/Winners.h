#pragma once
// The winners board: the three best attackers, defenders and raiders of the
// current period earn gold, and the world's own player never takes a place.
// The winners dialog shows these prizes and the server pays them.

#include <string_view>

namespace rules {

// The world's own player: owner of the seeded villages, never a winner.
inline constexpr int kWorldPlayer = 1;

// The board's three rankings, with their wire names and the winners' type
// numbers (1 attack, 2 defence, 3 raid).
enum class Ranking { None = 0, Attack = 1, Defence = 2, Raid = 3 };

constexpr std::string_view rankingName(Ranking ranking) {
    switch (ranking) {
        case Ranking::Attack:
            return "attack";
        case Ranking::Defence:
            return "defend";
        case Ranking::Raid:
            return "raid";
        case Ranking::None:
            break;
    }
    return {};
}

constexpr Ranking rankingFromName(std::string_view name) {
    if (name == "attack") return Ranking::Attack;
    if (name == "defend") return Ranking::Defence;
    if (name == "raid") return Ranking::Raid;
    return Ranking::None;
}

inline constexpr int kPlacesPerRanking = 3;

// The prize of a place counted from 0: 50, 25 and 10 gold; nothing after.
constexpr int prizeForPlace(int place) {
    constexpr int prizes[kPlacesPerRanking] = {50, 25, 10};
    return place >= 0 && place < kPlacesPerRanking ? prizes[place] : 0;
}

// A period lasts a week of game time.
inline constexpr int kPeriodSeconds = 7 * 24 * 3600;

}  // namespace rules
