#include "dialogs/WinnersDialog.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/GameManager.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "net/ServerSide.h"
#include "rules/Winners.h"
#include "store/PlayerModel.h"
#include "store/WinnerModel.h"
#include "ui/DialogKit.h"
#include "ui/Look.h"
#include "util/GameUtilities.h"

using engine::Vec2;

namespace {

const engine::Size kListSize(520, 542);
// The list's bottom edge lies this far below the frame's top.
constexpr float kListBelowTop = 599;
constexpr int kRowTextZ = 1;

const ui::TextStyle kHeaderStyle{ui::kFigureFont, 22, ui::kDarkBrown};
const ui::TextStyle kNameStyle{ui::kFigureFont, 26, ui::kDarkBrown};
const ui::TextStyle kFigureStyle{ui::kFigureFont, 22, ui::kDarkBrown};

// The prize label moves up to make room for the claim beneath it.
constexpr float kPrizeY = 40;
constexpr float kPrizeOverClaimY = 60;
// A name ends this far before the prize, which shares its line.
constexpr float kNameGap = 12;

// The Claim button's centre: its right end 10 points inside the 518-point
// row (the tiny button is 112 wide).
constexpr float kClaimX = 518 - 10 - 56;

// A Claim button's tag holds the kind in its lowest digit of base 5: every
// prize is a multiple of 5 and every kind below 5.
constexpr int kTagBase = 5;
static_assert(rules::prizeForPlace(0) % kTagBase == 0 && rules::prizeForPlace(1) % kTagBase == 0 &&
              rules::prizeForPlace(2) % kTagBase == 0);
static_assert(static_cast<int>(rules::Ranking::Raid) < kTagBase);

bool isPrize(int gold) {
    for (int place = 0; place < rules::kPlacesPerRanking; ++place) {
        if (rules::prizeForPlace(place) == gold) return true;
    }
    return false;
}

// The rankings a prize can be claimed for; other types have no wire name.
bool claimable(int type) { return !rules::rankingName(static_cast<rules::Ranking>(type)).empty(); }

std::string prizeText(int prize) {
    if (prize <= 0) return "EXCLUDED";
    char text[32];
    std::snprintf(text, sizeof text, "%d Golds", prize);
    return text;
}

}  // namespace

std::unique_ptr<WinnersDialog> WinnersDialog::createDialog() {
    auto dialog = std::make_unique<WinnersDialog>();
    if (!dialog->init()) return nullptr;
    return dialog;
}

// A header opens each section and restarts its places; the world's own
// player takes none, and rows past the last prized place are left out.
bool WinnersDialog::init() {
    if (!initWithTitle("Winners")) return false;
    std::vector<std::unique_ptr<engine::Node>> nodes;
    std::string section;
    int place = 0;
    int shown = 0;
    for (const Winner& winner : WinnerModel::getWinners()) {
        if (winner.title != section) {
            nodes.push_back(prepareCellHeader(winner.title));
            section = winner.title;
            place = 0;
        }
        int prize = 0;
        if (winner.player != rules::kWorldPlayer) {
            if (place >= rules::kPlacesPerRanking) continue;
            prize = rules::prizeForPlace(place++);
        }
        nodes.push_back(prepareWinnerCell(winner, int2str(winner.points), prize, shown++));
    }

    // The list stacks its first node lowest.
    std::reverse(nodes.begin(), nodes.end());
    list_ = addChild(
        GameUtilities::createTable(std::move(nodes), kListSize, Vec2(frameLeft, frameTop - kListBelowTop)),
        ui::kTextZ);
    return true;
}

std::unique_ptr<engine::Node> WinnersDialog::prepareCellHeader(const std::string& title) {
    auto header = engine::Node::create();
    header->setContentSize(engine::Size(kRowWidth, kHeaderHeight));
    ui::addText(*header, title, kHeaderStyle, Vec2(20, 15), kRowTextZ, Vec2(0, 0.5f));
    return header;
}

std::unique_ptr<engine::Node> WinnersDialog::prepareWinnerCell(const Winner& winner,
                                                               const std::string& pointsText, int prize,
                                                               int index) {
    auto row = engine::Node::create();
    row->setContentSize(engine::Size(kRowWidth, kWinnerHeight));
    ui::addPicture(*row, index % 2 != 0 ? "back1.png" : "back2.png", Vec2(1, 0), ui::kFrameZ);
    engine::Label* name =
        ui::addText(*row, PlayerModel::getPlayer(winner.player).name, kNameStyle, Vec2(25, 50), kRowTextZ);
    ui::addText(*row, pointsText, kFigureStyle, Vec2(25, 15), kRowTextZ);

    const int me = GameManager::getInstance()->getPlayerId();
    const bool own = winner.player > rules::kWorldPlayer && winner.player == me && claimable(winner.type);
    engine::Node* claim = own ? addClaim(*row, winner, prize) : nullptr;
    engine::Label* gold = ui::addText(*row, prizeText(prize), kFigureStyle,
                                      Vec2(500, own ? kPrizeOverClaimY : kPrizeY), kRowTextZ, Vec2(1, 0));
    // A name of any length stops before the prize and the claim beside it.
    float nameEnd = gold->boundingBox().minX();
    if (claim) nameEnd = std::min(nameEnd, claim->boundingBox().minX());
    name->setMaxWidth(std::max(nameEnd - kNameGap - name->position().x, 1.0f));
    return row;
}

// "Claimed" once the server has paid, else the button that claims.
engine::Node* WinnersDialog::addClaim(engine::Node& row, const Winner& winner, int prize) {
    if (winner.claimed != 0)
        return ui::addText(row, "Claimed", kFigureStyle, Vec2(500, 25), kRowTextZ, Vec2(1, 0));
    auto claim = GameUtilities::createButton(
        "Claim", [this](engine::Node* sender) { claimPrize(sender); }, Vec2(kClaimX, 30),
        GameUtilities::ButtonSize::Tiny, ui::kActionTag);
    claim->setTag(winner.type + prize);
    engine::Node* button = claim.get();
    auto menu = engine::Menu::create(std::move(claim));
    menu->setPosition(0, 0);
    row.addChild(std::move(menu), ui::kTextZ, ui::kActionTag);
    return button;
}

// The dialog stays open without a waiting text: taking every Claim button
// away is what keeps a second claim from going out.
void WinnersDialog::claimPrize(engine::Node* sender) {
    if (!sender || !list_) return;
    const int tag = sender->tag();
    const int type = tag % kTagBase;
    const int prize = tag - type;
    if (!claimable(type) || !isPrize(prize)) return;

    for (const auto& row : list_->container()->children()) {
        while (row->removeChildByTag(ui::kActionTag)) {
        }
    }
    const std::string_view kind = rules::rankingName(static_cast<rules::Ranking>(type));
    ServerSide::getInstance()->claimPrize(prize, std::string(kind), sendOrder());
}
