// The mailbox, the letter and the message dialog, built headless with the
// real atlas and store, driven through the dispatcher, with the server's
// answers delivered by hand.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "client/scenes/VillageFixture.h"
#include "dialogs/SendMessageDialog.h"
#include "engine/EditBox.h"
#include "engine/Menu.h"
#include "engine/ScrollView.h"
#include "scenes/MessageScene.h"
#include "scenes/MessagesScene.h"
#include "store/MessageModel.h"
#include "ui/MiniDialogLayer.h"

namespace {

using engine::KeyCode;
using engine::Node;

constexpr const char* kEmptyNotice = "You Don't have any messages here right now.";

// A message row as the server sends it; the player of the fixture is 8.
struct Letter {
    int id;
    int sender;
    int receiver;
    // From here on the fields have defaults, so a case names only what it is about. Designated
    // initialisers must keep the order of declaration, and moving a field would break the cases
    // below.
    bool read = false;
    std::string title = "Hello";
    std::string text = "Come to the market.";
    std::string created = "2024-03-05 14:07:09";
};

// Writes the rows as the JSON array the store imports, "[]" for none. The comma goes before every
// row but the first, which is told by out still being just "[". Titles and texts are put in
// without escaping, so a case must not use quotes or backslashes in them.
std::string toJson(const std::vector<Letter>& letters) {
    std::string out = "[";
    for (const Letter& l : letters) {
        if (out.size() > 1) out += ",";
        out += R"({"id": )" + std::to_string(l.id) + R"(, "sender": )" + std::to_string(l.sender) +
               R"(, "receiver": )" + std::to_string(l.receiver) + R"(, "is_read": )" + (l.read ? "1" : "0") +
               R"(, "title": ")" + l.title + R"(", "text": ")" + l.text + R"(", "created_at": ")" +
               l.created + "\"}";
    }
    return out + "]";
}

// One list row as the player sees it, read off the rendered row: `to` is
// the small line under the title.
struct Row {
    std::string icon;
    std::string title;
    std::string date;
    int tag = 0;
    std::string to = "";
    bool operator==(const Row&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Row& row) {
    return out << "{" << row.icon << ", " << row.title << ", " << row.date << ", " << row.tag << ", "
               << row.to << "}";
}

class MessagesTest : public testing_support::VillageTest {
  protected:
    static void letters(const std::vector<Letter>& rows) {
        insert(toJson(rows), MessageModel::insertMessages);
    }

    static MessagesScene* showList() {
        show(GameManager::kMessageList);
        return layer<MessagesScene>();
    }
    static MessageScene* openLetter(int id) {
        // The letter scene finds its message by the game's item id, so the id must be set before
        // the scene is made.
        game().setItemId(id);
        show(GameManager::kMessage);
        return layer<MessageScene>();
    }
    // Lets a scene change asked for by a tap take effect.
    static void settle() { director().applySceneChanges(); }

    static engine::ScrollView* list() {
        // Nodes are picked by their inspected type name, which is what the unchecked cast relies
        // on. Null means that no scroll view is on show.
        auto views = findAll([](Node& n) { return inspect(n).type == "ScrollView"; });
        return views.empty() ? nullptr : static_cast<engine::ScrollView*>(views.front());
    }

    // The message rows from the top down; the switch row, which has no
    // disclosure button, must be the topmost and is left out.
    static std::vector<Row> rows() {
        std::vector<Row> found;
        engine::ScrollView* view = list();
        if (!view) return found;
        std::vector<Node*> nodes;
        for (const auto& child : view->container()->children()) nodes.push_back(child.get());
        std::sort(nodes.begin(), nodes.end(),
                  [](Node* a, Node* b) { return a->position().y > b->position().y; });
        for (size_t i = 0; i < nodes.size(); ++i) {
            Node* disclosure = item("btn.png", nodes[i]);
            if (!disclosure) {
                EXPECT_EQ(i, 0u) << "only the topmost row is the folder switch";
                EXPECT_NE(button("Inbox", nodes[i]), nullptr);
                continue;
            }
            Row row;
            row.tag = disclosure->tag();
            for (Node* n : findAll([](Node&) { return true; }, nodes[i])) {
                std::string frame = inspect(*n).frame.value_or("");
                if (frame == "mailn.png" || frame == "mailo.png") row.icon = frame;
                if (auto* label = dynamic_cast<engine::Label*>(n)) {
                    const engine::Vec2 anchor = label->anchor();
                    (anchor.x != 0 ? row.date : anchor.y == 0 ? row.to : row.title) = label->text();
                }
            }
            found.push_back(row);
        }
        return found;
    }
    static std::vector<std::string> titles() {
        std::vector<std::string> out;
        for (const Row& row : rows()) out.push_back(row.title);
        return out;
    }

    static engine::MenuItem* folderButton(const std::string& caption) {
        return static_cast<engine::MenuItem*>(button(caption));
    }

    static void press(KeyCode key) {
        engine::KeyEvent event;
        event.key = key;
        dispatcher().keyPressed(event);
        dispatcher().keyReleased(event);
    }

    // ASSERT_NE leaves only this helper when the box is null; the calling test goes on. Text
    // reaches the box through the dispatcher, so the box must be in editing before textInput is
    // called.
    static void type(engine::EditBox* box, const std::string& text) {
        ASSERT_NE(box, nullptr);
        box->beginEditing();
        dispatcher().textInput(text);
        box->endEditing();
    }

    // A dialog over a plain scene.
    static SendMessageDialog* openDialog(int id, bool toAlliance) {
        // The scene takes ownership of the dialog, and the pointer returned is only borrowed: it
        // must not be used once the dialog has closed. Null means that createDialog refused the
        // id.
        runEmptyScene();
        auto dialog = SendMessageDialog::createDialog(id, toAlliance);
        if (!dialog) return nullptr;
        return director().runningScene()->addChild(std::move(dialog), 10);
    }
    // Searches the whole tree afresh, so a test can ask whether the dialog is gone without
    // touching a pointer that may be dead.
    static std::vector<SendMessageDialog*> dialogs() {
        std::vector<SendMessageDialog*> found;
        for (Node* n : findAll([](Node& n) { return dynamic_cast<SendMessageDialog*>(&n) != nullptr; }))
            found.push_back(static_cast<SendMessageDialog*>(n));
        return found;
    }
};

// The Inbox holds what others sent to the player, the Outbox what he sent;
// a message to himself is in both. Either folder, empty, shows the notice
// over a list that holds only the switch.
TEST_F(MessagesTest, EachFolderShowsItsMessagesOrTheEmptyNoticeWithItsButtonPressedIn) {
    enum class Folder { Inbox, Outbox };
    struct Case {
        const char* name;
        std::vector<Letter> store;
        Folder folder;
        std::vector<std::string> titles;
    };
    // The player is 8, so a row belongs to the Inbox by receiver 8 and to the Outbox by sender 8.
    // In the fourth case ids 3, 1 and 2 are stored in that order, and the Inbox must give 3 and
    // then 2, not sorted upwards by id.
    const Case cases[] = {
        {"an empty store, Inbox", {}, Folder::Inbox, {}},
        {"an empty store, Outbox", {}, Folder::Outbox, {}},
        {"only sent messages, Inbox", {{.id = 1, .sender = 8, .receiver = 9}}, Folder::Inbox, {}},
        {"received ones in store order",
         {{.id = 3, .sender = 9, .receiver = 8, .title = "Third"},
          {.id = 1, .sender = 8, .receiver = 9, .title = "Mine"},
          {.id = 2, .sender = 7, .receiver = 8, .title = "Second"}},
         Folder::Inbox,
         {"Third", "Second"}},
        {"sent ones",
         {{.id = 3, .sender = 9, .receiver = 8, .title = "Theirs"},
          {.id = 1, .sender = 8, .receiver = 9, .title = "Mine"}},
         Folder::Outbox,
         {"Mine"}},
        {"to oneself, Inbox",
         {{.id = 5, .sender = 8, .receiver = 8, .title = "Note"}},
         Folder::Inbox,
         {"Note"}},
        {"to oneself, Outbox",
         {{.id = 5, .sender = 8, .receiver = 8, .title = "Note"}},
         Folder::Outbox,
         {"Note"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        letters(c.store);
        MessagesScene* scene = showList();
        ASSERT_NE(scene, nullptr);
        EXPECT_TRUE(scene->showsInbox());
        if (c.folder == Folder::Outbox) tap(folderButton("Outbox"));
        EXPECT_EQ(scene->showsInbox(), c.folder == Folder::Inbox);
        EXPECT_EQ(titles(), c.titles);
        EXPECT_EQ(shows(kEmptyNotice), c.titles.empty());
        // The pressed-in button is the disabled one, and it is the button of the folder on show.
        EXPECT_EQ(folderButton("Inbox")->isEnabled(), c.folder == Folder::Outbox);
        EXPECT_EQ(folderButton("Outbox")->isEnabled(), c.folder == Folder::Inbox);
        EXPECT_EQ(folderButton("Inbox")->tag(), MessagesScene::kInboxTag);
        frame();
    }
}

// The button of the folder on show does nothing; the other one rebuilds the
// screen with the new list at its top, and the folder resets with a visit.
TEST_F(MessagesTest, OnlyTheOtherFolderButtonSwitchesAndTheNewListStartsAtItsTop) {
    // Odd numbers go from 9 to 8 and even ones from 8 to 9, which puts 10 of the 20 letters in
    // each folder.
    std::vector<Letter> many;
    for (int i = 1; i <= 20; ++i)
        many.push_back({.id = i, .sender = i % 2 ? 9 : 8, .receiver = i % 2 ? 8 : 9});
    letters(many);
    MessagesScene* scene = showList();
    engine::ScrollView* inbox = list();
    inbox->setContentOffset(engine::Vec2(0, 0));  // scrolled to the bottom

    tap(folderButton("Inbox"));
    // The same node is still there, so the screen was not rebuilt; the silent log shows that the
    // tap did not count as a click.
    EXPECT_EQ(list(), inbox);
    EXPECT_EQ(played("click.mp3"), 0);

    tap(folderButton("Outbox"));
    EXPECT_FALSE(scene->showsInbox());
    EXPECT_EQ(played("click.mp3"), 1);
    engine::ScrollView* outbox = list();
    ASSERT_NE(outbox, inbox);
    EXPECT_EQ(rows().size(), 10u);
    // The offset is 0 at the bottom and the view's height less the content's at the top: a view of
    // 600 over a content of 1500 would start at -900.
    EXPECT_FLOAT_EQ(outbox->contentOffset().y,
                    outbox->viewSize().height - outbox->container()->contentSize().height);
    EXPECT_FALSE(shows(kEmptyNotice));

    frame();
    EXPECT_TRUE(showList()->showsInbox());
}

TEST_F(MessagesTest, RowsShowReadStateTitleAndTwoLineDateAndOpenTheirLetter) {
    letters({{.id = 12,
              .sender = 9,
              .receiver = 8,
              .read = false,
              .title = "New",
              .created = "2024-03-05 14:07:09"},
             {.id = 4,
              .sender = 7,
              .receiver = 8,
              .read = true,
              .title = "Old",
              .created = "2023-12-31 23:59:00"}});
    showList();
    // Store order is kept, and the icon follows is_read: mailn.png for 0, mailo.png for 1. The
    // space between date and time becomes a line break.
    const std::vector<Row> expected = {
        {"mailn.png", "New", "2024-03-05\n14:07:09", 12},
        {"mailo.png", "Old", "2023-12-31\n23:59:00", 4},
    };
    EXPECT_EQ(rows(), expected);

    auto disclosures = findAll([](Node& n) { return n.tag() == 4 && inspect(n).frame == "btn.png"; });
    ASSERT_EQ(disclosures.size(), 1u);
    tap(disclosures[0]);
    EXPECT_EQ(played("click.mp3"), 1);
    // The id is stored by the tap itself; the scene changes only with settle(), and the letter
    // then reads the id.
    EXPECT_EQ(game().getItemId(), 4);
    settle();
    MessageScene* letter = layer<MessageScene>();
    ASSERT_NE(letter, nullptr);
    EXPECT_EQ(letter->message().title, "Old");
    EXPECT_EQ(game().getCurrentScene(), GameManager::kMessage);
}

// Every letter of the Outbox is the player's own: each names its receiver,
// by the store's name where it has one. The Inbox keeps its rows as they
// were.
TEST_F(MessagesTest, OutboxRowsNameTheReceiver) {
    players(R"([{"id": 8, "name": "Me"}, {"id": 9, "name": "Bea"}])");
    letters({{.id = 1, .sender = 8, .receiver = 9, .read = true, .title = "Grain"},
             {.id = 2, .sender = 8, .receiver = 40, .title = "Lost"},
             {.id = 3, .sender = 9, .receiver = 8, .title = "Theirs"},
             {.id = 4, .sender = 8, .receiver = 8, .read = true, .title = "Note"}});
    showList();
    EXPECT_EQ(rows(), (std::vector<Row>{{"mailn.png", "Theirs", "2024-03-05\n14:07:09", 3},
                                        {"mailo.png", "Note", "2024-03-05\n14:07:09", 4}}));
    tap(folderButton("Outbox"));
    EXPECT_EQ(rows(), (std::vector<Row>{{"mailo.png", "Grain", "2024-03-05\n14:07:09", 1, "To: Bea"},
                                        {"mailn.png", "Lost", "2024-03-05\n14:07:09", 2, "To: 40"},
                                        {"mailo.png", "Note", "2024-03-05\n14:07:09", 4, "To: Me"}}));
}

TEST_F(MessagesTest, BackButtonsLeadFromTheListToTheVillageAndFromTheLetterToTheList) {
    letters({{.id = 1, .sender = 9, .receiver = 8}});
    showList();
    tap(item("btn_back.png"));
    // The scene number changes with the tap, before the new scene is in place, so no settle() is
    // needed.
    EXPECT_EQ(game().getCurrentScene(), GameManager::kOuterVillage);
    EXPECT_EQ(played("click.mp3"), 1);

    openLetter(1);
    tap(item("btn_back.png"));
    EXPECT_EQ(game().getCurrentScene(), GameManager::kMessageList);
    EXPECT_EQ(played("click.mp3"), 2);
    settle();
    EXPECT_NE(layer<MessagesScene>(), nullptr);
}

// The other side reads as the player store's name for him where it has
// one: the sender of a received letter, "To:" and the receiver of one the
// player sent, never the player himself but for a letter to himself. The
// date stands on one line, and the text wraps to the letter's width.
TEST_F(MessagesTest, TheLetterShowsTitleCorrespondentDateAndText) {
    struct Case {
        const char* name;
        const char* players;
        int sender, receiver;
        std::string who;
    };
    const char* known = R"([{"id": 8, "name": "Me"}, {"id": 9, "name": "Bea"}])";
    const Case cases[] = {
        {"a known sender", known, 9, 8, "Bea"},
        {"a sender the store does not know", "[]", 9, 8, "9"},
        {"sent by the player", known, 8, 9, "To: Bea"},
        {"sent to a player the store does not know", known, 8, 40, "To: 40"},
        {"to himself", known, 8, 8, "Me"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        players(c.players);
        letters({{.id = 3,
                  .sender = c.sender,
                  .receiver = c.receiver,
                  .title = "Grain",
                  .text = "Two carts, please."}});
        openLetter(3);
        EXPECT_TRUE(shows("Grain"));
        EXPECT_TRUE(shows(c.who));
        EXPECT_EQ(shows("Me"), c.who == "Me");
        EXPECT_TRUE(shows("2024-03-05 14:07:09"));
        EXPECT_TRUE(shows("Two carts, please."));
        frame();
    }
}

// Titles of 200 characters and names of 25 of the widest letters keep to
// their places: the title between the buttons on its line, set smaller but
// readable; the correspondent before the date; the date on the paper, where
// the text column ends.
TEST_F(MessagesTest, ALongTitleAndNameKeepClearOfTheButtonsAndTheDate) {
    auto repeat = [](const std::string& letter, int times) {
        std::string out;
        for (int i = 0; i < times; ++i) out += letter;
        return out;
    };
    const std::string widest = repeat("\u01C4", 25);
    players(R"([{"id": 8, "name": "Me"}, {"id": 9, "name": ")" + widest + R"("}])");
    struct Case {
        const char* note;
        std::string title;
        int sender, receiver;
        std::string who;
        bool whole;  // set smaller only, not cut
    };
    const Case cases[] = {
        {"received, a title of wide letters", repeat("W", 200), 9, 8, widest, false},
        {"sent, a title of the widest letters", repeat("\u01C4", 200), 8, 9, "To: " + widest, false},
        {"a title a little too long", repeat("W", 14), 9, 8, widest, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        letters({{.id = 3, .sender = c.sender, .receiver = c.receiver, .title = c.title, .text = "Hail."}});
        openLetter(3);
        engine::Label* title = label(c.title, nullptr);
        ASSERT_NE(title, nullptr);
        const engine::Rect titleBox = title->worldBoundingBox();
        EXPECT_GE(title->scaleX(), 0.75f);
        EXPECT_LT(title->scaleX(), 1);
        EXPECT_EQ(title->shownText() == c.title, c.whole);
        for (const char* frame : {"btn_back.png", "btn_delete.png", "btn_reply.png"}) {
            SCOPED_TRACE(frame);
            Node* button = item(frame);
            ASSERT_NE(button, nullptr);
            const engine::Rect box = button->worldBoundingBox();
            EXPECT_TRUE(titleBox.maxX() <= box.minX() || box.maxX() <= titleBox.minX());
        }

        engine::Label* who = label(c.who, nullptr);
        engine::Label* date = label("2024-03-05 14:07:09", nullptr);
        ASSERT_NE(who, nullptr);
        ASSERT_NE(date, nullptr);
        EXPECT_LE(who->worldBoundingBox().maxX(), date->worldBoundingBox().minX());
        engine::ScrollView* column = list();
        ASSERT_NE(column, nullptr);
        EXPECT_LE(date->worldBoundingBox().maxX(), column->worldBoundingBox().maxX());
        frame();
    }
}

// A text longer than the letter (the server may send any length) wraps and
// scrolls, starting at its top; a short one stands at the top of the column.
TEST_F(MessagesTest, ALongTextWrapsToTheLetterAndScrollsFromItsTop) {
    std::string longText;
    for (int i = 0; i < 300; ++i) longText += "caravan ";
    struct Case {
        const char* name;
        std::string text;
        bool scrolls;
    };
    const Case cases[] = {{"long", longText, true}, {"short", "Hail.", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        letters({{.id = 3, .sender = 9, .receiver = 8, .text = c.text}});
        openLetter(3);
        engine::ScrollView* view = list();
        ASSERT_NE(view, nullptr);
        // The label itself is the scroll view's container, so its size is the size of what
        // scrolls.
        auto* body = dynamic_cast<engine::Label*>(view->container());
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->text(), c.text);
        EXPECT_FLOAT_EQ(body->dimensions().width, view->viewSize().width);
        EXPECT_LE(body->contentSize().width, view->viewSize().width);
        EXPECT_LE(view->worldBoundingBox().maxX(), director().visibleSize().width);
        // The lowest offset is negative just when the text is taller than the view. A short text
        // needs a positive offset to stand at the top: in a view of 600, a text 40 high stands at
        // 560.
        EXPECT_EQ(view->minContainerOffset().y < 0, c.scrolls);
        EXPECT_FLOAT_EQ(view->contentOffset().y, view->viewSize().height - body->contentSize().height);
        frame();
    }
}

// Every opening of a letter the player received tells the server, read
// before or not; a letter he sent does not touch the receiver's copy.
TEST_F(MessagesTest, OpeningALetterMarksItReadUnlessThePlayerSentIt) {
    struct Case {
        const char* name;
        Letter letter;
        int opened;
        std::vector<std::string> paths;
    };
    const Case cases[] = {
        {"unread, received", {.id = 6, .sender = 9, .receiver = 8, .read = false}, 6, {"messages/read/6/8"}},
        {"already read, received",
         {.id = 6, .sender = 9, .receiver = 8, .read = true},
         6,
         {"messages/read/6/8"}},
        {"sent by the player", {.id = 6, .sender = 8, .receiver = 9}, 6, {}},
        {"to himself", {.id = 6, .sender = 8, .receiver = 8}, 6, {"messages/read/6/8"}},
        // A letter deleted meanwhile must not ask for letter 0.
        {"an id the store lacks: the empty record", {.id = 6, .sender = 9, .receiver = 8}, 40, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        letters({c.letter});
        sent.clear();
        openLetter(c.opened);
        std::vector<std::string> paths;
        for (const std::string& url : sent)
            paths.push_back(url.substr(std::string("https://game.test/").size()));
        EXPECT_EQ(paths, c.paths);
        frame();
    }
}

TEST_F(MessagesTest, ReplyWritesToTheOtherSideOfTheLetter) {
    struct Case {
        const char* name;
        Letter letter;
        int addressee;  // 0: no dialog
    };
    // The reply goes to whichever of the two is not the player: 9 for a letter from 9 to 8, 7 for
    // one from 8 to 7. With himself on both ends he writes to 8. An addressee of 0 gets no dialog,
    // as createDialog refuses that id.
    const Case cases[] = {
        {"received: to its sender", {.id = 2, .sender = 9, .receiver = 8}, 9},
        {"sent: to its receiver", {.id = 2, .sender = 8, .receiver = 7}, 7},
        {"to himself", {.id = 2, .sender = 8, .receiver = 8}, 8},
        {"from sender 0", {.id = 2, .sender = 0, .receiver = 8}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        letters({c.letter});
        MessageScene* letter = openLetter(2);
        engine::Audio::instance().clearLog();
        tap(item("btn_reply.png"));
        // The dialog sound comes with the tap, even when the addressee is 0 and no dialog opens.
        EXPECT_EQ(played("clank.mp3"), 1);
        EXPECT_EQ(played("click.mp3"), 0);
        auto opened = childrenOf<SendMessageDialog>(*letter);
        if (c.addressee == 0) {
            EXPECT_TRUE(opened.empty());
        } else {
            ASSERT_EQ(opened.size(), 1u);
            EXPECT_EQ(opened[0]->player, c.addressee);
            EXPECT_EQ(opened[0]->alliance, 0);
            EXPECT_EQ(opened[0]->localZOrder(), 10);
        }
        frame();
    }
}

// Delete waits for the import of the answer, and then returns to the list
// only if the letter is still on show: the list is made once however the
// player moved in between.
// The letter waits for the answer to its own deletion: the mark-read answer
// that is still out when Delete is tapped, whenever it comes, does not take
// the player back to a list that still holds the letter.
TEST_F(MessagesTest, AMarkReadAnswerDoesNotPassForTheDeletion) {
    for (bool readAnswerFirst : {true, false}) {
        SCOPED_TRACE(readAnswerFirst ? "the mark-read answer first" : "the deletion's answer first");
        int listsMade = 0;
        GameManager::setSceneFactory(GameManager::kMessageList, [&listsMade] {
            ++listsMade;
            return MessagesScene::createScene();
        });
        letters({{.id = 4, .sender = 9, .receiver = 8, .read = false}});
        sent.clear();
        pending.clear();
        openLetter(4);
        ASSERT_EQ(lastPath(), "messages/read/4/8");
        tap(item("btn_delete.png"));
        ASSERT_EQ(lastPath(), "messages/delete/4/8");
        const std::string stillThere =
            R"({"villages": [], "messages": [{"id": 4, "sender": 9, "receiver": 8, "is_read": 1, "title": "x"}]})";
        const std::string gone = R"({"villages": [], "messages": []})";
        if (readAnswerFirst) {
            pending[0](stillThere);
            frame();
            EXPECT_EQ(listsMade, 0) << "still on the letter";
            EXPECT_NE(layer<MessageScene>(), nullptr);
            pending[1](gone);
        } else {
            pending[1](gone);
            frame();
            EXPECT_EQ(listsMade, 1);
            pending[0](gone);
        }
        frame();
        EXPECT_EQ(listsMade, 1);
        ASSERT_NE(layer<MessagesScene>(), nullptr);
        EXPECT_EQ(MessageModel::getMessage(4).ident, 0);
        registerScenes();
    }
}

TEST_F(MessagesTest, DeleteReturnsToTheListOnItsAnswerOnlyFromTheLetter) {
    enum class Meanwhile { Stays, BackBeforeTheNextFrame, BackAndToTheOutbox };
    struct Case {
        const char* name;
        Meanwhile meanwhile;
    };
    const Case cases[] = {
        {"stays on the letter", Meanwhile::Stays},
        {"goes back, answer in the same frame", Meanwhile::BackBeforeTheNextFrame},
        {"goes back and on to the Outbox", Meanwhile::BackAndToTheOutbox},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int listsMade = 0;
        GameManager::setSceneFactory(GameManager::kMessageList, [&listsMade] {
            ++listsMade;
            return MessagesScene::createScene();
        });
        letters({{.id = 4, .sender = 9, .receiver = 8}});
        MessageScene* letter = openLetter(4);
        sent.clear();
        engine::Audio::instance().clearLog();

        // A second tap while the answer is out asks for nothing more.
        tap(item("btn_delete.png"));
        tap(item("btn_delete.png"));
        EXPECT_EQ(sent.size(), 1u);
        EXPECT_EQ(lastPath(), "messages/delete/4/8");
        EXPECT_EQ(played("click.mp3"), 1);
        EXPECT_TRUE(letter->isDeleting());
        frame();
        EXPECT_EQ(layer<MessageScene>(), letter);

        if (c.meanwhile != Meanwhile::Stays) tap(item("btn_back.png"));
        if (c.meanwhile == Meanwhile::BackAndToTheOutbox) {
            frame();
            tap(folderButton("Outbox"));
        }
        pending.back()(R"({"villages": [], "messages": []})");
        frame();
        EXPECT_EQ(listsMade, 1);
        MessagesScene* mailbox = layer<MessagesScene>();
        ASSERT_NE(mailbox, nullptr);
        EXPECT_EQ(mailbox->showsInbox(), c.meanwhile != Meanwhile::BackAndToTheOutbox);
        EXPECT_EQ(game().getCurrentScene(), GameManager::kMessageList);
        registerScenes();
    }
}

// Sent as typed, an empty text too: to one player, or to the sender's own
// alliance, which the request does not name.
TEST_F(MessagesTest, SendGoesToThePlayerOrTheAllianceOnceWhateverTheTaps) {
    struct Case {
        const char* name;
        int id;
        bool toAlliance;
        std::string title, body, path;
    };
    const Case cases[] = {
        {"to a player", 9, false, "Hi there", "See you", "messages/create/8/9/Hi%20there/See%20you"},
        {"to the alliance", 3, true, "Hi there", "See you", "messages/alliance/8/Hi%20there/See%20you"},
        {"an empty text to a player", 9, false, "Hi", "", "messages/create/8/9/Hi/"},
        {"an empty text to the alliance", 3, true, "Hi", "", "messages/alliance/8/Hi/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SendMessageDialog* dialog = openDialog(c.id, c.toAlliance);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->player, c.toAlliance ? 0 : c.id);
        EXPECT_EQ(dialog->alliance, c.toAlliance ? c.id : 0);
        if (!c.title.empty()) type(dialog->titleInput(), c.title);
        if (!c.body.empty()) type(dialog->bodyInput(), c.body);
        sent.clear();
        engine::Audio::instance().clearLog();

        engine::Rect send = button("Send")->worldBoundingBox();
        tap(engine::Vec2(send.midX(), send.midY()));
        tap(engine::Vec2(send.midX(), send.midY()));
        EXPECT_EQ(sent.size(), 1u);
        EXPECT_EQ(lastPath(), c.path);
        EXPECT_EQ(played("click.mp3"), 1);
        EXPECT_TRUE(shows("Wait a Moment..."));
        EXPECT_EQ(button("Send"), nullptr);
        frame();
    }
}

TEST_F(MessagesTest, TheDialogNeedsAnAddresseeAndStopsTypingAtTheMaximums) {
    // An id of 0 means no addressee, for a player and an alliance alike.
    EXPECT_EQ(SendMessageDialog::createDialog(0, false), nullptr);
    EXPECT_EQ(SendMessageDialog::createDialog(0, true), nullptr);

    SendMessageDialog* dialog = openDialog(9, false);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(shows("Write Message"));
    EXPECT_TRUE(shows("Title"));
    EXPECT_TRUE(shows("Message"));
    type(dialog->titleInput(), std::string(30, 't'));
    type(dialog->bodyInput(), std::string(130, 'b'));
    // What goes over the limit is cut, so 30 characters become 25 and 130 become 127.
    EXPECT_EQ(dialog->titleInput()->text(), std::string(25, 't'));
    EXPECT_EQ(dialog->bodyInput()->text(), std::string(127, 'b'));
    EXPECT_TRUE(dialog->bodyInput()->isMultiline());
}

// Nothing but the dialog itself would ever end its waiting over the letter:
// the answer to its own letter closes it, a failure or a refusal gives Send
// back with the texts kept (a refusal with the server's reason above it),
// and any other answer leaves it alone, before sending or after.
TEST_F(MessagesTest, TheDialogClosesOnTheAnswerToItsLetterAndGivesSendBackOnFailureOrRefusal) {
    SendMessageDialog* dialog = openDialog(9, false);
    type(dialog->titleInput(), "Truce");
    type(dialog->bodyInput(), "At dawn.");
    answer("{}");
    frame();
    ASSERT_EQ(dialogs().size(), 1u);

    struct Attempt {
        const char* name;
        std::string answer;
        const char* notice;  // shown above everything, "" for none
    };
    const Attempt failing[] = {
        {"no answer", "", ""},
        {"refused", R"({"villages": [], "notice": "That player is not there."})",
         "That player is not there."},
    };
    for (const Attempt& attempt : failing) {
        SCOPED_TRACE(attempt.name);
        tap(button("Send"));
        answer("{}");  // someone else's answer meanwhile
        ASSERT_TRUE(dialog->isSending());
        pending.back()(attempt.answer);
        frame();
        ASSERT_EQ(dialogs().size(), 1u);
        EXPECT_FALSE(dialog->isSending());
        EXPECT_FALSE(shows("Wait a Moment..."));
        EXPECT_NE(button("Send"), nullptr);
        EXPECT_EQ(dialog->titleInput()->text(), "Truce");
        EXPECT_EQ(dialog->bodyInput()->text(), "At dawn.");
        EXPECT_EQ(shows(attempt.notice), *attempt.notice != '\0');
        if (auto* box = director().runningScene()->findChildByTag(MiniDialogLayer::kNoticeTag))
            box->removeFromParent();
    }

    sent.clear();
    tap(button("Send"));
    EXPECT_EQ(lastPath(), "messages/create/8/9/Truce/At%20dawn.");
    pending.back()("{}");
    frame();
    EXPECT_TRUE(dialogs().empty());
}

// A letter without a title is refused before it is sent, in the server's
// words, and the dialog keeps what was typed.
TEST_F(MessagesTest, ALetterWithoutATitleIsRefusedBeforeSending) {
    SendMessageDialog* dialog = openDialog(9, false);
    type(dialog->bodyInput(), "No title here.");
    sent.clear();
    tap(button("Send"));
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(shows("A title is needed."));
    EXPECT_FALSE(dialog->isSending());
    EXPECT_NE(button("Send"), nullptr);
    EXPECT_EQ(dialog->bodyInput()->text(), "No title here.");
}

// On the full-screen scenes the back key ends the game; over the letter the
// dialog takes the first press for itself.
TEST_F(MessagesTest, TheBackKeyEndsTheGameFromEitherSceneButFirstClosesTheDialog) {
    letters({{.id = 2, .sender = 9, .receiver = 8}});
    const int scenes[] = {GameManager::kMessageList, GameManager::kMessage};
    for (int scene : scenes) {
        SCOPED_TRACE(scene);
        // Clears the ended state that the previous pass left, without which the check after Enter
        // would fail.
        director().reset();
        game().setItemId(2);
        show(scene);
        // Another key must leave the game running; otherwise the next check would prove nothing
        // about the back key.
        press(KeyCode::Enter);
        EXPECT_FALSE(director().hasEnded());
        press(KeyCode::Back);
        EXPECT_TRUE(director().hasEnded());
    }

    director().reset();
    MessageScene* letter = openLetter(2);
    tap(item("btn_reply.png"));
    ASSERT_EQ(childrenOf<SendMessageDialog>(*letter).size(), 1u);
    press(KeyCode::Back);
    EXPECT_TRUE(childrenOf<SendMessageDialog>(*letter).empty());
    // One press does one thing: closing the dialog must not pass the key on to the letter below.
    EXPECT_FALSE(director().hasEnded());
    press(KeyCode::Back);
    EXPECT_TRUE(director().hasEnded());
}

}  // namespace
