#pragma once
// The winners board: the best attackers, defenders and raiders of the period
// in one list, a header over each section, and the gold each place wins. The
// world's own player is listed as "EXCLUDED" and takes no place. The current
// player claims a prize he has won from his row; the server decides whether
// the claim holds, and the claimed state shows once the board is built again
// from the answer.

#include <memory>
#include <string>

#include "engine/Node.h"
#include "engine/ScrollView.h"
#include "store/Winner.h"
#include "ui/DialogLayer.h"

class WinnersDialog : public DialogLayer {
  public:
    static constexpr float kRowWidth = 520;
    static constexpr float kHeaderHeight = 30;
    static constexpr float kWinnerHeight = 94;

    static std::unique_ptr<WinnersDialog> createDialog();
    bool init();

    // A section's title over its rows.
    std::unique_ptr<engine::Node> prepareCellHeader(const std::string& title);
    // One winner: name, points and prize (0 = excluded); `index` counts the
    // winner rows only and alternates their backgrounds.
    std::unique_ptr<engine::Node> prepareWinnerCell(const Winner& winner, const std::string& pointsText,
                                                    int prize, int index);
    // The Claim buttons' callback; the sender's tag is the kind plus the
    // prize. Every Claim button goes, so that one claim is sent.
    void claimPrize(engine::Node* sender);

    // The list, holding the headers and the rows from the top.
    engine::ScrollView* list() const { return list_; }

  private:
    // The claim or its "Claimed", in the row's coordinates.
    engine::Node* addClaim(engine::Node& row, const Winner& winner, int prize);

    engine::ScrollView* list_ = nullptr;
};
