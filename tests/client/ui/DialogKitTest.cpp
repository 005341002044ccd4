#include "ui/DialogKit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/ui/UiFixture.h"
#include "util/GameUtilities.h"

namespace {

using engine::Vec2;
using testing_support::UiTest;

using DialogKitTest = UiTest;

// The 520 x 600 frame centred on the 768 x 1024 screen: x 124..644, y
// 212..812, its border inside; the rows of a dialog count down from y0.
TEST_F(DialogKitTest, TheFrameIsCentredAndCountsItsRowsFromTheTop) {
    ui::DialogFrame frame = ui::DialogFrame::visible();
    EXPECT_EQ(frame.W, 768);
    EXPECT_EQ(frame.H, 1024);
    EXPECT_EQ(frame.L, 124);
    EXPECT_EQ(frame.T, 812);
    EXPECT_EQ(frame.y0(85), 727);
    EXPECT_EQ(frame.y0(85.5f), 726);  // truncated to a whole number
    struct Case {
        Vec2 point;
        bool inside;
    };
    const Case cases[] = {
        {Vec2(124, 212), true},  {Vec2(644, 812), true},  {Vec2(384, 512), true},
        {Vec2(123, 500), false}, {Vec2(645, 500), false}, {Vec2(384, 812.5f), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.point.x) + "," + std::to_string(c.point.y));
        EXPECT_EQ(frame.contains(c.point), c.inside);
    }
    EXPECT_EQ(ui::actionPosition(ui::ActionSide::Right), Vec2(544, 260));
    EXPECT_EQ(ui::actionPosition(ui::ActionSide::Left), Vec2(224, 260));
}

// Each cost beside its icon, dark while the stock covers it and red where it
// falls short (also by one); the time beside the clock.
TEST_F(DialogKitTest, CostsShowTheirShortfallAndTheTimeItsClock) {
    engine::Node& dialog = *scene;
    ui::CostRow row;
    row.firstIcon = Vec2(154, 510);
    auto figures = ui::addCostRow(dialog, {100, 250, 0, 41}, {100, 249, 0, 40}, row);
    const std::vector<std::string> texts = {"100", "250", "0", "41"};
    const std::vector<bool> fallsShort = {false, true, false, true};
    for (size_t i = 0; i < figures.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(figures[i], nullptr);
        EXPECT_EQ(figures[i]->text(), texts[i]);
        EXPECT_EQ(figures[i]->textColor(), fallsShort[i] ? ui::kShortfallRed : ui::kDarkBrown);
        EXPECT_EQ(figures[i]->position(), Vec2(154 + 120 * static_cast<float>(i) + 40, 512));
    }
    EXPECT_EQ(labelsShowing(dialog, "41").size(), 1u);

    engine::Label* time = ui::addTimeRow(dialog, 210, Vec2(324, 470));
    EXPECT_EQ(time->text(), "0:03:30");
    EXPECT_EQ(time->position(), Vec2(364, 472));
    EXPECT_FALSE(ui::affords({100, 250, 0, 41}, {100, 249, 0, 40}));
    EXPECT_TRUE(ui::affords({100, 249, 0, 40}, {100, 249, 0, 40}));
}

// The costs of the highest levels run to seven digits and more (the rules
// saturate at the int's most): each is set smaller to end before the next
// icon, never cut.
TEST_F(DialogKitTest, CostsOfManyDigitsKeepClearOfTheNextIcon) {
    engine::Node& dialog = *scene;
    ui::CostRow row;
    row.firstIcon = Vec2(154, 510);
    auto figures = ui::addCostRow(dialog, {1200000, 370244, 2147483647, 41}, {0, 0, 0, 0}, row);
    std::vector<engine::Sprite*> icons;
    for (const char* frame : ui::kResourceIcons) icons.push_back(spriteOf(dialog, frame));
    for (size_t i = 0; i < figures.size(); ++i) {
        SCOPED_TRACE(figures[i]->text());
        ASSERT_NE(icons[i], nullptr);
        EXPECT_EQ(figures[i]->shownText(), figures[i]->text());
        const engine::Rect box = figures[i]->worldBoundingBox();
        EXPECT_GE(box.minX(), icons[i]->worldBoundingBox().maxX());
        const float next = i + 1 < icons.size() ? icons[i + 1]->worldBoundingBox().minX() : 154 + 4 * 120;
        EXPECT_LE(box.maxX(), next);
    }
    EXPECT_EQ(figures[3]->scaleX(), 1) << "a short cost keeps its size";
}

// A dialog that opens the next one puts it in its own place and goes; one
// that has no parent (closed already) adds nothing anywhere.
TEST_F(DialogKitTest, ReplaceDialogPutsTheNextOneInThePlaceOfTheCurrent) {
    engine::Node* current = scene->addChild(engine::Node::create(), 10);
    auto next = engine::Node::create();
    engine::Node* nextRaw = next.get();
    ui::replaceDialog(*current, std::move(next));
    EXPECT_EQ(current->parent(), nullptr);
    ASSERT_EQ(nextRaw->parent(), scene);
    EXPECT_EQ(nextRaw->localZOrder(), ui::kDialogZ);

    size_t before = scene->childCount();
    auto orphan = engine::Node::create();
    ui::replaceDialog(*orphan, engine::Node::create());
    EXPECT_EQ(scene->childCount(), before);
}

}  // namespace
