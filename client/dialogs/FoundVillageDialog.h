#pragma once
// Founding a new village on an empty square of the map from the current
// village. The dialog states the square and the fixed price, each line red
// where the village falls short, and offers "Found it!" only when it can
// pay: 750 of every resource and three of its own settlers standing at
// home (rules::canFound, which the server applies as well). Whether the
// square can still be settled is the server's decision.

#include <memory>
#include <string>

#include "engine/Label.h"
#include "engine/Node.h"
#include "ui/DialogLayer.h"

class FoundVillageDialog : public DialogLayer {
  public:
    static std::unique_ptr<FoundVillageDialog> createDialog(int x, int y);
    bool init();
    void foundNewVillage(engine::Node* sender);

    // The settlers whose home is the village and who stand in it, summed
    // over their records; an ally's reinforcement there does not count.
    static int ownSettlers(int village);

    int x = 0;
    int y = 0;

  private:
    // The texts stand in lines 40 points apart from the first one down; a
    // price line has its icon beside the figure.
    engine::Label* addLine(const std::string& text, int line, engine::Color color);
    void addIcon(const std::string& frame, int line);
    engine::Vec2 lineStart(int line) const;
};
