/*
 * Fills table cells through their setters, renders them and reads the nodes back: pictures,
 * places, colours and the text actually drawn. The setters hold what the row will say and render()
 * turns it into a node, so a cell can be changed and rendered again. Labels are looked up by their
 * full text, while shownText gives what is left after cutting, and the tests on long texts compare
 * the two. The last tests turn cells into menu buttons and stack them in scrolling tables, where a
 * row's place follows from its index and the view's height.
 */
#include "ui/Look.h"
#include "ui/TableCell.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/ui/UiFixture.h"
#include "engine/ScrollView.h"
#include "util/GameUtilities.h"

namespace {

using engine::Color;
using engine::Size;
using engine::Vec2;
using testing_support::UiTest;

// These are values of their own, apart from ui::kDarkBrown, so a change to the ui colours does not
// carry over to the checks that use them.
const Color kCream(254, 241, 197, 255);
const Color kDarkBrown(46, 21, 7, 250);

class TableCellTest : public UiTest {};

TEST_F(TableCellTest, AnEmptyCellIsOnlyItsBackground) {
    struct Case {
        Size size;
        int style;
        const char* background;  // "" for none
    };
    // The size picks the family of pictures and the style's parity picks the member: odd styles
    // take number 1, even ones, 0 included, number 2. Style -1 counts as odd, which a test for a
    // remainder of 1 would miss, because -1 % 2 is -1 in C++. A size that belongs to no family
    // gets no picture.
    const Case cases[] = {
        {{518, 62}, 1, "sback1.png"},
        {{518, 62}, 2, "sback2.png"},
        {{518, 94}, 3, "back1.png"},
        {{518, 94}, 0, "back2.png"},
        {{768, 64}, 1, "wback1.png"},
        {{768, 64}, 4, "wback2.png"},
        {{768, 94}, 1, "wback1b.png"},
        {{768, 94}, 2, "wback2b.png"},
        {{518, 62}, -1, "sback1.png"},
        {{518, 30}, 1, ""},
        {{518, 30}, 2, ""},
        {{300, 40}, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size.width) + " x " + std::to_string(c.size.height) + " style " +
                     std::to_string(c.style));
        auto row = TableCell::create(c.size, c.style)->render();
        EXPECT_EQ(row->contentSize(), c.size);
        // Such a row must have no child at all, so there is no sprite to look at and the remaining
        // checks are skipped.
        if (*c.background == '\0') {
            EXPECT_EQ(row->childCount(), 0u);
            continue;
        }
        ASSERT_EQ(row->childCount(), 1u);
        auto* background = dynamic_cast<engine::Sprite*>(row->children().front().get());
        ASSERT_NE(background, nullptr);
        EXPECT_EQ(background->pictureName(), c.background);
        EXPECT_EQ(background->anchor(), Vec2(0, 0));
        // The picture starts one unit in from the row's left edge, at order 0, below the texts at
        // order 1.
        EXPECT_EQ(background->position(), Vec2(1, 0));
        EXPECT_EQ(background->localZOrder(), 0);
    }
}

TEST_F(TableCellTest, TextsTakeTheirPlacesAndTheStyleColour) {
    auto cell = TableCell::create(Size(518, 94), 1);
    cell->setIcon("wood.png");
    cell->setTitle("Timber Stand");
    // The detail colour applies to both details.
    cell->setDetail("Level 3", Color(200, 0, 0));
    cell->setContent("Produces wood");
    cell->setContent3("120");
    cell->setTitle2("0:04:10");
    cell->setDetail2("next level");
    cell->setInfo("+35");
    auto row = cell->render();

    struct Want {
        const char* text;
        Vec2 anchor;
        Vec2 position;
        Color color;
        float size;
    };
    // The places follow from the 518 x 94 size with a margin of 10: top texts hang from 94 - 10 =
    // 84, bottom ones stand on 10, middle ones are centred on 47, and right-hand ones end at 518 -
    // 10 = 508. The left texts start at 104, which is the height 94 plus 10 and clears the icon
    // centred at 47. "next level" is given no colour of its own and takes the one passed to
    // setDetail.
    const Want wants[] = {
        {"Timber Stand", {0, 1}, {104, 84}, kDarkBrown, 26},
        {"Level 3", {0, 0}, {104, 10}, Color(200, 0, 0), 22},
        {"Produces wood", {0, 0.5f}, {104, 47}, kDarkBrown, 26},
        {"120", {0, 0.5f}, {400, 47}, kDarkBrown, 26},
        {"0:04:10", {1, 1}, {508, 84}, kDarkBrown, 26},
        {"next level", {1, 0}, {508, 10}, Color(200, 0, 0), 22},
        {"+35", {1, 0.5f}, {508, 47}, kDarkBrown, 26},
    };
    for (const Want& w : wants) {
        engine::Label* label = labelShowing(*row, w.text);
        ASSERT_NE(label, nullptr) << w.text;
        EXPECT_EQ(label->anchor(), w.anchor) << w.text;
        EXPECT_EQ(label->position(), w.position) << w.text;
        EXPECT_EQ(label->textColor(), w.color) << w.text;
        EXPECT_EQ(label->fontSize(), w.size) << w.text;
        EXPECT_EQ(label->fontFile(), "fonts/bookletter.ttf") << w.text;
        EXPECT_EQ(label->localZOrder(), 1) << w.text;
    }
    engine::Sprite* icon = spriteOf(*row, "wood.png");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->position(), Vec2(47, 47));

    // A dark row writes in cream, its own colour for the details included.
    auto even = TableCell::create(Size(518, 62), 2);
    even->setTitle("Quarry");
    even->setDetail("Level 1");
    auto evenRow = even->render();
    EXPECT_EQ(labelShowing(*evenRow, "Quarry")->textColor(), kCream);
    EXPECT_EQ(labelShowing(*evenRow, "Level 1")->textColor(), kCream);
}

// Texts of players' lengths keep to their own room: no two texts of a line
// overlap and none runs past the right end's button, whatever the lengths.
TEST_F(TableCellTest, LongTextsAreCutBeforeTheyRunIntoTheirNeighbours) {
    // Fifty wide letters are more than any of these places can hold, so each text set to it has to
    // be cut.
    const std::string wide(50, 'W');
    auto cell = TableCell::create(Size(518, 94), 1);
    cell->setTitle(wide);
    cell->setDetail(wide);
    cell->setContent(wide);
    cell->setContent2(wide);
    cell->setTitle2("71:59:55");
    cell->setDetail2(wide);
    cell->setInfo(wide);
    cell->setDisclosureCallback([](engine::Node*) {}, 4);
    auto row = cell->render();

    std::vector<engine::Label*> labels;
    for (const auto& child : row->children()) {
        if (auto* label = dynamic_cast<engine::Label*>(child.get())) labels.push_back(label);
    }
    // Title, detail, content, content2, title2, detail2 and info make seven. With a label missing,
    // the loops below would pass without having compared it.
    ASSERT_EQ(labels.size(), 7u);
    // The button is centred in the last 94 units, at 518 - 47 = 471, and 32 to the left of that
    // gives 439.
    const float buttonLeft = 518 - 94 + 47 - 32;  // the disclosure button's left edge, with room
    for (engine::Label* label : labels) {
        SCOPED_TRACE(label->shownText());
        engine::Rect box = label->boundingBox();
        EXPECT_GE(box.minX(), 0);
        EXPECT_LE(box.maxX(), buttonLeft);
        for (engine::Label* other : labels) {
            if (other == label) continue;
            // Overlap is judged on the boxes as drawn, after cutting, not on the width the full
            // text would need.
            engine::Rect theirs = other->boundingBox();
            // The row's lines: top (title), middle (content, columns, info),
            // bottom (detail), each with its anchor.
            bool sameLine = label->anchor().y == other->anchor().y;
            // Boxes that just touch count as apart, since both comparisons allow equality.
            bool apart = box.maxX() <= theirs.minX() || theirs.maxX() <= box.minX();
            EXPECT_TRUE(!sameLine || apart) << "over " << other->shownText();
        }
    }
    EXPECT_NE(labelShowing(*row, wide), nullptr) << "the text stays whole for who reads it";
    EXPECT_NE(labelShowing(*row, "71:59:55"), nullptr);
}

// An info as tall as the row (the lists' dates on two lines) or near the
// top and bottom lines (a countdown) is a neighbour of the title and the
// detail too: where their boxes share some height, they end before it.
TEST_F(TableCellTest, TitleAndDetailEndBeforeAnInfoThatSharesTheirHeight) {
    struct Case {
        const char* note;
        Size size;
        const char* icon;
        const char* info;
        bool disclosure;
    };
    // The three sizes put the info in different relations to the title and detail lines: two lines
    // of text in a row 64 high, one long line in a tall row, and one line in a row of 62. The
    // middle case has no button, so its info reaches further right.
    const Case cases[] = {
        {"the Outbox: a letter's date on two lines", {768, 64}, "mailn.png", "2027-01-04\n04:18:51", true},
        {"the army overview: a march's countdown", {518, 94}, "m_atckred_b.png", "998:59:55", false},
        {"a short row with a count", {518, 62}, "", "100000", true},
    };
    const std::string wide(50, 'W');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        auto cell = TableCell::create(c.size, 1);
        if (*c.icon) cell->setIcon(c.icon);
        cell->setTitle(wide);
        cell->setDetail("To: " + wide);
        cell->setInfo(c.info);
        if (c.disclosure) cell->setDisclosureCallback([](engine::Node*) {}, 4);
        auto row = cell->render();
        engine::Label* info = labelShowing(*row, c.info);
        ASSERT_NE(info, nullptr);
        // The info has precedence: it is drawn whole, and the title and detail give way to it.
        EXPECT_EQ(info->shownText(), c.info);
        const engine::Rect theirs = info->boundingBox();
        for (const std::string& text : {wide, "To: " + wide}) {
            SCOPED_TRACE(text);
            engine::Label* label = labelShowing(*row, text);
            ASSERT_NE(label, nullptr);
            const engine::Rect box = label->boundingBox();
            EXPECT_GE(box.minY(), 0);
            EXPECT_LE(box.maxY(), c.size.height);
            // Two vertical spans share height when each begins below the other's top. Both
            // comparisons are strict, so spans that only touch share none and the text may then
            // run past the info's left edge.
            bool shareHeight = box.minY() < theirs.maxY() && theirs.minY() < box.maxY();
            EXPECT_TRUE(!shareHeight || box.maxX() <= theirs.minX()) << "runs under " << info->shownText();
            EXPECT_NE(label->shownText(), text) << "cut, not drawn whole";
        }
    }
}

// A figure cut after a few digits reads as another figure: counts, points
// and countdowns are set smaller to fit their room, and only names are cut.
TEST_F(TableCellTest, FiguresAreSetSmallerToFitWhereNamesAreCut) {
    const std::string name(25, 'W');
    const std::string most = "2147483647";  // the most an int holds: the server saturates there
    auto cell = TableCell::create(Size(768, 64), 1);
    cell->setContent(name);
    cell->setContent2(most);
    cell->setContent3("19753086");
    cell->setContent4("-386746");
    cell->setContent5(most);
    cell->setDisclosureCallback([](engine::Node*) {}, 4);
    auto row = cell->render();

    struct Column {
        const char* note;
        std::string text;
        float start;
        float end;  // where the next column starts, or the button
    };
    // Each column may use the room up to the next one's start. The last ends at 768 - 64 - 10 =
    // 694, ten short of the square that the row's height of 64 reserves for the button.
    const Column columns[] = {
        {"population, the int's most", most, 300, 400},
        {"an alliance's attack, eight digits", "19753086", 400, 500},
        {"a negative figure", "-386746", 500, 600},
        {"the last column, up to the button", most, 600, 768 - 64 - 10},
    };
    for (const Column& column : columns) {
        SCOPED_TRACE(column.note);
        engine::Label* label = nullptr;
        // The largest figure stands in two columns, so the text alone does not identify a label;
        // its starting x does. If none starts there, label stays null and the assertion below
        // reports it.
        for (engine::Label* found : labelsShowing(*row, column.text)) {
            if (found->position().x == column.start) label = found;
        }
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->shownText(), column.text) << "the whole figure";
        const engine::Rect box = label->boundingBox();
        EXPECT_GE(box.minX(), column.start);
        // Strictly less, so that a figure never touches the one in the next column.
        EXPECT_LT(box.maxX(), column.end);
    }
    engine::Label* label = labelShowing(*row, name);
    ASSERT_NE(label, nullptr);
    EXPECT_NE(label->shownText(), name) << "a name is cut";
    // Names and figures shrink in different ways: a name loses letters at full scale, whereas a
    // figure keeps its digits.
    EXPECT_EQ(label->scaleX(), 1) << "and keeps its size";
}

// Texts laid on a row background by hand read as the cells' own do.
TEST_F(TableCellTest, TheDarkRowBackgroundsTakeCreamText) {
    // Goes through the picture's name and back: the colour worked out from the name must agree
    // with the colour of the style that chose it, at all four row sizes.
    for (int style : {1, 2}) {
        for (Size size : {Size(518, 62), Size(518, 94), Size(768, 64), Size(768, 94)}) {
            std::string frame = TableCell::backgroundFrame(size, style);
            EXPECT_EQ(TableCell::isDarkRow(frame), style == 2) << frame;
            EXPECT_EQ(TableCell::textColorOn(frame), TableCell::styleColor(style)) << frame;
        }
    }
    // A picture that is not a row background counts as light and gets the dark text.
    EXPECT_EQ(TableCell::textColorOn("RectangleButton.png"), ui::kDarkBrown);
}

TEST_F(TableCellTest, InfoWithoutATagClearsTheTag) {
    // The second setInfo passes no tag, so the 31 from the first must not linger in the cell and
    // mark the new text.
    auto cell = TableCell::create(Size(518, 62), 1);
    cell->setInfo("12", 31);
    // The rendered row is a temporary that lasts until the end of this expression, so its label
    // can be read here but not kept for later.
    EXPECT_EQ(labelShowing(*cell->render(), "12")->tag(), 31);
    cell->setInfo("13");
    EXPECT_EQ(labelShowing(*cell->render(), "13")->tag(), engine::kNoTag);
}

TEST_F(TableCellTest, MarkAndDisclosureShareTheRightEnd) {
    engine::Node* sender = nullptr;
    auto cell = TableCell::create(Size(518, 62), 1);
    cell->setMark("gold.png");
    cell->setDisclosureCallback([&sender](engine::Node* item) { sender = item; }, 44);
    cell->setInfo("Open");
    cell->setTitle2("Top");
    // Put at (100, 200) rather than the origin, so the world positions below differ from those
    // within the row.
    engine::Node* row = scene->addChild(cell->render());
    row->setPosition(100, 200);

    engine::Sprite* mark = spriteOf(*row, "gold.png");
    engine::Sprite* button = spriteOf(*row, "btn.png");
    ASSERT_NE(mark, nullptr);
    ASSERT_NE(button, nullptr);
    // The right end is a square as wide as the row is high. Its centre lies 62 / 2 = 31 in from
    // the edge, at 100 + 518 - 31 = 587, and the mark and the button share it.
    EXPECT_EQ(mark->worldBoundingBox().midX(), 100 + 518 - 31);
    EXPECT_EQ(button->worldBoundingBox().midX(), 100 + 518 - 31);
    EXPECT_EQ(button->worldBoundingBox().midY(), 200 + 31);
    // The right-hand texts keep h + 10 free beside the margin.
    EXPECT_EQ(labelShowing(*row, "Open")->position().x, 518 - 10 - 72);
    // The 72 is the height 62 plus 10, so with a button the right-hand texts end at 518 - 10 - 72
    // = 436.
    EXPECT_EQ(labelShowing(*row, "Top")->position().x, 518 - 10 - 72);

    tap(Vec2(100 + 518 - 31, 200 + 31));
    ASSERT_NE(sender, nullptr);
    // The callback receives the pressed item itself, which carries the tag given with the
    // callback, so one handler can tell rows apart.
    EXPECT_EQ(sender->tag(), 44);

    // A mark alone keeps h free.
    auto marked = TableCell::create(Size(518, 62), 1);
    marked->setMark("gold.png");
    marked->setInfo("Open");
    // Without a button the extra 10 is not kept free, and the text ends at 446 instead of 436.
    EXPECT_EQ(labelShowing(*marked->render(), "Open")->position().x, 518 - 10 - 62);
}

TEST_F(TableCellTest, ButtonCellsLookLikeRows) {
    int pressed = 0;
    auto odd = TableCell::buttonCell(
        "Alliances", [&pressed](engine::Node*) { ++pressed; }, Vec2(384, 500), 1);
    auto even = TableCell::buttonCell("Players", {}, Vec2(384, 600), 2);
    EXPECT_EQ(dynamic_cast<engine::Sprite*>(odd->normalImage())->pictureName(), "sback2.png");
    EXPECT_EQ(dynamic_cast<engine::Sprite*>(odd->selectedImage())->pictureName(), "sback1.png");
    EXPECT_EQ(dynamic_cast<engine::Sprite*>(even->normalImage())->pictureName(), "sback1.png");
    EXPECT_EQ(dynamic_cast<engine::Sprite*>(even->selectedImage())->pictureName(), "sback2.png");
    EXPECT_EQ(labelShowing(*odd, "Alliances")->textColor(), kDarkBrown);
    // The text is centred: (259, 31) is half of 518 x 62.
    EXPECT_EQ(labelShowing(*odd, "Alliances")->position(), Vec2(259, 31));
    EXPECT_EQ(labelShowing(*even, "Players")->textColor(), kCream);

    // Done last because the move gives the button to the menu and leaves odd empty. The menu's
    // origin is put at (0, 0) so that the item stays at (384, 500), where the tap goes.
    scene->addChild(engine::Menu::create(std::move(odd)))->setPosition(0, 0);
    tap(Vec2(384, 500));
    EXPECT_EQ(pressed, 1);
}

// The index serves as the style, so the backgrounds alternate from an even row 0, and it is also
// written in the title, by which a test can find a given row.
std::vector<std::unique_ptr<engine::Node>> rows(int count) {
    std::vector<std::unique_ptr<engine::Node>> list;
    for (int i = 0; i < count; ++i) {
        auto cell = TableCell::create(Size(518, 62), i);
        cell->setTitle("Row " + std::to_string(i));
        list.push_back(cell->render());
    }
    return list;
}

TEST_F(TableCellTest, TablesStackUpwardsAndShowTheTopFirst) {
    struct Case {
        int rows;
        float offsetY;  // view height - total height
    };
    // A 300-high view: three rows leave 114 free below them, ten overflow.
    const Case cases[] = {{3, 300 - 186}, {10, 300 - 620}, {0, 300}};
    // The offset is the view's height less the rows' total: three rows give 300 - 186 = 114, ten
    // give 300 - 620 = -320, and none gives the full 300. Offset plus total is 300 in each case,
    // which keeps the top of the stack at the top of the view whether the rows fit or overflow.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + " rows");
        engine::ScrollView* table =
            scene->addChild(GameUtilities::createTable(rows(c.rows), Size(518, 300), Vec2(125, 250)));
        EXPECT_EQ(table->position(), Vec2(125, 250));
        EXPECT_EQ(table->anchor(), Vec2(0, 0));
        EXPECT_EQ(table->viewSize(), Size(518, 300));
        EXPECT_EQ(table->direction(), engine::ScrollView::Direction::Vertical);
        EXPECT_EQ(table->contentOffset(), Vec2(0, c.offsetY));
        EXPECT_EQ(table->container()->contentSize(), Size(518, 62.f * c.rows));
        for (int i = 0; i < c.rows; ++i) {
            // Children keep the order of the list, so row i starts at 62 * i: the first row is the
            // lowest and the last the highest.
            engine::Node* row = table->container()->children()[i].get();
            EXPECT_EQ(row->position(), Vec2(0, 62.f * i));
            EXPECT_EQ(row->anchor(), Vec2(0, 0));
        }
        // An empty table has no top row, and the lookup for "Row -1" would find no label to take
        // the parent of.
        if (c.rows > 0) {
            // The last row of the list touches the top of the view.
            engine::Label* top = labelShowing(*table, "Row " + std::to_string(c.rows - 1));
            engine::Node* topRow = top->parent();
            // The view starts at 250 and is 300 high, so its top is at 550 in the scene.
            EXPECT_EQ(topRow->worldBoundingBox().maxY(), 250 + 300);
        }
        // Takes this case's table away, so that the next one is measured in a scene of its own.
        scene->removeAllChildren();
    }

    std::vector<std::unique_ptr<engine::Node>> gappy = rows(2);
    // A null entry between two rows is skipped and leaves no gap: the content is two rows high,
    // 124, and the offset is 300 - 124 = 176.
    gappy.insert(gappy.begin() + 1, nullptr);
    auto table = GameUtilities::createTable(std::move(gappy), Size(518, 300), Vec2(0, 0));
    EXPECT_EQ(table->container()->childCount(), 2u);
    EXPECT_EQ(table->contentOffset(), Vec2(0, 300 - 124));
}

}  // namespace
