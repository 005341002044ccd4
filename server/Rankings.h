#pragma once
// Attack, defence and raid points: each player's totals (the rankings) and
// the points of each period, from which the winners board takes its three
// best of each kind. The world's own player collects points like anyone
// else but never takes a place.

#include <cstdint>
#include <vector>

#include "rules/Winners.h"
#include "server/WorldContext.h"

namespace server {

struct WinnerPlace {
    int player = 0;
    int64_t points = 0;
    bool claimed = false;
};

class Rankings {
  public:
    explicit Rankings(WorldContext& context) : context_(context) {}

    // The period `time` falls in, counted from the world's creation.
    int64_t period(int64_t time) const;
    void add(int player, rules::Ranking kind, int64_t points, int64_t time);
    // The best kPlacesPerRanking players of the period with points, best first.
    std::vector<WinnerPlace> winners(rules::Ranking kind, int64_t period) const;
    // Pays the prize of `player`'s place in the current period once; false
    // when the player holds no place, `amount` is not that place's prize or
    // the prize was claimed before.
    bool claim(int player, rules::Ranking kind, int amount);

  private:
    WorldContext& context_;
};

}  // namespace server
