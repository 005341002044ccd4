#pragma once
// What happened in the world that the player should hear of while he looks
// elsewhere: a construction, a training batch, a research or an improvement
// finished; an attack or a raid on its way to one of his villages; his
// troops back home; a new letter; an invitation to an alliance.
//
// News is what one state of the store holds and the state before it did
// not, so it is found by comparing two snapshots of the store: the one
// taken after the previous import and the one after this. Since the first
// snapshot of a run is taken from the store the previous run left, what was
// told once is not told again after a restart. A job or a movement that is
// gone from the store counts as finished only once its end has come: one
// that was called off ends no earlier than that.

#include <cstdint>
#include <string>
#include <vector>

#include "store/Message.h"
#include "store/Movement.h"
#include "store/Queue.h"
#include "store/Request.h"
#include "store/Research.h"

struct WorldNews {
    enum class Kind {
        ConstructionFinished,
        TrainingFinished,
        ResearchFinished,
        ImprovementFinished,
        AttackOnItsWay,
        RaidOnItsWay,
        ArmyBackHome,
        NewLetter,
        Invitation,
    };
    Kind kind = Kind::ConstructionFinished;
    // The player's village it concerns; 0 for a letter or an invitation.
    int village = 0;
    // The side of the village it shows best: 0 the fields, 1 the centre.
    int side = 0;
    std::string title;
    std::string body;
};

// The rows of the store that news is made of: the jobs, researches and
// movements of the player's villages, his letters and his invitations.
struct NewsSnapshot {
    std::vector<int> villages;
    std::vector<Queue> jobs;
    std::vector<Research> researches;
    std::vector<Movement> movements;
    std::vector<Message> inbox;
    std::vector<Request> invitations;

    // The store as it is now, for the player and his villages.
    static NewsSnapshot ofStore(int player, const std::vector<int>& villages);
};

// What `after` holds that `before` did not, at the server's time `now`, in
// the order of the kinds above; titles and bodies are written from the
// store (names of buildings, units, villages, players and alliances).
std::vector<WorldNews> newsBetween(const NewsSnapshot& before, const NewsSnapshot& after, int64_t now);
