/*
 * Trades gold and resources for one player. Each action first checks its names, amounts and
 * ownership, then takes the payment, and only then adds goods, creates a movement or lengthens a
 * boost. Paying comes after the checks because a refusal simply returns false and hands nothing
 * back. Resources go through VillageEconomy and gold through Account, with context_.now as the
 * moment of every change.
 */
#include "server/MarketActions.h"

#include <iterator>

#include "rules/Economy.h"
#include "rules/Notices.h"
#include "rules/Travel.h"
#include "server/Account.h"
#include "server/Database.h"
#include "server/GameTime.h"
#include "server/Movements.h"
#include "server/Notice.h"
#include "server/Villages.h"

namespace server {

namespace {

constexpr const char* kNoSuchResource = "There is no such resource.";

// "The market sells 250, 1500, 10000 or 50000 at a time."
std::string packageSizes() {
    std::string text = "The market sells ";
    const size_t count = std::size(rules::kPackages);
    for (size_t index = 0; index < count; ++index) {
        // With four sizes, index 0 gets no separator, indexes 1 and 2 get a comma, and index 3
        // gets " or " because 3 + 1 equals the count.
        if (index > 0) text += index + 1 == count ? " or " : ", ";
        text += std::to_string(rules::kPackages[index].amount);
    }
    return text + " at a time.";
}

}  // namespace

bool MarketActions::buy(int village, const std::string& resource, int amount) {
    int index = rules::resourceFromName(resource);
    int gold = rules::packageGold(amount);
    if (index < 0) return context_.refuse(kNoSuchResource);
    // A price of zero or less marks an amount that is no package, so the refusal lists the sizes
    // that are.
    if (gold <= 0) return context_.refuse(packageSizes());
    if (Villages(context_).owner(village) != actor_) return context_.refuse(notices::kNotYourVillage);
    VillageEconomy economy(context_);
    // The order around || matters: room is tested first, so no gold is spent on a package the
    // village cannot hold.
    if (!economy.holds(village, context_.now, index, amount) || !Account(context_, actor_).spendGold(gold))
        return false;
    // Starts at zero for all resources, so that only the bought one changes.
    Amounts added{};
    added[index] = amount;
    economy.add(village, context_.now, added);
    return true;
}

bool MarketActions::exchange(int village, const std::string& first, const std::string& second, int amount) {
    int bought = rules::resourceFromName(first);
    int sold = rules::resourceFromName(second);
    if (bought < 0 || sold < 0) return context_.refuse(kNoSuchResource);
    if (bought == sold) return context_.refuse("Choose two different resources.");
    if (amount < 1) return context_.refuse("Choose how much to buy.");
    if (amount > kMaxExchange)
        return context_.refuse("The exchange trades " + std::to_string(kMaxExchange) + " at most.");
    if (Villages(context_).owner(village) != actor_) return context_.refuse(notices::kNotYourVillage);
    VillageEconomy economy(context_);
    // Room is tested before the payment. The two resources differ by now, so paying with one could
    // not make room for the other.
    if (!economy.holds(village, context_.now, bought, amount)) return false;
    Amounts cost{};
    cost[sold] = rules::exchangeSellAmount(amount);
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
    // Must come before the rows are dereferenced, since either lookup may come back empty.
    if (!from || !to) return context_.refuse(notices::kNoSuchVillage);
    if (from->player != actor_) return context_.refuse(notices::kNotYourVillage);
    if (to->player != actor_) return context_.refuse("Resources are sent only to your own villages.");
    if (village == target) return context_.refuse("Choose another village to send to.");
    int64_t total = amounts[0] + amounts[1] + amounts[2] + amounts[3];
    if (total <= 0) return context_.refuse(rules::notices::kNothingToSend);
    VillageEconomy economy(context_);
    int marketplace = economy.highestLevel(village, rules::kMarketplace);
    int capacity = rules::transportCapacity(economy.highestLevel(village, rules::kWagonYard), marketplace);
    // Tested ahead of the load, so that a village without a marketplace is told about the building
    // and not about a capacity.
    if (marketplace < 1)
        return context_.refuse(notices::needsLevel(context_.catalog, rules::kMarketplace, 1));
    if (total > capacity)
        return context_.refuse("The merchants carry " + std::to_string(capacity) + " at most.");
    // The cargo leaves the village here, and from then on the movement created below carries it.
    if (!economy.spend(village, context_.now, amounts)) return false;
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
    if (boost == rules::Boost::None) return context_.refuse("There is no such boost.");
    Account account(context_, actor_);
    if (!account.spendGold(rules::kBoostPrice)) return false;
    // Production changes from now on: every village keeps what it made so far.
    VillageEconomy economy(context_);
    for (int village : Villages(context_).ofPlayer(actor_)) economy.settle(village, context_.now);
    // A running boost is extended from its end, a lapsed one starts now. With now at 1000 and a
    // scaled length of 600, an old end of 1500 gives 2100, and an old end of 400 gives 1600.
    int64_t end = std::max(account.boostEnd(boost), context_.now);
    account.setBoostEnd(boost, end + context_.time.scaled(rules::boostSeconds(boost)));
    return true;
}

}  // namespace server
