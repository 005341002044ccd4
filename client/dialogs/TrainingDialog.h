#pragma once
// A training building's screen: a button for each unit type the building
// trains and the village has researched (a research still running does not
// count yet), and the building's running batches with live countdowns.
// Tapping a unit replaces this dialog by the one that trains it, as long as
// the building runs fewer batches than it may; a building at its limit
// shows the units without the "add" marks and their buttons do nothing.
//
// A batch whose time has passed loses its countdown but keeps its row; the
// list is made again only when the dialog is.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/ScrollView.h"
#include "store/Queue.h"
#include "store/Unit.h"
#include "ui/DialogLayer.h"

class TrainingDialog : public DialogLayer {
  public:
    // A batch's countdown is tagged with its end time plus this.
    static constexpr int kCountdownTagOffset = 400;
    // The unit buttons stand this far apart from this far inside the
    // frame's left edge; no more of them are shown than fit in the frame.
    static constexpr int kButtonsLeft = 25;
    static constexpr int kButtonStep = 100;
    static constexpr int kButtonsThatFit = (static_cast<int>(kFrameWidth) - kButtonsLeft) / kButtonStep;

    // `building` is the type of the training building tapped.
    static std::unique_ptr<TrainingDialog> createDialog(int building);
    bool init();
    // The units of `building` the village may train, by type.
    void initUnits();
    // The unit buttons along the top of the frame.
    void topbar();
    // A unit button: its tag is the unit type.
    void trainUnit(engine::Node* sender);
    // Every frame: the countdowns.
    void gameUpdate(float elapsed);

    // The tag of the countdown of a batch ending at `end`.
    static int countdownTag(int64_t end);

    int building = 0;
    std::vector<Unit> units;
    std::vector<Queue> queue;
    engine::ScrollView* table = nullptr;

  private:
    void addQueueList();
    std::unique_ptr<engine::Node> makeRow(const Queue& batch, int index) const;

    // The rows of the list in queue order, so that each countdown is found
    // in its own row even when two batches end at the same time.
    std::vector<engine::Node*> rows_;
};
