#pragma once
// What one of the player's villages yields and eats, read from the store,
// and what its stocks become as time passes: the figures of the resource
// overview and the stocks that the village screen counts on between two
// answers. The rule is the server's (server/VillageEconomy.cpp):
//
//   - the fields of a resource yield rules::fieldProduction of their levels
//     per game hour, kBoostBonus (25 %) more while that resource's boost
//     runs;
//   - the buildings' population and every army standing in the village eat
//     crop (the boost of crop feeds no one: it raises the fields alone);
//   - every hourly rate is the game's times the world's speed;
//   - a stock grows up to its capacity, and one already above it (the store
//     shrank) keeps what it has; it falls no lower than zero.
//
// A boost counts until the second it ends, so a span that a boost's end
// cuts in two grows at the boosted rate up to that end and at the plain one
// after it.

#include <array>
#include <cstdint>

#include "rules/Economy.h"

class VillageProduction {
  public:
    // The fields, the buildings and the armies of `village` as the store
    // holds them; a village that is not there yields and eats nothing.
    static VillageProduction of(int village);

    // The world's hourly figures, cut toward zero to whole units, as the
    // overview shows them: what the fields of `resource` yield (with the
    // bonus when `boosted`), and what the armies and the population eat.
    int fieldsPerHour(int resource, double speed, bool boosted) const;
    int armyPerHour(double speed) const;
    int populationPerHour(double speed) const;

    // The stock of `resource` at server time `to` that was `stored` at
    // `from`, with room for `capacity` and the resource's boost running
    // until `boostEnd` (server time; any time not after `from` is none).
    // A `to` not after `from` leaves the stock as stored. The server
    // projects its stocks by the same rule (rules::projectStock).
    double stockAt(int resource, double stored, int64_t from, int64_t to, int capacity, int64_t boostEnd,
                   double speed) const;

  private:
    // Per game hour, before the speed and the boosts; summed wide, so that
    // no partial sum overflows.
    std::array<int64_t, rules::kResourceCount> fields_{};
    int64_t army_ = 0;
    int64_t population_ = 0;
};
