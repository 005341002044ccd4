#pragma once
// Every group of troops that concerns the current village, from the top:
// troops on their way to it, troops it has sent out, the units standing in
// it (those of other players or villages saying whose they are), other
// villages' troops reinforcing it, and its own troops standing elsewhere.
// The countdowns of the movements run live; when one of the village's own
// movements arrives, a fresh game state is asked for, since the server has
// settled it. A reinforcement or outside row opens the army details for its
// pair of villages, where troops are sent home.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ScrollView.h"
#include "store/Movement.h"
#include "ui/DialogLayer.h"
#include "util/Lifetime.h"

class ArmyDialog : public DialogLayer {
  public:
    // A movement's countdown is tagged with its end plus these; two
    // movements may share a tag, so a countdown is looked for in its own row.
    static constexpr int64_t kComingTagOffset = 90000;
    static constexpr int64_t kGoingTagOffset = 80000;

    static std::unique_ptr<ArmyDialog> createDialog();
    bool init();
    void commingTroops();
    void goingTroops();
    void troopsInVillage();
    void helpingTroops();
    void outsideTroops();

    // The details of a reinforcement row (the sender's tag is the troops'
    // home village) and of an outside row (the village they stand in).
    void showArmy(engine::Node* sender);
    void showOutsideArmy(engine::Node* sender);

    // Every frame: the countdowns, and their end.
    void gameUpdate(float elapsed);
    void update(float dt) override { gameUpdate(dt); }

    // A movement shown with a countdown, and the row that shows it.
    struct Countdown {
        Movement movement;
        engine::Node* row = nullptr;
        int tag = 0;
    };

    // The rows from the top down, until the table takes them.
    std::vector<std::unique_ptr<engine::Node>> cells;
    std::vector<Countdown> going;
    std::vector<Countdown> coming;
    engine::ScrollView* table = nullptr;

  private:
    enum class OnArrival { Nothing, AskForState };

    void addHeader(const std::string& text);
    void addMovement(const Movement& movement, const std::string& icon, int index, int64_t tagOffset,
                     std::vector<Countdown>& into);
    void addStationed(const std::string& icon, int village, int player, int index, int tag,
                      void (ArmyDialog::*open)(engine::Node*));
    void tick(const std::vector<Countdown>& countdowns, OnArrival onArrival);
    void askForStateOnArrival();

    int village_ = 0;
    // Lives as long as the overview: an answer that comes after it has
    // gone finds no overview to renew.
    Lifetime lifetime_;
};
