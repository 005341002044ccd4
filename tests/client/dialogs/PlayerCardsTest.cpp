// The player cards of the rankings and the alliance dialogs, with the
// founder's orders, and the winners board with its prizes and claims.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <string>
#include <vector>

#include "client/scenes/VillageFixture.h"
#include "dialogs/PlayerDialog.h"
#include "dialogs/PlayerInfoDialog.h"
#include "dialogs/SendMessageDialog.h"
#include "dialogs/WinnersDialog.h"
#include "engine/Menu.h"
#include "engine/ScrollView.h"
#include "store/Database.h"
#include "store/WinnerModel.h"
#include "ui/DialogKit.h"
#include "ui/Look.h"

namespace {

using Texts = std::vector<std::string>;

// Gives the dialog tests an empty running scene, a way to put one dialog over it and ways to read
// back what it shows. A test fills the store first, then opens a dialog, which the scene owns from
// then on, and turns its nodes into plain strings or sorted lists that compare directly with an
// expected table. The readers tell nodes apart by type, font size, sprite frame and world
// position. Cases that share one test have to close their dialog before the next one opens.
class CardsTest : public testing_support::VillageTest {
  protected:
    void SetUp() override {
        // This override replaces the inherited one for the test runner, so the fixture's own setup
        // has to be called by hand before the scene is started.
        VillageTest::SetUp();
        runEmptyScene();
    }

    // Hands the dialog to the running scene and returns a plain pointer that owns nothing. A null
    // dialog records a failure here and comes back as null instead of being added, so callers
    // still have to stop with ASSERT_NE before they use the result.
    template <class T>
    static T* open(std::unique_ptr<T> dialog) {
        EXPECT_NE(dialog, nullptr);
        return dialog ? director().runningScene()->addChild(std::move(dialog), ui::kDialogZ) : nullptr;
    }
    // Takes every dialog off the scene and then runs a frame. Pointers to those dialogs, their
    // cards or their nodes should not be used after this call.
    static void closeAll() {
        for (DialogLayer* shown : childrenOf<DialogLayer>(*director().runningScene()))
            shown->removeFromParent();
        frame();
    }

    // Compares world midpoints, so nodes under different parents can be sorted together. The list
    // is taken by value and the caller's own order stays as it was. The sort is not stable: nodes
    // with the same midpoint come out in no fixed order.
    static std::vector<engine::Node*> leftToRight(std::vector<engine::Node*> nodes) {
        std::sort(nodes.begin(), nodes.end(), [](engine::Node* a, engine::Node* b) {
            return a->worldBoundingBox().midX() < b->worldBoundingBox().midX();
        });
        return nodes;
    }
    // The comparison is turned round because y grows upwards: the node with the greatest midpoint
    // is the top one.
    static std::vector<engine::Node*> topDown(std::vector<engine::Node*> nodes) {
        std::sort(nodes.begin(), nodes.end(), [](engine::Node* a, engine::Node* b) {
            return a->worldBoundingBox().midY() > b->worldBoundingBox().midY();
        });
        return nodes;
    }
    // The non-empty texts a row itself shows, in the order it made them.
    static Texts labelsOf(engine::Node& row) {
        Texts texts;
        for (engine::Label* label : childrenOf<engine::Label>(row)) {
            // An empty label would add an empty entry to the expected texts. Leaving it out is why
            // a player without a name gives just "Player:" as his first row.
            if (!label->text().empty()) texts.push_back(label->text());
        }
        return texts;
    }
    // The first sprite decides and the loop ends there. "?" means a sprite without a frame name
    // and "none" a row without a sprite, so the two cases stay distinct in a failed comparison.
    static std::string background(engine::Node& row) {
        for (engine::Sprite* sprite : childrenOf<engine::Sprite>(row))
            return inspect(*sprite).frame.value_or("?");
        return "none";
    }
    // The title is known by its font size of 40 alone, so another label of that size made earlier
    // would be taken for it. The fallback text differs from an empty title, which is a valid
    // result for an unknown player.
    static std::string title(engine::Node& dialog) {
        for (engine::Label* label : childrenOf<engine::Label>(dialog)) {
            if (label->fontSize() == 40) return label->text();
        }
        return "<no title>";
    }
    // Gives null for no list and also for several, so a test that asserts the result proves there
    // is exactly one scroll view.
    static engine::ScrollView* listOf(engine::Node& dialog) {
        std::vector<engine::ScrollView*> lists = childrenOf<engine::ScrollView>(dialog);
        return lists.size() == 1 ? lists.front() : nullptr;
    }
};

// ---- The player cards ----

class PlayerCardsTest : public CardsTest {
  protected:
    enum class Viewer { Founder, Member, Outsider };

    // This device's player 8 ("Me"); Boss (20) and Mate (21) of the Oaken
    // League (3); Loner (9) in no alliance; Pactman (10), founder of the Iron
    // Pact (4). Me founds the Oaken League, is a plain member of it under
    // Boss, or belongs to none.
    static void world(Viewer viewer) {
        // Founder gives alliance 3 and founder 8, which leaves Boss a plain member. Member gives 3
        // and 20, Outsider 0 and 20. An alliance id of 0 means no alliance.
        const std::string mine = viewer == Viewer::Outsider ? "0" : "3";
        const std::string founder = viewer == Viewer::Founder ? "8" : "20";
        players(R"([{"id": 8, "name": "Me", "alliance_id": )" + mine + R"(},
                    {"id": 20, "name": "Boss", "alliance_id": 3}, {"id": 21, "name": "Mate", "alliance_id": 3},
                    {"id": 9, "name": "Loner", "alliance_id": 0}, {"id": 10, "name": "Pactman", "alliance_id": 4}])");
        alliances(R"([{"id": 3, "name": "Oaken League", "player_id": )" + founder + R"(},
                      {"id": 4, "name": "Iron Pact", "player_id": 10}])");
        // The import gives every player the same figures; these tell each
        // row's figure from the others.
        ASSERT_EQ(Database::getInstance()->execute(
                      "UPDATE Player SET population = ident * 10 + 1, attacking = ident * 10 + 2, "
                      "defending = ident * 10 + 3, robbing = ident * 10 + 4"),
                  SQLITE_OK);
    }

    // Rows 1 to 5 of a card, with the figures world() gives the player.
    static std::vector<Texts> standing(const std::string& name, int id) {
        // Repeats the sum of the UPDATE in world(): for player 21 the population is 21 * 10 + 1 =
        // 211 and the raid figure 214. The two have to change together.
        auto figure = [id](int field) { return std::to_string(id * 10 + field); };
        return {{"Player:", name},
                {"Population:", figure(1)},
                {"Attacking:", figure(2)},
                {"Defending:", figure(3)},
                {"Raid:", figure(4)}};
    }
    // Appends the sixth row to a copy. "-" is the text for a player in no alliance.
    static std::vector<Texts> withAlliance(std::vector<Texts> rows, const std::string& alliance) {
        rows.push_back({"Alliance:", alliance});
        return rows;
    }

    // The caption rows from the top; the button row, last, is left out.
    static std::vector<Texts> rowsShown(const PlayerCard& card) {
        std::vector<engine::Node*> rows = card.rows();
        // Both lists hold the same nodes, so they differ only if a row was added out of its order
        // on the screen.
        EXPECT_EQ(topDown(rows), rows) << "the first row added is the top row";
        std::vector<Texts> shown;
        // The bound is written as i + 1 < size because size() - 1 would wrap round to a huge
        // number for a card without rows.
        for (size_t i = 0; i + 1 < rows.size(); ++i) shown.push_back(labelsOf(*rows[i]));
        return shown;
    }
    // A card without a button menu gives an empty list rather than a failure. The search starts at
    // the menu, so items elsewhere in the dialog are not counted.
    static std::vector<engine::Node*> buttonItems(const PlayerCard& card) {
        if (!card.buttons()) return {};
        return leftToRight(
            findAll([](engine::Node& n) { return inspect(n).type == "MenuItem"; }, card.buttons()));
    }
    static Texts buttonsShown(const PlayerCard& card) {
        Texts captions;
        for (engine::Node* item : buttonItems(card)) captions.push_back(inspect(*item).text.value_or("?"));
        return captions;
    }

    // Finds the card by the dialog's real type, as each dialog class is asked for it separately.
    // The pointer leads into the dialog and lasts no longer than it. Any other dialog, or null,
    // gives null.
    static const PlayerCard* cardOf(DialogLayer* dialog) {
        if (auto* ranked = dynamic_cast<PlayerDialog*>(dialog)) return &ranked->card();
        if (auto* member = dynamic_cast<PlayerInfoDialog*>(dialog)) return &member->card();
        return nullptr;
    }
    enum class Card { Ranking, Alliance };
    // Returns the common base type, so a table of cases can choose the dialog by a value and pass
    // the result on to cardOf().
    static DialogLayer* openCard(Card card, int player) {
        if (card == Card::Ranking) return open(PlayerDialog::createDialog(player));
        return open(PlayerInfoDialog::createDialog(player));
    }

    // The one dialog over the scene.
    static std::string dialogShown() {
        // Sums up the scene in one string. Any count but one is reported as a number, such as "0
        // dialogs", so a test comparing the text also proves that no second dialog is open.
        std::vector<DialogLayer*> dialogs = childrenOf<DialogLayer>(*director().runningScene());
        if (dialogs.size() != 1) return std::to_string(dialogs.size()) + " dialogs";
        DialogLayer* dialog = dialogs.front();
        const std::string z = " at z " + std::to_string(dialog->localZOrder());
        // A message to player 10 reads "message to 10 at z 10", and " and alliance" would come
        // before the z if the dialog's alliance flag were set.
        if (auto* message = dynamic_cast<SendMessageDialog*>(dialog))
            return "message to " + std::to_string(message->player) +
                   (message->alliance ? " and alliance" : "") + z;
        if (auto* ranked = dynamic_cast<PlayerDialog*>(dialog))
            return "card of " + std::to_string(ranked->playerId) + z;
        if (auto* member = dynamic_cast<PlayerInfoDialog*>(dialog))
            return "alliance card of " + std::to_string(member->playerId) + z;
        return "another dialog";
    }
};

// Runs one table over both kinds of card. The title, the caption rows and the buttons are compared
// as text, so a missing row, an extra one or a wrong order fails the case.
TEST_F(PlayerCardsTest, EachCardShowsItsRowsAndTheFoundersOrder) {
    const Texts message{"Write Message"}, invite{"Write Message", "Invite"},
        kick{"Write Message", "Kick out"};
    struct Case {
        const char* name;
        Card card;
        Viewer viewer;
        int shown;
        const char* title;
        std::vector<Texts> rows;
        Texts buttons;  // left to right
    };
    // Mate's rows, for example, hold 211 to 214. Player 99 is in no import, so his figures are 0
    // and not 991 to 994. Founding another alliance does not protect Pactman from an invitation:
    // what counts for the founder's order is whether the player shown belongs to the viewer's own
    // alliance.
    const Case cases[] = {
        // The ranking's card names the alliance only to say there is none,
        // and gives no orders whoever looks.
        {"ranking: a player in an alliance has no alliance row", Card::Ranking, Viewer::Founder, 10,
         "Pactman", standing("Pactman", 10), message},
        {"ranking: a player in none", Card::Ranking, Viewer::Founder, 9, "Loner",
         withAlliance(standing("Loner", 9), "-"), message},
        {"ranking: the founder looking at his member", Card::Ranking, Viewer::Founder, 21, "Mate",
         standing("Mate", 21), message},
        {"ranking: a player the store does not know shows no name and zeros",
         Card::Ranking,
         Viewer::Founder,
         99,
         "",
         {{"Player:"},
          {"Population:", "0"},
          {"Attacking:", "0"},
          {"Defending:", "0"},
          {"Raid:", "0"},
          {"Alliance:", "-"}},
         message},

        {"alliance: the founder's own card", Card::Alliance, Viewer::Founder, 8, "Me",
         withAlliance(standing("Me", 8), "Oaken League"), message},
        {"alliance: the founder looking at his member", Card::Alliance, Viewer::Founder, 21, "Mate",
         withAlliance(standing("Mate", 21), "Oaken League"), kick},
        {"alliance: the founder looking at an outsider", Card::Alliance, Viewer::Founder, 9, "Loner",
         withAlliance(standing("Loner", 9), "-"), invite},
        {"alliance: the founder looking at another alliance's founder", Card::Alliance, Viewer::Founder, 10,
         "Pactman", withAlliance(standing("Pactman", 10), "Iron Pact"), invite},
        {"alliance: a plain member looking at a fellow member", Card::Alliance, Viewer::Member, 21, "Mate",
         withAlliance(standing("Mate", 21), "Oaken League"), message},
        {"alliance: a plain member looking at the founder", Card::Alliance, Viewer::Member, 20, "Boss",
         withAlliance(standing("Boss", 20), "Oaken League"), message},
        {"alliance: a plain member looking at an outsider", Card::Alliance, Viewer::Member, 9, "Loner",
         withAlliance(standing("Loner", 9), "-"), message},
        {"alliance: an outsider looking at an outsider", Card::Alliance, Viewer::Outsider, 9, "Loner",
         withAlliance(standing("Loner", 9), "-"), message},
        {"alliance: an outsider looking at a member", Card::Alliance, Viewer::Outsider, 21, "Mate",
         withAlliance(standing("Mate", 21), "Oaken League"), message},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The store is filled anew for each case, before the card is opened, because the viewer's
        // role changes from case to case.
        world(c.viewer);
        DialogLayer* dialog = openCard(c.card, c.shown);
        ASSERT_NE(dialog, nullptr);
        const PlayerCard* card = cardOf(dialog);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(title(*dialog), c.title);
        EXPECT_EQ(rowsShown(*card), c.rows);
        EXPECT_EQ(buttonsShown(*card), c.buttons);
        // Nothing clears the list between the cases, so this covers all cards opened so far:
        // showing a card sends no request.
        EXPECT_TRUE(sent.empty());
        closeAll();
    }
}

// Uses the founder looking at Mate because that card has both an alliance row and two buttons, the
// fullest layout a card takes in these tests.
TEST_F(PlayerCardsTest, TheRowsFillTheFramesListAndTheButtonsShareTheLastRow) {
    world(Viewer::Founder);
    auto* dialog = open(PlayerInfoDialog::createDialog(21));
    ASSERT_NE(dialog, nullptr);
    const ui::DialogFrame frame = ui::DialogFrame::visible();

    engine::ScrollView* list = listOf(*dialog);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->localZOrder(), ui::kTextZ);
    EXPECT_EQ(list->position(), engine::Vec2(frame.L, frame.T - 595));
    // Seven rows of 62 points make 434, so the whole card fits the 539-point view.
    EXPECT_EQ(list->viewSize(), engine::Size(520, 539));

    // Six caption rows on alternating backgrounds by their index, then the
    // button row without one.
    const std::vector<engine::Node*>& rows = dialog->card().rows();
    // Has to stop the test on failure, since rows[5] and rows.back() are read further down.
    ASSERT_EQ(rows.size(), 7u);
    Texts backgrounds;
    for (engine::Node* row : rows) {
        EXPECT_EQ(row->contentSize(), engine::Size(518, 62));
        backgrounds.push_back(background(*row));
    }
    EXPECT_EQ(backgrounds, (Texts{"sback1.png", "sback2.png", "sback1.png", "sback2.png", "sback1.png",
                                  "sback2.png", "none"}));
    // Rows are equally high, so lower edges 62 points apart mean that the button row follows the
    // sixth row without a gap.
    EXPECT_EQ(rows.back()->worldBoundingBox().minY(), rows[5]->worldBoundingBox().minY() - 62);

    // The buttons stand side by side, 15 points apart, centred on (259, 31).
    std::vector<engine::Node*> items = buttonItems(dialog->card());
    ASSERT_EQ(items.size(), 2u);
    // Everything is measured in world coordinates and compared with the row's corner, as the
    // buttons sit in a menu of their own. The centre comes from the row's size: 518 / 2 = 259 and
    // 62 / 2 = 31.
    const engine::Rect row = rows.back()->worldBoundingBox();
    const engine::Rect left = items[0]->worldBoundingBox(), right = items[1]->worldBoundingBox();
    EXPECT_FLOAT_EQ(right.minX() - left.maxX(), 15);
    EXPECT_FLOAT_EQ((left.minX() + right.maxX()) / 2, row.minX() + 259);
    EXPECT_FLOAT_EQ(left.midY(), row.minY() + 31);
    EXPECT_FLOAT_EQ(right.midY(), row.minY() + 31);
    EXPECT_EQ(dialog->card().buttons()->localZOrder(), ui::kTextZ);
}

// Taps each button twice on the same spot before a frame runs. An order has to go out once all the
// same, and writing a message has to leave one message dialog in place of the card.
TEST_F(PlayerCardsTest, EachButtonSendsItsOrderOnceOrOpensTheMessage) {
    struct Case {
        const char* name;
        Card card;
        int shown;
        const char* button;
        std::string request;  // "" when nothing goes out
        std::string shownAfter;
    };
    const Case cases[] = {
        {"writing from the ranking's card", Card::Ranking, 10, "Write Message", "", "message to 10 at z 10"},
        {"writing from the alliance card", Card::Alliance, 21, "Write Message", "", "message to 21 at z 10"},
        {"inviting an outsider", Card::Alliance, 9, "Invite", "alliances/invite/3/9",
         "alliance card of 9 at z 10"},
        {"inviting another alliance's member", Card::Alliance, 10, "Invite", "alliances/invite/3/10",
         "alliance card of 10 at z 10"},
        {"expelling a member", Card::Alliance, 21, "Kick out", "alliances/kick/21",
         "alliance card of 21 at z 10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world(Viewer::Founder);
        DialogLayer* dialog = openCard(c.card, c.shown);
        ASSERT_NE(dialog, nullptr);
        engine::Node* pressed = button(c.button, dialog);
        ASSERT_NE(pressed, nullptr);
        // The spot is worked out before the first tap, because "Write Message" takes the card and
        // its button off the scene.
        const engine::Rect box = pressed->worldBoundingBox();
        const engine::Vec2 at(box.midX(), box.midY());

        // Requests of the earlier cases are dropped, so the count below belongs to these two taps.
        sent.clear();
        tap(at);
        tap(at);
        frame();
        // Only the branch for sent orders looks at the dialog again. In the message cases the card
        // has already been replaced.
        if (c.request.empty()) {
            EXPECT_TRUE(sent.empty());
        } else {
            EXPECT_EQ(sent.size(), 1u);
            EXPECT_EQ(lastPath(), c.request);
            // No waiting state: the card stays as it was.
            EXPECT_FALSE(shows("Wait a Moment...", dialog));
            // Both buttons are still there: the founder's order is not hidden after it was sent.
            EXPECT_EQ(buttonsShown(*cardOf(dialog)).size(), 2u);
        }
        EXPECT_EQ(dialogShown(), c.shownAfter);
        EXPECT_EQ(played("click.mp3"), 0);
        closeAll();
    }
}

// ---- The winners board ----

class WinnersDialogTest : public CardsTest {
  protected:
    // The world's own player (1) is left out of the store on purpose: the
    // board knows him by the winner row's own player id.
    static void people() {
        players(R"([{"id": 8, "name": "Me"}, {"id": 11, "name": "Anna"}, {"id": 12, "name": "Bert"},
                    {"id": 13, "name": "Cora"}, {"id": 14, "name": "Dirk"}])");
    }
    // An import replaces the winners of the one before, so a test can call this again for each
    // case, and "[]" empties the board.
    static void winners(const std::string& rows) { insert(rows, WinnerModel::insertWinners); }

    // Each node of the list from the top: "== <title>" for a header, else
    // "<background>: <texts>", with "[Claim]" where a Claim button is.
    static Texts board(WinnersDialog* dialog) {
        Texts lines;
        // Keeps a board without a list apart from a list without nodes, which gives no lines at
        // all.
        if (!dialog->list()) return {"<no list>"};
        std::vector<engine::Node*> nodes;
        // The children are owned by the container. Plain pointers are collected so that they can
        // be sorted by what the player sees instead of by the order of adding.
        for (const auto& child : dialog->list()->container()->children()) nodes.push_back(child.get());
        for (engine::Node* node : topDown(nodes)) {
            const Texts texts = labelsOf(*node);
            // The height alone marks a header. A winner row of the same height would be read as
            // one, so the two heights have to stay different.
            if (node->contentSize().height == WinnersDialog::kHeaderHeight) {
                lines.push_back("== " + (texts.empty() ? std::string() : texts.front()));
                continue;
            }
            // A finished line reads "back2.png: Me 20 25 Golds [Claim]": background, name, points,
            // prize and button. The name is missing when the store does not know the player.
            std::string line = background(*node) + ":";
            for (const std::string& text : texts) line += " " + text;
            if (button("Claim", node)) line += " [Claim]";
            lines.push_back(line);
        }
        return lines;
    }
};

// Places one to three win 50, 25 and 10 Golds within each kind. The backgrounds run on through the
// whole board, back2 first, without starting again at a header. Dirk, who is not listed, uses up
// no turn: Cora has back1, so the next row, the excluded one, has back2. That row takes a
// background but no place, which is why Bert wins 50 with 40 points.
TEST_F(WinnersDialogTest, EachSectionListsItsPrizedPlacesOnAlternatingRows) {
    people();
    winners(R"([
        {"type": "attack", "player_id": 11, "points": 90}, {"type": "attack", "player_id": 12, "points": 80},
        {"type": "attack", "player_id": 13, "points": 70}, {"type": "attack", "player_id": 14, "points": 60},
        {"type": "defend", "player_id": 1, "points": 100}, {"type": "defend", "player_id": 12, "points": 40},
        {"type": "defend", "player_id": 13, "points": 30},
        {"type": "raid", "player_id": 11, "points": 30}, {"type": "raid", "player_id": 8, "points": 20},
        {"type": "siege", "player_id": 8, "points": 5}])");
    WinnersDialog* dialog = open(WinnersDialog::createDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(title(*dialog), "Winners");
    EXPECT_EQ(board(dialog), (Texts{
                                 // An unknown kind sorts first, under no header;
                                 // it keeps its place and prize but cannot be claimed.
                                 "back2.png: Me 5 50 Golds",
                                 "== Attackers",
                                 "back1.png: Anna 90 50 Golds",
                                 "back2.png: Bert 80 25 Golds",
                                 "back1.png: Cora 70 10 Golds",
                                 // Dirk, fourth, wins nothing and is not listed.
                                 "== Defenders",
                                 // The world's player is shown but takes no place.
                                 "back2.png: 100 EXCLUDED",
                                 "back1.png: Bert 40 50 Golds",
                                 "back2.png: Cora 30 25 Golds",
                                 "== Raiders",
                                 "back1.png: Anna 30 50 Golds",
                                 "back2.png: Me 20 25 Golds [Claim]",
                             }));
    EXPECT_TRUE(sent.empty());
}

TEST_F(WinnersDialogTest, TheListStartsAtTheTopOfTheFramesView) {
    people();
    winners(R"([{"type": "attack", "player_id": 11, "points": 90}])");
    WinnersDialog* dialog = open(WinnersDialog::createDialog());
    ASSERT_NE(dialog, nullptr);
    const ui::DialogFrame frame = ui::DialogFrame::visible();
    engine::ScrollView* list = listOf(*dialog);
    // The single scroll view of the dialog has to be the one that list() hands out, as board()
    // reads its rows through that.
    ASSERT_EQ(list, dialog->list());
    EXPECT_EQ(list->localZOrder(), ui::kTextZ);
    EXPECT_EQ(list->position(), engine::Vec2(frame.L, frame.T - 599));
    EXPECT_EQ(list->viewSize(), engine::Size(520, 542));
    // One header and one row make 124 points, far less than the view's 542. A list this short
    // shows whether the content is held at the top, which the edge check below tests.
    EXPECT_EQ(list->container()->contentSize(), engine::Size(520, 30 + 94));
    // The header's top edge meets the view's.
    engine::Label* header = label("Attackers", list);
    ASSERT_NE(header, nullptr);
    EXPECT_FLOAT_EQ(header->parent()->worldBoundingBox().maxY(), list->worldBoundingBox().maxY());
    EXPECT_EQ(header->position(), engine::Vec2(20, 15));
    EXPECT_EQ(header->fontFile(), ui::kFigureFont);
    EXPECT_EQ(header->fontSize(), 22);
    EXPECT_EQ(header->textColor(), ui::kDarkBrown);
    closeAll();

    // With no winners the dialog still opens and has its list. An empty result, not "<no list>",
    // is expected.
    winners("[]");
    dialog = open(WinnersDialog::createDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(board(dialog).empty());
}

// Each case has a single winner, who is first of his kind and so wins 50 Golds. This leaves only
// the owner, the kind and the claimed mark to decide about the button.
TEST_F(WinnersDialogTest, OnlyTheCurrentPlayersOwnPrizeOffersAClaim) {
    people();
    struct Case {
        const char* name;
        std::string winner;
        bool claim;
        bool claimed;
        // The prize stands at 60 instead of 40 on the player's own row of a known kind, where a
        // Claim button or the "Claimed" text is shown as well.
        float prizeY;
    };
    const Case cases[] = {
        {"his prize, unclaimed", R"({"type": "raid", "player_id": 8, "points": 20})", true, false, 60},
        {"his prize, claimed", R"({"type": "raid", "player_id": 8, "points": 20, "claimed": 1})", false, true,
         60},
        {"another player's prize", R"({"type": "raid", "player_id": 11, "points": 20})", false, false, 40},
        {"his place in an unknown kind", R"({"type": "siege", "player_id": 8, "points": 20})", false, false,
         40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        winners("[" + c.winner + "]");
        WinnersDialog* dialog = open(WinnersDialog::createDialog());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(button("Claim", dialog) != nullptr, c.claim);
        // The button stays inside its 518-point row, and so inside the frame.
        if (engine::Node* claim = button("Claim", dialog)) {
            EXPECT_LE(claim->boundingBox().maxX(), 518);
        }
        EXPECT_EQ(shows("Claimed", dialog), c.claimed);
        engine::Label* prize = label("50 Golds", dialog);
        ASSERT_NE(prize, nullptr);
        // The position is relative to the row, so it does not depend on where the list stands.
        EXPECT_EQ(prize->position(), engine::Vec2(500, c.prizeY));
        closeAll();
    }
}

// Names of the most letters keep to their rows: each stops before the
// prize on its line and before the claim of the player's own place.
TEST_F(WinnersDialogTest, ALongNameStopsBeforeThePrizeAndTheClaim) {
    std::string wide(25, 'W');
    std::string widest;
    // The letter is a single character of two bytes in UTF-8: 25 of them make a name of 25 letters
    // and 50 bytes. A limit that counted bytes would cut it short.
    for (int i = 0; i < 25; ++i) widest += "\u01C4";
    players(R"([{"id": 8, "name": ")" + wide + R"("}, {"id": 11, "name": ")" + widest + R"("}])");
    struct Case {
        const char* note;
        std::string winner;
        std::string name;
    };
    // The first case joins the widest name with 2147483647, the largest signed 32-bit number, so
    // that the points take ten digits too.
    const Case cases[] = {
        {"another player's prize", R"({"type": "attack", "player_id": 11, "points": 2147483647})", widest},
        {"his own, to claim", R"({"type": "attack", "player_id": 8, "points": 90})", wide},
        {"his own, claimed", R"({"type": "attack", "player_id": 8, "points": 90, "claimed": 1})", wide},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        winners("[" + c.winner + "]");
        WinnersDialog* dialog = open(WinnersDialog::createDialog());
        ASSERT_NE(dialog, nullptr);
        // Looks for the whole name, so a name cut short to fit would not be found and would fail
        // the test.
        engine::Label* name = label(c.name, dialog);
        ASSERT_NE(name, nullptr);
        const engine::Rect box = name->worldBoundingBox();
        EXPECT_LE(box.maxX(), name->parent()->worldBoundingBox().maxX());
        // Collects the labels and buttons of the same row, without the name itself. The caption
        // inside a button is left out because the button's own box is measured. The parent is
        // tested for null before it is inspected.
        std::vector<engine::Node*> neighbours = findAll(
            [name](engine::Node& n) {
                return &n != name && (dynamic_cast<engine::Label*>(&n) || inspect(n).type == "MenuItem") &&
                       n.parent() != nullptr && inspect(*n.parent()).type != "MenuItem";
            },
            name->parent());
        EXPECT_GE(neighbours.size(), 2u) << "the points and the prize at least";
        for (engine::Node* other : neighbours) {
            const engine::Rect theirs = other->worldBoundingBox();
            // Two boxes share height only if they really overlap: from 40 to 60 and from 60 to 80
            // they just touch and do not count. A neighbour on the same line has to begin at or
            // beyond the name's right edge. One standing to the left of the name would fail too.
            bool shareHeight = box.minY() < theirs.maxY() && theirs.minY() < box.maxY();
            EXPECT_TRUE(!shareHeight || box.maxX() <= theirs.minX())
                << "over " << inspect(*other).text.value_or("?");
        }
        closeAll();
    }
}

// Player 8 is second in both kinds, so both prizes are 25 Golds and only the kind in the request
// shows which button was pressed.
TEST_F(WinnersDialogTest, ClaimSendsThePrizeOnceAndTakesEveryClaimButton) {
    people();
    winners(
        R"([{"type": "attack", "player_id": 11, "points": 90}, {"type": "attack", "player_id": 8, "points": 80},
                {"type": "raid", "player_id": 11, "points": 30}, {"type": "raid", "player_id": 8, "points": 20}])");
    WinnersDialog* dialog = open(WinnersDialog::createDialog());
    ASSERT_NE(dialog, nullptr);
    // Both of his places offer a claim; he claims the lower one.
    std::vector<engine::Node*> claims = topDown(findAll(
        [](engine::Node& n) { return inspect(n).type == "MenuItem" && inspect(n).text == "Claim"; }, dialog));
    ASSERT_EQ(claims.size(), 2u);
    engine::Node* raid = claims.back();
    // Taken before the tap, since a claim removes the buttons. The raid pointer is not used again
    // afterwards.
    const engine::Rect box = raid->worldBoundingBox();
    const engine::Vec2 at(box.midX(), box.midY());

    tap(at);
    tap(at);
    // The second tap finds no button on that spot and sends nothing.
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_EQ(lastPath(), "player/claim/8/raid/25");
    // Checked before the next frame: the claim removes the buttons at once, including the one on
    // the attack row that was not pressed.
    EXPECT_EQ(button("Claim", dialog), nullptr);
    frame();
    // The board stays, without a waiting text.
    EXPECT_EQ(childrenOf<WinnersDialog>(*director().runningScene()).size(), 1u);
    EXPECT_FALSE(shows("Wait a Moment...", dialog));
    EXPECT_TRUE(shows("25 Golds", dialog));
}

// The tag is the prize plus the number of the kind: 1 for attack, 2 for defend, 3 for raid. So 27
// is 25 + 2, the second prize for defenders, while 54 would be kind 4, 50 has no kind, and 33 less
// 1, 2 or 3 leaves no prize of 50, 25 or 10.
TEST_F(WinnersDialogTest, AClaimTagCarriesTheKindAndThePrize) {
    people();
    // One place to claim is enough: it puts a Claim button on the board, whose staying or going
    // shows what claimPrize() did. The kind and prize in the request come from the tag, not from
    // this row.
    winners(R"([{"type": "attack", "player_id": 8, "points": 90}])");
    struct Case {
        const char* name;
        int tag;
        std::string request;  // "" when nothing goes out
    };
    const Case cases[] = {
        {"first attacker", 51, "player/claim/8/attack/50"},
        {"second defender", 27, "player/claim/8/defend/25"},
        {"third raider", 13, "player/claim/8/raid/10"},
        {"a kind beyond raids", 54, ""},
        {"no kind", 50, ""},
        {"a prize no place wins", 33, ""},
        {"the action tag itself", ui::kActionTag, ""},
        {"a negative tag", -2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a new dialog, because a claim that was sent takes the button away.
        WinnersDialog* dialog = open(WinnersDialog::createDialog());
        ASSERT_NE(dialog, nullptr);
        // The sender stays outside the scene and is owned by this loop. claimPrize() is called
        // directly with it, so tags that no button on this board carries can be tried as well.
        auto sender = engine::Node::create();
        sender->setTag(c.tag);
        // Without this, lastPath() and the check for an empty list could see the request of an
        // earlier case.
        sent.clear();
        dialog->claimPrize(sender.get());
        if (c.request.empty()) {
            EXPECT_TRUE(sent.empty());
            EXPECT_NE(button("Claim", dialog), nullptr) << "the buttons stay for a claim not sent";
        } else {
            EXPECT_EQ(lastPath(), c.request);
            EXPECT_EQ(button("Claim", dialog), nullptr);
        }
        closeAll();
    }
}

}  // namespace
