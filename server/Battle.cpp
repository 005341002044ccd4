/*
 * Resolves one arriving raid or attack, from fight down. engage works out both sides' losses and
 * removes the dead defenders from the armies table; fight then plunders, sends the survivors home
 * as a new return movement, awards points and writes reports. The Engagement carries the results
 * between those steps, so engage has to come first, and plunder before sendHome, which loads the
 * booty. A shielded target goes to turnBack instead, where nobody dies and no points are counted.
 */
#include "server/Battle.h"

#include <cmath>
#include <set>

#include "rules/Military.h"
#include "rules/Winners.h"
#include "server/Catalog.h"
#include "server/Database.h"
#include "server/Rankings.h"
#include "server/VillageEconomy.h"

namespace server {

namespace {

// The shield has to end later than the given time: one ending at 1000 no longer protects at 1000.
// A player without a row counts as unshielded.
bool shielded(Database& db, int player, int64_t time) {
    Query query = db.query("SELECT shield_end FROM players WHERE id = ?");
    query.bind(1, player);
    return query.step() && query.int64(0) > time;
}

}  // namespace

// Sums strength per unit class and then turns the sums into shares: 300, 100 and 0 give a strength
// of 400 and shares of 0.75, 0.25 and 0. Units missing from the catalog add nothing.
Battle::Attack Battle::attackOf(const std::vector<ArmyGroup>& groups) const {
    Attack attack;
    double byClass[3] = {0, 0, 0};
    for (const ArmyGroup& group : groups) {
        const UnitType* unit = context_.catalog.unit(group.unit);
        if (!unit) continue;
        int unitClass = static_cast<int>(rules::unitClass(unit->trainedIn));
        // In double from the start: count × attack alone can pass the int
        // range for a large army.
        byClass[unitClass] +=
            static_cast<double>(group.count) * unit->attack * rules::improvementFactor(group.level);
    }
    attack.strength = byClass[0] + byClass[1] + byClass[2];
    // With no strength the default shares of 1, 0, 0 stay, which avoids dividing by zero.
    if (attack.strength > 0) {
        for (int unitClass = 0; unitClass < 3; ++unitClass)
            attack.shares[unitClass] = byClass[unitClass] / attack.strength;
    }
    return attack;
}

// The attack's shares weight the unit's three defence values, so the worth of an army depends on
// the mix it faces.
double Battle::defenceOf(const StandingArmy& army, const Attack& attack) const {
    const UnitType* unit = context_.catalog.unit(army.unit);
    if (!unit) return 0;
    double perUnit = rules::classDefence(unit->defenceTroop, unit->defenceCavalry, unit->defenceArcher,
                                         attack.shares[0], attack.shares[1], attack.shares[2]);
    return army.count * perUnit * rules::improvementFactor(army.level);
}

void Battle::fight(const MovementRow& movement, int64_t time) {
    Villages villages(context_);
    std::optional<VillageRow> target = villages.find(movement.target);
    std::optional<VillageRow> home = villages.find(movement.home);
    std::vector<ArmyGroup> groups = ArmyOrder::parse(movement.units).value_or(std::vector<ArmyGroup>());
    if (!target || !home || groups.empty()) return;
    VillageEconomy(context_).settle(target->id, time);
    if (shielded(context_.db, target->player, time)) return turnBack(movement, *target, groups, time);

    Engagement engagement = engage(movement.type == kRaid, *target, groups);
    engagement.report.attackerPlayer = villages.playerName(movement.player);
    engagement.report.attackerVillage = home->name;
    // Booty needs a win and someone left to carry it; otherwise the report's booty keeps its
    // zeros, which then serve as the cargo and in award.
    if (engagement.losses.attackerWon && !engagement.survivors.empty()) {
        engagement.report.hasBooty = true;
        engagement.report.booty = plunder(*target, engagement.survivors, time);
    }
    if (!engagement.survivors.empty()) {
        sendHome(movement, *target, engagement.survivors, engagement.report.booty, time);
    }
    award(movement, engagement, time);
    std::string title = home->name + (movement.type == kRaid ? " raids " : " attacks ") + target->name;
    // A set gives one report per player, even to an attacker who also has troops among the
    // defenders.
    std::set<int> readers{movement.player};
    for (const auto& entry : engagement.defenceByPlayer) readers.insert(entry.first);
    for (int player : readers) writeReport(player, title, engagement.report, time);
}

// Defenders are read once, and their losses are applied row by row from that list after the total
// defence is known. The attackers' dead are simply left out of survivors; no armies row is changed
// for them here.
Battle::Engagement Battle::engage(bool raid, const VillageRow& target, const std::vector<ArmyGroup>& groups) {
    Engagement engagement;
    Armies armies(context_);
    Attack attack = attackOf(groups);
    std::vector<StandingArmy> defenders = armies.standingIn(target.id);
    // The village's own defence is credited to its owner, so he is in the map, with a share of the
    // points and a report, even when no troops stand there.
    engagement.defenceByPlayer[target.player] = rules::kVillageDefence;
    engagement.defence = rules::kVillageDefence;
    for (const StandingArmy& army : defenders) {
        double value = defenceOf(army, attack);
        engagement.defenceByPlayer[army.player] += value;
        engagement.defence += value;
    }
    engagement.losses = rules::battleLosses(attack.strength, engagement.defence, raid);
    for (const ArmyGroup& group : groups) {
        int dead = rules::casualties(group.count, engagement.losses.attacker);
        engagement.report.attacker.add(group.unit, group.count, dead);
        if (group.count > dead) engagement.survivors.push_back({group.unit, group.count - dead, group.level});
        engagement.defenderPoints += rules::battlePoints(dead, populationOf(group.unit));
    }
    // Opens the attacked village's entry first, because entries are listed in order of creation
    // and the defenders come sorted by home.
    engagement.report.defender(target.id);
    for (const StandingArmy& army : defenders) {
        int dead = rules::casualties(army.count, engagement.losses.defender);
        engagement.report.defender(army.home).add(army.unit, army.count, dead);
        armies.kill(army, dead);
        engagement.attackerPoints += rules::battlePoints(dead, populationOf(army.unit));
    }
    return engagement;
}

int Battle::populationOf(int unit) const {
    const UnitType* type = context_.catalog.unit(unit);
    return type ? type->population : 1;
}

// The attacker's points go to attack or raid; every defending player gets
// defence points in the share of the defence he brought.
void Battle::award(const MovementRow& movement, const Engagement& engagement, int64_t time) {
    Rankings rankings(context_);
    const Amounts& booty = engagement.report.booty;
    if (movement.type == kRaid) {
        int64_t carried = booty[0] + booty[1] + booty[2] + booty[3];
        rankings.add(movement.player, rules::Ranking::Raid,
                     engagement.attackerPoints + rules::raidBootyPoints(carried), time);
    } else {
        rankings.add(movement.player, rules::Ranking::Attack, engagement.attackerPoints, time);
    }
    for (const auto& [player, value] : engagement.defenceByPlayer) {
        // Shares are rounded one by one, so they needn't add up to the total: 5 points over two
        // equal halves give 3 and 3.
        int64_t share =
            std::llround(static_cast<double>(engagement.defenderPoints) * value / engagement.defence);
        rankings.add(player, rules::Ranking::Defence, share, time);
    }
}

// Capacity counts the survivors alone: 100 units carrying 50 each can take 5000. The result is
// what takeUpTo returns rather than what splitBooty wanted, so report, cargo and points agree.
Amounts Battle::plunder(const VillageRow& target, const std::vector<ArmyGroup>& survivors, int64_t time) {
    int64_t capacity = 0;
    for (const ArmyGroup& group : survivors) {
        const UnitType* unit = context_.catalog.unit(group.unit);
        if (unit) capacity += static_cast<int64_t>(group.count) * unit->booty;
    }
    VillageEconomy economy(context_);
    Stock stock = economy.stockAt(target.id, time);
    int64_t stocks[4];
    for (int resource = 0; resource < 4; ++resource)
        stocks[resource] = static_cast<int64_t>(stock.amount[resource]);
    int64_t wanted[4];
    rules::splitBooty(capacity, stocks, wanted);
    return economy.takeUpTo(target.id, time, {wanted[0], wanted[1], wanted[2], wanted[3]});
}

void Battle::sendHome(const MovementRow& movement, const VillageRow& target,
                      const std::vector<ArmyGroup>& survivors, const Amounts& booty, int64_t time) {
    Villages villages(context_);
    std::optional<VillageRow> home = villages.find(movement.home);
    if (!home) return;
    MovementRow back;
    back.type = kReturn;
    back.from = target.id;
    back.target = home->id;
    back.home = home->id;
    back.player = movement.player;
    back.units = ArmyOrder::format(survivors);
    back.cargo = booty;
    back.start = time;
    // The slowest survivor sets the pace, so a force that lost its slow troops can return faster
    // than it came.
    back.end = time + villages.travelTime(target, *home, Armies(context_).slowestSpeed(survivors));
    Movements(context_).create(back);
}

// All groups go home unhurt and without cargo. The attacker alone gets a report, and it lists the
// target with no troops, since the defenders aren't read.
void Battle::turnBack(const MovementRow& movement, const VillageRow& target,
                      const std::vector<ArmyGroup>& groups, int64_t time) {
    sendHome(movement, target, groups, {}, time);
    Villages villages(context_);
    std::optional<VillageRow> home = villages.find(movement.home);
    BattleReport report;
    report.attackerPlayer = villages.playerName(movement.player);
    report.attackerVillage = home ? home->name : std::string();
    for (const ArmyGroup& group : groups) report.attacker.add(group.unit, group.count, 0);
    report.defender(target.id);
    writeReport(movement.player, target.name + " is under a shield", report, time);
}

void Battle::writeReport(int player, const std::string& title, const BattleReport& report, int64_t time) {
    // Filtered here so that fight can pass each defending player without checking whether he is
    // one who gets reports.
    if (player == rules::kWorldPlayer || player <= 0) return;
    context_.db.query("INSERT INTO reports (player_id, title, body, created_at) VALUES (?, ?, ?, ?)")
        .bind(1, player)
        .bind(2, title)
        .bind(3, report.body())
        .bind(4, time)
        .run();
}

}  // namespace server
