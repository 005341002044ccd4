/*
 * Lets a player trade gold and resources and ship goods between own villages. Each action first
 * makes the checks that need no payment, then spends, and only then credits goods, creates a
 * movement or extends a boost, so a failed check costs nothing. All steps use the one instant
 * context_.now, so room and payment are judged for the same moment.
 */
#include "server/MarketActions.h"

#include "rules/Economy.h"
#include "rules/Travel.h"
#include "server/Account.h"
#include "server/Database.h"
#include "server/GameTime.h"
#include "server/Movements.h"
#include "server/Villages.h"

namespace server {

// Compares the stock projected to now with the village's capacity. The small margin absorbs
// floating-point error, so 700 in stock plus 100 fits a capacity of 800, while 101 does not.
bool MarketActions::fits(int village, int resource, int64_t amount) const {
    VillageEconomy economy(context_);
    Stock stock = economy.stockAt(village, context_.now);
    return stock.amount[resource] + static_cast<double>(amount) <=
           economy.rates(village).capacity[resource] + 1e-6;
}

bool MarketActions::buy(int village, const std::string& resource, int amount) {
    int index = rules::resourceFromName(resource);
    int gold = rules::packageGold(amount);
    if (index < 0 || gold <= 0 || Villages(context_).owner(village) != actor_) return false;
    // The short circuit matters: gold is spent only after the room is confirmed.
    if (!fits(village, index, amount) || !Account(context_, actor_).spendGold(gold)) return false;
    Amounts added{};
    added[index] = amount;
    VillageEconomy(context_).add(village, context_.now, added);
    return true;
}

bool MarketActions::exchange(int village, const std::string& first, const std::string& second, int amount) {
    int bought = rules::resourceFromName(first);
    int sold = rules::resourceFromName(second);
    if (bought < 0 || sold < 0 || bought == sold || amount < 1 || amount > kMaxExchange) return false;
    if (Villages(context_).owner(village) != actor_ || !fits(village, bought, amount)) return false;
    Amounts cost{};
    // At the rate of 1.1, buying 100 of the first resource costs 110 of the second.
    cost[sold] = rules::exchangeSellAmount(amount);
    VillageEconomy economy(context_);
    if (!economy.spend(village, context_.now, cost)) return false;
    Amounts added{};
    added[bought] = amount;
    economy.add(village, context_.now, added);
    return true;
}

bool MarketActions::send(int village, int target, const Amounts& amounts) {
    Villages villages(context_);
    std::optional<VillageRow> from = villages.find(village);
    std::optional<VillageRow> to = villages.find(target);
    if (!from || !to || from->player != actor_ || to->player != actor_ || village == target) return false;
    int64_t total = amounts[0] + amounts[1] + amounts[2] + amounts[3];
    VillageEconomy economy(context_);
    // Capacity comes from the highest wagon yard and marketplace levels in the sending village,
    // and the sum of all four resources must fit it.
    int capacity = rules::transportCapacity(economy.highestLevel(village, rules::kWagonYard),
                                            economy.highestLevel(village, rules::kMarketplace));
    if (total <= 0 || total > capacity || !economy.spend(village, context_.now, amounts)) return false;
    MovementRow movement;
    movement.type = kTrade;
    movement.from = village;
    movement.target = target;
    movement.home = village;
    movement.player = actor_;
    movement.cargo = amounts;
    movement.start = context_.now;
    movement.end = context_.now + villages.travelTime(*from, *to, rules::kTradeSpeed);
    Movements(context_).create(movement);
    return true;
}

bool MarketActions::buyBoost(const std::string& item) {
    rules::Boost boost = rules::boostFromName(item);
    if (boost == rules::Boost::None) return false;
    Account account(context_, actor_);
    if (!account.spendGold(rules::kBoostPrice)) return false;
    // Production changes from now on: every village keeps what it made so far.
    VillageEconomy economy(context_);
    for (int village : Villages(context_).ofPlayer(actor_)) economy.settle(village, context_.now);
    // A running boost is extended from its end and an expired one starts now: with now at 300, an
    // end of 500 counts on from 500, an end of 200 from 300.
    int64_t end = std::max(account.boostEnd(boost), context_.now);
    account.setBoostEnd(boost, end + context_.time.scaled(rules::boostSeconds(boost)));
    return true;
}

}  // namespace server
