// The alliance dialogs: what each lists, which buttons it offers to whom,
// what those buttons send or open, and the alliance building's menu that
// opens them from the village.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "client/scenes/VillageFixture.h"
#include "dialogs/AllianceInfoDialog.h"
#include "dialogs/AllianceInviteDialog.h"
#include "dialogs/AllianceJoinersDialog.h"
#include "dialogs/AllianceMembersDialog.h"
#include "dialogs/AlliancesDialog.h"
#include "dialogs/CreateAllianceDialog.h"
#include "dialogs/InvitationsDialog.h"
#include "dialogs/PlayerInfoDialog.h"
#include "dialogs/SendMessageDialog.h"
#include "engine/ScrollView.h"
#include "store/RequestModel.h"
#include "ui/DialogKit.h"

namespace {

using engine::Node;

// A list row as the player reads it: its texts and its buttons' tags, each
// from left to right.
struct Row {
    std::vector<std::string> texts;
    std::vector<int> tags;
    // Equality compares texts and tags element by element, so one EXPECT_EQ on two vectors of rows
    // checks their number, their order and everything in them.
    bool operator==(const Row&) const = default;
};

// Lets a failed comparison print rows in readable form instead of raw bytes. A join request reads
// as {"Fern" "Accept" "View" tags 80 12}; a row without buttons ends in a bare "tags".
std::ostream& operator<<(std::ostream& out, const Row& row) {
    out << "{";
    for (const std::string& text : row.texts) out << '"' << text << "\" ";
    out << "tags";
    for (int tag : row.tags) out << ' ' << tag;
    return out << "}";
}

// Where Me stands when a case begins. as() turns the role into the alliance id on Me's own record
// and leaves the other players and both alliances the same for every role.
enum class Role { Outsider, Member, Founder };

using MakeDialog = std::function<std::unique_ptr<DialogLayer>()>;

// Gives back a factory and not a dialog: the case tables are built before as() has filled the
// store, so the dialog must not be made until open() calls the factory. The id is captured by
// value and outlives this call.
MakeDialog members(int alliance) {
    return [alliance] { return AllianceMembersDialog::createDialog(alliance); };
}
// These wrappers give each dialog the one signature that MakeDialog takes, so the case tables can
// hold them side by side with members(id).
std::unique_ptr<DialogLayer> allianceList() { return AlliancesDialog::createDialog(); }
std::unique_ptr<DialogLayer> invitationList() { return InvitationsDialog::createDialog(); }
std::unique_ptr<DialogLayer> joinerList() { return AllianceJoinersDialog::createDialog(); }
std::unique_ptr<DialogLayer> inviteList() { return AllianceInviteDialog::createDialog(); }
std::unique_ptr<DialogLayer> infoEditor() { return AllianceInfoDialog::createDialog(); }
std::unique_ptr<DialogLayer> founding() { return CreateAllianceDialog::createDialog(); }

class AllianceDialogsTest : public testing_support::VillageTest {
  protected:
    // The base fixture has to be up before a scene can run. The empty scene is what open() hangs
    // dialogs on, so dialogsShown() sees nothing but what the test itself opened.
    void SetUp() override {
        VillageTest::SetUp();
        runEmptyScene();
    }

    // This device's player is Me (8). The Oaken League (3) is Me's own
    // foundation, with Ivy (11) in it; the Iron Pact (4) is Pactman's (10).
    // Loner (9) and Fern (12) belong to none, nor does the world's own
    // player (1), the owner of the unclaimed villages. The alliances are
    // stored out of id order. Me has invitations from the Iron Pact (request 70) and
    // from an alliance the store does not hold (6, request 71); Fern (80)
    // and a player the store does not hold (13, request 81) ask to join.
    void as(Role role) {
        // Outsider gives 0, Member 4 and Founder 3. Alliance 3 names player 8 as its founder in
        // all three roles, so for an Outsider or a Member the alliance's record and Me's own
        // record disagree on purpose: what Me is offered must follow his own alliance_id.
        const int mine = role == Role::Outsider ? 0 : role == Role::Member ? 4 : 3;
        // The raw string is cut in two to let the number in; the rest of the players are the same
        // for each role.
        players(R"([{"id": 8, "name": "Me", "alliance_id": )" + std::to_string(mine) + R"(},
                    {"id": 1, "name": "Wildfolk", "alliance_id": 0},
                    {"id": 9, "name": "Loner", "alliance_id": 0},
                    {"id": 10, "name": "Pactman", "alliance_id": 4},
                    {"id": 11, "name": "Ivy", "alliance_id": 3},
                    {"id": 12, "name": "Fern", "alliance_id": 0}])");
        alliances(R"([{"id": 4, "name": "Iron Pact", "player_id": 10, "description": "Iron",
                       "population": 15, "attacking": 1, "defending": 2, "robbing": 3},
                      {"id": 3, "name": "Oaken League", "player_id": 8, "description": "Oaks together",
                       "population": 120, "attacking": 30, "defending": 40, "robbing": 50}])");
        // Invitations (invite 1) and join requests (invite 0) alternate here, so a list that
        // ignored the flag would show four rows instead of its own two.
        requests(R"([{"id": 70, "player_id": 8, "alliance_id": 4, "invite": 1},
                     {"id": 80, "player_id": 12, "alliance_id": 3, "invite": 0},
                     {"id": 71, "player_id": 8, "alliance_id": 6, "invite": 1},
                     {"id": 81, "player_id": 13, "alliance_id": 3, "invite": 0}])");
    }
    // The rows given take the place of those held before: requests("[]") after as() leaves both
    // request lists empty.
    static void requests(const std::string& rows) { insert(rows, RequestModel::insertRequests); }

    // The running scene takes ownership, and the pointer handed back only borrows the dialog, so
    // it must not be used after closeAll() or after a tap that closes the dialog. A factory that
    // yields nothing is recorded as a failure and gives null; the ASSERT macros need a void
    // function, so callers stop the test themselves with ASSERT_NE.
    static DialogLayer* open(const MakeDialog& make) {
        std::unique_ptr<DialogLayer> dialog = make();
        EXPECT_NE(dialog, nullptr);
        return dialog ? director().runningScene()->addChild(std::move(dialog), ui::kDialogZ) : nullptr;
    }
    // Run at the end of each case so that the next one starts on an empty scene. The loop walks a
    // separate vector of pointers, so taking dialogs off the scene does not disturb it.
    static void closeAll() {
        for (DialogLayer* dialog : childrenOf<DialogLayer>(*director().runningScene()))
            dialog->removeFromParent();
        frame();
    }

    // Compares world boxes, since a row's labels and buttons may sit under different parents whose
    // local positions do not compare. The vector comes in by value, so the caller's order stays as
    // it was.
    static std::vector<Node*> leftToRight(std::vector<Node*> nodes) {
        std::sort(nodes.begin(), nodes.end(), [](Node* a, Node* b) {
            return a->worldBoundingBox().midX() < b->worldBoundingBox().midX();
        });
        return nodes;
    }
    // Searches the whole subtree below root and goes by the type name inspect() reports, so
    // "Label" also finds the captions inside buttons.
    static std::vector<Node*> ofType(const char* type, Node* root) {
        return leftToRight(findAll([type](Node& n) { return inspect(n).type == type; }, root));
    }

    // The list's rows from the top down.
    static std::vector<Node*> rowNodes(DialogLayer* dialog) {
        // A list dialog holds exactly one scroll view. With none or several, the failure is
        // recorded and an empty vector returned, so callers that index into the rows check the
        // size first.
        std::vector<engine::ScrollView*> tables = childrenOf<engine::ScrollView>(*dialog);
        EXPECT_EQ(tables.size(), 1u);
        if (tables.size() != 1) return {};
        EXPECT_EQ(tables.front()->localZOrder(), ui::kTextZ);
        // The order of the container's children says nothing about what the player sees, so rows
        // are sorted by their height on screen. World y grows upwards: the largest midY is the top
        // row, index 0.
        std::vector<Node*> rows;
        for (const auto& row : tables.front()->container()->children()) rows.push_back(row.get());
        std::sort(rows.begin(), rows.end(), [](Node* a, Node* b) {
            return a->worldBoundingBox().midY() > b->worldBoundingBox().midY();
        });
        return rows;
    }
    // Button captions are labels too and so appear among the texts: a request row reads as "Fern",
    // "Accept", "View" with tags 80 and 12. A disclosure button has no caption and shows up by its
    // tag alone, as in "Ivy" with tag 11.
    static std::vector<Row> rowsShown(DialogLayer* dialog) {
        std::vector<Row> shown;
        for (Node* row : rowNodes(dialog)) {
            Row read;
            for (Node* label : ofType("Label", row))
                read.texts.push_back(static_cast<engine::Label*>(label)->text());
            for (Node* item : ofType("MenuItem", row)) read.tags.push_back(item->tag());
            shown.push_back(read);
        }
        return shown;
    }
    // A row's button with the caption; "" for its disclosure button.
    static Node* rowButton(DialogLayer* dialog, size_t row, const std::string& caption) {
        // A row index past the end, or a row without such a button, gives null. Where several
        // buttons match, the leftmost is returned.
        std::vector<Node*> rows = rowNodes(dialog);
        if (row >= rows.size()) return nullptr;
        for (Node* item : ofType("MenuItem", rows[row])) {
            if (caption.empty() ? inspect(*item).frame == "btn.png" : inspect(*item).text == caption)
                return item;
        }
        return nullptr;
    }

    // Two taps on the same spot, as a hasty finger gives them.
    static void doubleTap(Node* node) {
        // A failure here returns from this helper alone; the calling test goes on and then finds
        // that nothing was sent.
        ASSERT_NE(node, nullptr);
        // The spot is worked out before the first tap. That tap may remove the button, so the
        // second one must go to coordinates and must not touch the node again.
        engine::Rect box = node->worldBoundingBox();
        const engine::Vec2 at(box.midX(), box.midY());
        tap(at);
        tap(at);
    }

    // The dialogs a node holds, bottom first, as "<kind> at z <z>".
    static std::vector<std::string> dialogsIn(Node& parent) {
        // A dialog of a kind not named below still gets an entry, as "another dialog", so an
        // unexpected one makes the comparison fail instead of passing unseen.
        std::vector<std::string> shown;
        for (DialogLayer* dialog : childrenOf<DialogLayer>(parent)) {
            std::string kind = "another dialog";
            // For the member list and the letter the id is part of the text, because opening the
            // right dialog for the wrong alliance would be an error too: "members of 4 at z 21"
            // differs from "members of 3 at z 21".
            if (auto* list = dynamic_cast<AllianceMembersDialog*>(dialog))
                kind = "members of " + std::to_string(list->allianceId);
            else if (auto* letter = dynamic_cast<SendMessageDialog*>(dialog))
                kind = "message to alliance " + std::to_string(letter->alliance);
            else if (dynamic_cast<AlliancesDialog*>(dialog))
                kind = "alliances";
            else if (dynamic_cast<InvitationsDialog*>(dialog))
                kind = "invitations";
            else if (dynamic_cast<AllianceJoinersDialog*>(dialog))
                kind = "joiners";
            else if (dynamic_cast<AllianceInviteDialog*>(dialog))
                kind = "invite";
            else if (dynamic_cast<AllianceInfoDialog*>(dialog))
                kind = "info";
            else if (dynamic_cast<CreateAllianceDialog*>(dialog))
                kind = "create";
            else if (dynamic_cast<PlayerInfoDialog*>(dialog))
                kind = "player card";
            shown.push_back(kind + " at z " + std::to_string(dialog->localZOrder()));
        }
        return shown;
    }
    static std::vector<std::string> dialogsShown() { return dialogsIn(*director().runningScene()); }

    // The title is recognised by its font size, 40. If no label has it, the placeholder text makes
    // the comparison fail with a message that says why.
    static std::string title(Node& dialog) {
        for (engine::Label* label : childrenOf<engine::Label>(dialog)) {
            if (label->fontSize() == 40) return label->text();
        }
        return "<no title>";
    }
};

// Info rows: the caption and the value. The member list's button row
// carries the one action button (tag 150); every member, alliance and
// player row its disclosure button tagged with the id it opens.
TEST_F(AllianceDialogsTest, EachListShowsItsRowsWithTheIdsItsButtonsOpen) {
    // Builds the five rows that open each member list, none of them with a button. An empty name
    // leaves the caption "Name:" as the only text of its row.
    const auto figures = [](const char* name, const char* population, const char* attacking,
                            const char* defending, const char* raid) {
        // An empty value draws no label.
        std::vector<std::string> nameRow{"Name:"};
        if (*name) nameRow.push_back(name);
        return std::vector<Row>{{nameRow, {}},
                                {{"Population:", population}, {}},
                                {{"Attacking:", attacking}, {}},
                                {{"Defending:", defending}, {}},
                                {{"Raid:", raid}, {}}};
    };
    // Takes the first list by value, so oakFigures stays unchanged and can start the expected rows
    // of more than one case.
    const auto plus = [](std::vector<Row> rows, const std::vector<Row>& more) {
        rows.insert(rows.end(), more.begin(), more.end());
        return rows;
    };
    const std::vector<Row> oakFigures = figures("Oaken League", "120", "30", "40", "50");
    struct Case {
        const char* name;
        Role role;
        MakeDialog make;
        const char* title;
        std::vector<Row> rows;
        const char* firstBackground;  // the top row's style: index 1 light, index 0 dark
    };
    // The rows follow the role set by as(). As Founder, Me is in alliance 3 and its list ends in
    // Me and Ivy; as Member, Me is in 4, so the same list shows Ivy alone, although the alliance
    // still names Me as its founder. An alliance that is not in the store shows an empty name and
    // zeros.
    const Case cases[] = {
        {"the founder's own alliance", Role::Founder, members(3), "Alliance Members",
         plus(oakFigures, {{{"Leave"}, {150}}, {{"Members"}, {}}, {{"Me"}, {8}}, {{"Ivy"}, {11}}}),
         "sback1.png"},
        {"an alliance seen by a player in none", Role::Outsider, members(4), "Alliance Members",
         plus(figures("Iron Pact", "15", "1", "2", "3"),
              {{{"Ask to join"}, {150}}, {{"Members"}, {}}, {{"Pactman"}, {10}}}),
         "sback1.png"},
        {"another alliance seen by a member of one: no button row", Role::Member, members(3),
         "Alliance Members", plus(oakFigures, {{{"Members"}, {}}, {{"Ivy"}, {11}}}), "sback1.png"},
        {"an alliance the store does not hold, without members", Role::Outsider, members(6),
         "Alliance Members",
         plus(figures("", "0", "0", "0", "0"), {{{"Ask to join"}, {150}}, {{"Members"}, {}}}), "sback1.png"},
        {"every alliance by id",
         Role::Outsider,
         allianceList,
         "Alliances",
         {{{"Oaken League"}, {3}}, {{"Iron Pact"}, {4}}},
         "sback2.png"},
        // Accept (the request) stands left of View (the alliance or player).
        {"the invitations, one from an alliance the store lacks",
         Role::Outsider,
         invitationList,
         "Invitations",
         {{{"Iron Pact", "Accept", "View"}, {70, 4}}, {{"Accept", "View"}, {71, 6}}},
         "sback1.png"},
        {"the join requests, one from a player the store lacks",
         Role::Founder,
         joinerList,
         "Joining Requests",
         {{{"Fern", "Accept", "View"}, {80, 12}}, {{"Accept", "View"}, {81, 13}}},
         "sback1.png"},
        // Me founded the league and Ivy is in it; Pactman's own alliance
        // does not keep him off the list. The world's own player is no one
        // to invite.
        {"the players to invite",
         Role::Founder,
         inviteList,
         "Invite Players",
         {{{"Loner"}, {9}}, {{"Pactman"}, {10}}, {{"Fern"}, {12}}},
         "sback1.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The store is filled for the role before the factory runs, so the dialog is built from
        // this case's data and not from the last one's.
        as(c.role);
        DialogLayer* dialog = open(c.make);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(title(*dialog), c.title);
        EXPECT_EQ(rowsShown(dialog), c.rows);
        std::vector<Node*> rows = rowNodes(dialog);
        // Guards the call to front() below, which is undefined on an empty vector.
        ASSERT_FALSE(rows.empty());
        EXPECT_FALSE(withFrame(c.firstBackground, rows.front()).empty());
        // Opening a list must work from the store alone, without a request to the server.
        EXPECT_TRUE(sent.empty());
        closeAll();
    }
}

// Between two imports the store may name a founder whose own record shows
// no alliance; the founder still cannot be invited.
TEST_F(AllianceDialogsTest, TheInviteListLeavesOutTheFounderWhateverTheirRecordSays) {
    as(Role::Founder);
    // Fern (12) has alliance_id 0 on her own record but is now named as the founder of alliance 3.
    // Of Loner, Pactman and Fern, whom the list would otherwise show, Fern has to go.
    alliances(R"([{"id": 3, "name": "Oaken League", "player_id": 12}])");
    DialogLayer* dialog = open(inviteList);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(rowsShown(dialog), (std::vector<Row>{{{"Loner"}, {9}}, {{"Pactman"}, {10}}}));
}

// The dialogs must still open and hold their scroll view: rowNodes() records a failure if it is
// missing, so an empty list is not confused with no list.
TEST_F(AllianceDialogsTest, WithoutRequestsTheRequestListsAreEmpty) {
    as(Role::Founder);
    requests("[]");
    for (const MakeDialog& make : {MakeDialog(invitationList), MakeDialog(joinerList)}) {
        DialogLayer* dialog = open(make);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(rowsShown(dialog).empty());
        closeAll();
    }
}

TEST_F(AllianceDialogsTest, TheEditorsStartWithTheStoredTextsAndCapThem) {
    struct Case {
        const char* name;
        MakeDialog make;
        // The two editors have no shared accessor here for their boxes, so each case brings its
        // own. The static_cast inside is valid only as long as a case pairs it with the factory of
        // the same dialog.
        std::function<engine::EditBox*(DialogLayer*)> nameBox, descriptionBox;
        const char* title;
        const char* nameText;
        const char* descriptionText;
        float descriptionHeight;
    };
    const Case cases[] = {
        {"the founder's editor", infoEditor,
         [](DialogLayer* d) { return static_cast<AllianceInfoDialog*>(d)->nameInput(); },
         [](DialogLayer* d) { return static_cast<AllianceInfoDialog*>(d)->descriptionInput(); },
         "Alliance Info", "Oaken League", "Oaks together", 48},
        {"founding", founding,
         [](DialogLayer* d) { return static_cast<CreateAllianceDialog*>(d)->nameInput(); },
         [](DialogLayer* d) { return static_cast<CreateAllianceDialog*>(d)->descriptionInput(); },
         "Create Alliance", "", "", 300},
    };
    // One role serves both cases. It also shows that the founding dialog starts empty even when
    // the player already has an alliance with stored texts.
    as(Role::Founder);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogLayer* dialog = open(c.make);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(title(*dialog), c.title);
        engine::EditBox* name = c.nameBox(dialog);
        engine::EditBox* description = c.descriptionBox(dialog);
        ASSERT_NE(name, nullptr);
        ASSERT_NE(description, nullptr);
        EXPECT_EQ(name->text(), c.nameText);
        EXPECT_EQ(description->text(), c.descriptionText);
        // The caps differ, and typeTexts in the next test tells the name box from the description
        // box by this 25; a new cap has to be changed there as well.
        EXPECT_EQ(name->maxLength(), 25);
        EXPECT_EQ(description->maxLength(), 127);
        EXPECT_EQ(description->contentSize(), engine::Size(460, c.descriptionHeight));
        // Each box has its caption above it.
        for (const char* caption : {"Alliance name", "Alliance description"}) {
            engine::Label* shown = label(caption, dialog);
            ASSERT_NE(shown, nullptr) << caption;
            EXPECT_EQ(shown->tag(), 200);
        }
        // World and local y grow upwards, so the caption with the greater y stands above its box.
        EXPECT_GT(label("Alliance name", dialog)->position().y, name->position().y);
        EXPECT_GT(label("Alliance description", dialog)->position().y, description->position().y);
        closeAll();
    }
}

// Each button that sends, tapped twice in a row, sends its request once:
// the busy state takes the buttons away. Only the member list's "Leave"
// closes its dialog.
TEST_F(AllianceDialogsTest, EachDecisionSendsItsRequestOnceAndWaits) {
    struct Case {
        const char* name;
        Role role;
        MakeDialog make;
        std::function<void(DialogLayer*)> type;  // what the player types first
        // Looks the button up in the open dialog, after the texts have been typed.
        std::function<Node*(DialogLayer*)> press;
        const char* path;
        bool staysOpen;
    };
    // Fills both boxes without knowing the dialog's class: the box capped at 25 characters gets
    // the name, the other one the description. The lambda keeps bare pointers, which is fine for
    // the string literals passed here.
    const auto typeTexts = [](const char* name, const char* description) {
        return [name, description](DialogLayer* dialog) {
            for (engine::EditBox* box : childrenOf<engine::EditBox>(*dialog)) {
                box->setText(box->maxLength() == 25 ? name : description);
            }
        };
    };
    const auto typeNothing = [](DialogLayer*) {};
    const auto captioned = [](const char* caption) {
        return [caption](DialogLayer* dialog) { return button(caption, dialog); };
    };
    // For lists where each row has the same caption. With two "Accept" buttons on show, only the
    // row index says which request is meant.
    const auto inRow = [](size_t row, const char* caption) {
        return [row, caption](DialogLayer* dialog) { return rowButton(dialog, row, caption); };
    };
    // In the paths, 8 is the player who acts. Accepting an invitation and accepting a joiner share
    // one form, player and then request id: 8/70 and 8/80. Asking to join puts the alliance first,
    // 4/8. Spaces in typed texts become %20, and two empty texts leave their slashes standing:
    // "create/8//".
    const Case cases[] = {
        {"founding", Role::Outsider, founding, typeTexts("Elm Guard", "We guard elms"), captioned("Create"),
         "alliances/create/8/Elm%20Guard/We%20guard%20elms", true},
        {"founding with empty texts", Role::Outsider, founding, typeNothing, captioned("Create"),
         "alliances/create/8//", true},
        {"updating the alliance", Role::Founder, infoEditor, typeTexts("Oak League", "Oaks together"),
         captioned("Update"), "alliances/update/3/Oak%20League/Oaks%20together", true},
        {"leaving from the editor", Role::Founder, infoEditor, typeNothing, captioned("Leave"),
         "alliances/leave/8", true},
        {"accepting an invitation", Role::Outsider, invitationList, typeNothing, inRow(0, "Accept"),
         "alliances/accept/8/70", true},
        {"accepting an invitation of an alliance the store lacks", Role::Outsider, invitationList,
         typeNothing, inRow(1, "Accept"), "alliances/accept/8/71", true},
        {"accepting a player", Role::Founder, joinerList, typeNothing, inRow(0, "Accept"),
         "alliances/accept/8/80", true},
        {"accepting a player the store lacks", Role::Founder, joinerList, typeNothing, inRow(1, "Accept"),
         "alliances/accept/8/81", true},
        {"asking to join", Role::Outsider, members(4), typeNothing, captioned("Ask to join"),
         "alliances/request/4/8", true},
        {"leaving one's own alliance from its list", Role::Member, members(4), typeNothing,
         captioned("Leave"), "alliances/leave/8", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        as(c.role);
        DialogLayer* dialog = open(c.make);
        ASSERT_NE(dialog, nullptr);
        c.type(dialog);
        // Clears the requests and the sound log after opening and typing, so the counts below
        // belong to the two taps alone.
        sent.clear();
        engine::Audio::instance().clearLog();
        doubleTap(c.press(dialog));
        // Two would mean that the second tap still found a live button. ASSERT is used because the
        // path checked next is only meaningful if something was sent.
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(lastPath(), c.path);
        // A single click sound shows that the second tap reached no button at all, rather than
        // reaching one that held back its request.
        EXPECT_EQ(played("click.mp3"), 1);
        frame();
        // While it waits, the dialog shows the notice and offers nothing to press. For the lists
        // that covers the "Accept" of the other rows too, not just the one tapped.
        if (c.staysOpen) {
            EXPECT_EQ(dialogsShown().size(), 1u);
            EXPECT_NE(label("Wait a Moment...", dialog), nullptr);
            EXPECT_TRUE(actions(dialog).empty());
            EXPECT_TRUE(withText("Accept", dialog).empty());
        } else {
            // The dialog has been closed at this point, so this branch looks only at the scene and
            // leaves the dialog pointer alone.
            EXPECT_TRUE(dialogsShown().empty());
        }
        closeAll();
    }
}

// A leave names no alliance: the server takes the player out of his own,
// so only his own alliance's page may offer it, and a page that does not
// offer it does not send it either. The rows keep alternating their
// backgrounds whether the button row is there or not.
TEST_F(AllianceDialogsTest, OnlyThePlayersOwnAllianceOffersLeave) {
    // What a page offers the player: one of the two buttons or neither, never both.
    enum class Offer { Leave, AskToJoin, Nothing };
    struct Case {
        const char* name;
        Role role;
        MakeDialog make;
        Offer offer;
    };
    // The player's own alliance id decides. Me with 4 on page 4 may leave; with 4 on page 3 he
    // gets nothing; with 0 on page 3 he may ask to join, even though that alliance's record names
    // him as founder. An alliance missing from the store counts as someone else's.
    const Case cases[] = {
        {"the founder on his own alliance", Role::Founder, members(3), Offer::Leave},
        {"a member on his own alliance", Role::Member, members(4), Offer::Leave},
        {"a member on another alliance", Role::Member, members(3), Offer::Nothing},
        {"the founder on another alliance", Role::Founder, members(4), Offer::Nothing},
        {"a member on an alliance the store lacks", Role::Member, members(6), Offer::Nothing},
        {"a player in none", Role::Outsider, members(3), Offer::AskToJoin},
        {"the founder's editor", Role::Founder, infoEditor, Offer::Leave},
        {"the editor, opened by a player in none", Role::Outsider, infoEditor, Offer::Nothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        as(c.role);
        DialogLayer* dialog = open(c.make);
        ASSERT_NE(dialog, nullptr);
        // Comparing two booleans checks both directions at once: the button is there when it
        // should be and absent when it should not.
        EXPECT_EQ(button("Leave", dialog) != nullptr, c.offer == Offer::Leave);
        EXPECT_EQ(button("Ask to join", dialog) != nullptr, c.offer == Offer::AskToJoin);

        // The callbacks themselves, as a stale button would call them.
        sent.clear();
        // Only callbacks the page does not offer are called, since an offered one would rightly
        // send and break the check on sent below. The table holds just two kinds of dialog, so
        // whatever is not a member list can be cast to the info editor.
        if (auto* list = dynamic_cast<AllianceMembersDialog*>(dialog)) {
            if (c.offer != Offer::Leave) list->leaveAlliance(nullptr);
            if (c.offer != Offer::AskToJoin) list->requestJoiningAlliance(nullptr);
            std::vector<Node*> rows = rowNodes(dialog);
            // Starts at 1 to compare each row with the one above it. Exactly one of two neighbours
            // may have the light background, so a button row that is left out must not leave two
            // equal rows touching.
            for (size_t i = 1; i < rows.size(); ++i) {
                SCOPED_TRACE("row " + std::to_string(i));
                EXPECT_NE(withFrame("sback1.png", rows[i]).empty(),
                          withFrame("sback1.png", rows[i - 1]).empty());
            }
        } else if (c.offer != Offer::Leave) {
            static_cast<AllianceInfoDialog*>(dialog)->leaveAlliance(nullptr);
        }
        EXPECT_TRUE(sent.empty());
        EXPECT_EQ(label("Wait a Moment...", dialog), nullptr);
        closeAll();
    }
}

// A list stays beneath the alliance it opens; a player's card takes the
// place of the list it was opened from.
TEST_F(AllianceDialogsTest, OpenersPutTheNextDialogAboveOrInPlace) {
    struct Case {
        const char* name;
        Role role;
        MakeDialog make;
        size_t row;
        const char* caption;  // "" for the row's disclosure button
        std::vector<std::string> dialogs;
    };
    // Rows count from 0 at the top. In the founder's list of alliance 3, the figures take rows 0
    // to 4, "Leave" 5, the "Members" heading 6, Me 7 and Ivy 8, so row 8 opens Ivy's card. A
    // change in the rows above shifts this index.
    const Case cases[] = {
        {"an alliance from the list",
         Role::Outsider,
         allianceList,
         1,
         "",
         {"alliances at z 10", "members of 4 at z 21"}},
        {"an inviting alliance",
         Role::Outsider,
         invitationList,
         0,
         "View",
         {"invitations at z 10", "members of 4 at z 21"}},
        {"an inviting alliance the store lacks",
         Role::Outsider,
         invitationList,
         1,
         "View",
         {"invitations at z 10", "members of 6 at z 21"}},
        {"a member", Role::Founder, members(3), 8, "", {"player card at z 10"}},
        {"a player asking to join", Role::Founder, joinerList, 0, "View", {"player card at z 10"}},
        {"a player the store lacks asking to join",
         Role::Founder,
         joinerList,
         1,
         "View",
         {"player card at z 10"}},
        {"a player to invite", Role::Founder, inviteList, 0, "", {"player card at z 10"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        as(c.role);
        DialogLayer* dialog = open(c.make);
        ASSERT_NE(dialog, nullptr);
        tap(rowButton(dialog, c.row, c.caption));
        frame();
        // Reads the scene and not the dialog pointer: where a player's card has taken the list's
        // place, the list is gone.
        EXPECT_EQ(dialogsShown(), c.dialogs);
        EXPECT_TRUE(sent.empty());
        closeAll();
    }
}

// A callback acts only on what its own list shows: an id of another kind,
// or of something left out, does nothing at all.
TEST_F(AllianceDialogsTest, ASenderTagOutsideTheListDoesNothing) {
    using Callback = std::function<void(DialogLayer&, Node*)>;
    struct Case {
        const char* name;
        Role role;
        MakeDialog make;
        Callback callback;
        std::optional<int> tag;  // none: no sender at all
    };
    // These adapters bring the callbacks of different classes to one signature. Each casts without
    // a check, so a case must name the callback that belongs to the dialog its factory makes.
    const Callback membersView = [](DialogLayer& d, Node* s) {
        static_cast<AllianceMembersDialog&>(d).viewPlayer(s);
    };
    const Callback alliancesView = [](DialogLayer& d, Node* s) {
        static_cast<AlliancesDialog&>(d).viewAlliance(s);
    };
    const Callback invitationView = [](DialogLayer& d, Node* s) {
        static_cast<InvitationsDialog&>(d).viewAlliance(s);
    };
    const Callback invitationAccept = [](DialogLayer& d, Node* s) {
        static_cast<InvitationsDialog&>(d).joinAlliance(s);
    };
    const Callback joinerView = [](DialogLayer& d, Node* s) {
        static_cast<AllianceJoinersDialog&>(d).viewPlayer(s);
    };
    const Callback joinerAccept = [](DialogLayer& d, Node* s) {
        static_cast<AllianceJoinersDialog&>(d).acceptPlayer(s);
    };
    const Callback inviteView = [](DialogLayer& d, Node* s) {
        static_cast<AllianceInviteDialog&>(d).viewPlayer(s);
    };
    // Most of these ids are real, but of the wrong kind or missing from the list: 9 is Loner, who
    // is not in alliance 3; 70 is a request where an alliance is expected; 12 is Fern, whose
    // request is 80. Looking such an id up in the whole store, and not in the list, could find
    // something to act on.
    const Case cases[] = {
        {"a player who is no member", Role::Founder, members(3), membersView, 9},
        {"an alliance the store lacks", Role::Outsider, allianceList, alliancesView, 6},
        {"an invitation's id as its alliance", Role::Outsider, invitationList, invitationView, 70},
        {"an invitation's alliance as its id", Role::Outsider, invitationList, invitationAccept, 4},
        {"no sender", Role::Outsider, invitationList, invitationAccept, std::nullopt},
        {"a request's id as its player", Role::Founder, joinerList, joinerView, 80},
        {"a request's player as its id", Role::Founder, joinerList, joinerAccept, 12},
        {"a member, left off the invite list", Role::Founder, inviteList, inviteView, 11},
        {"the founder, left off the invite list", Role::Founder, inviteList, inviteView, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        as(c.role);
        DialogLayer* dialog = open(c.make);
        ASSERT_NE(dialog, nullptr);
        // A bare node outside the scene stands in for the button, as the tag is the only thing set
        // on it. It stays alive until the end of this round, past the callback that receives it.
        auto sender = Node::create();
        if (c.tag) sender->setTag(*c.tag);
        c.callback(*dialog, c.tag ? sender.get() : nullptr);
        frame();
        // One dialog, still on the scene: nothing was opened above the list and nothing took its
        // place.
        EXPECT_EQ(dialogsShown().size(), 1u);
        EXPECT_EQ(dialog->parent(), director().runningScene());
        EXPECT_TRUE(sent.empty());
        EXPECT_EQ(label("Wait a Moment...", dialog), nullptr);
        closeAll();
    }
}

// The alliance building's menu through the village: the upgrade item, then
// the player's entries, each opening its dialog over the village.
TEST_F(AllianceDialogsTest, TheAllianceBuildingOffersEachRoleItsDialogs) {
    // A menu item's picture, which identifies it, and the text dialogsIn() should give once it has
    // been tapped.
    struct Entry {
        const char* picture;
        const char* dialog;
    };
    struct Case {
        const char* name;
        Role role;
        std::vector<Entry> entries;  // from left to right, after the upgrade item
    };
    const Case cases[] = {
        {"a player in no alliance",
         Role::Outsider,
         {{"create.png", "create at z 10"},
          {"alliances.png", "alliances at z 10"},
          {"invitations.png", "invitations at z 10"}}},
        {"a member",
         Role::Member,
         {{"members.png", "members of 4 at z 10"}, {"message.png", "message to alliance 4 at z 10"}}},
        {"the founder",
         Role::Founder,
         {{"members.png", "members of 3 at z 10"},
          {"info.png", "info at z 10"},
          {"invite.png", "invite at z 10"},
          {"accept.png", "joiners at z 10"},
          {"message.png", "message to alliance 3 at z 10"}}},
    };
    // The village and its building are stored once, ahead of the loop, since as() writes only
    // players, alliances and requests. Position 6 is the slot tapped below.
    oneVillage();
    buildings(R"([{"id": 1, "type": 117, "side": 1, "level": 1, "position": 6, "village_id": 5}])");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        as(c.role);
        // Shows the village anew after the role has changed, so that its menu is built from this
        // role's data.
        MasterScene* village = show(2);
        ASSERT_NE(village, nullptr);
        tapSlot(6);
        std::vector<std::string> pictures;
        // If no menu opened, the list of pictures stays empty and the comparison fails, as at
        // least the upgrade item is expected.
        if (Node* menu = village->findChildByTag(ui::kBuildingMenuTag)) {
            for (Node* item : ofType("MenuItem", menu))
                pictures.push_back(inspect(*item).frame.value_or("?"));
        }
        std::vector<std::string> expected{"building.png"};
        for (const Entry& entry : c.entries) expected.push_back(entry.picture);
        EXPECT_EQ(pictures, expected);

        for (const Entry& entry : c.entries) {
            SCOPED_TRACE(entry.picture);
            // Each entry needs a fresh village: tapping the one before it closed the menu and left
            // a dialog open. The pointer from the earlier show(2) is replaced and not used again.
            village = show(2);
            ASSERT_NE(village, nullptr);
            tapSlot(6);
            tap(item(entry.picture, village));
            // The comparison is with a list of one, so a second dialog over the village would fail
            // here as well.
            EXPECT_EQ(dialogsIn(*village), std::vector<std::string>{entry.dialog});
            EXPECT_EQ(village->findChildByTag(ui::kBuildingMenuTag), nullptr);
        }
    }
}

}  // namespace
