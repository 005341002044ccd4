// Text in the scripts players write their names in: every letter is drawn
// from a font that has it (none as the empty box), and right-to-left text
// reads right to left. The system's fonts come from the set-up's Noto
// packages.

#include "engine/TextLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HeadlessFixture.h"
#include "engine/Label.h"
#include "engine/Scene.h"

namespace {

using engine::Label;
using engine::TextLayout;
using testing_support::kSans;

class TextLayoutTest : public testing_support::HeadlessTest {};

// Each row: a name as players write them, once alone and once between
// Latin letters (the common mix in a village's name).
TEST_F(TextLayoutTest, EveryScriptIsDrawnWithoutAnEmptyBox) {
    struct Script {
        const char* name;
        std::string text;
    };
    const Script scripts[] = {
        {"Chinese", "\xe9\xbe\x8d\xe4\xb9\x8b\xe5\x9f\x8e"},
        {"Japanese", "\xe3\x81\xb2\xe3\x82\x89\xe3\x81\x8c\xe3\x81\xaa\xe3\x82\xab\xe3\x82\xbf"},
        {"Korean", "\xed\x95\x9c\xea\xb5\xad\xec\x96\xb4"},
        {"Arabic", "\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7"},
        {"Hebrew", "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d"},
        {"Cyrillic", "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82"},
        {"Greek", "\xce\x93\xce\xb5\xce\xb9\xce\xac"},
        {"emoji", "\xf0\x9f\x8f\xb0\xe2\x9a\x94\xef\xb8\x8f"},
        {"Thai", "\xe0\xb8\xaa\xe0\xb8\xa7\xe0\xb8\xb1\xe0\xb8\xaa\xe0\xb8\x94\xe0\xb8\xb5"},
        {"Devanagari", "\xe0\xa4\xa8\xe0\xa4\xae\xe0\xa4\xb8\xe0\xa5\x8d\xe0\xa4\xa4\xe0\xa5\x87"},
    };
    for (const Script& script : scripts) {
        for (const std::string& text : {script.text, "Oak " + script.text + " Hall"}) {
            SCOPED_TRACE(std::string(script.name) + ": " + text);
            auto label = Label::create(text, kSans, 24);
            label->enableOutline(engine::Color(0, 0, 0), 2);
            EXPECT_EQ(label->missingGlyphs(), 0);
            EXPECT_GT(label->contentSize().width, 10);
            EXPECT_GT(TextLayout::width(kSans, 24, text), 0);
        }
    }
    // What no font has still counts as missing: the check can fail.
    EXPECT_EQ(Label::create("\xf3\xb0\x80\x80", kSans, 24)->missingGlyphs(), 1);
}

// The runs of a line in the order they are drawn: a Latin line keeps its
// Hebrew word where it was written, a Hebrew line puts its first word at the
// right end.
TEST_F(TextLayoutTest, RightToLeftTextReadsRightToLeft) {
    const std::string hebrew = "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d";
    struct Case {
        const char* note;
        std::string line;
        std::vector<std::string> drawn;  // the runs' texts, left to right
        std::vector<bool> rightToLeft;
    };
    const Case cases[] = {
        {"Latin alone: one run", "Oak Hall", {"Oak Hall"}, {false}},
        {"a Latin line with a Hebrew word", "Oak " + hebrew, {"Oak ", hebrew}, {false, true}},
        {"a Hebrew line with a Latin word", hebrew + " Oak", {"Oak", hebrew + " "}, {false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        std::vector<engine::TextRun> runs = TextLayout::runs(kSans, 24, c.line);
        std::vector<std::string> drawn;
        std::vector<bool> rightToLeft;
        for (const engine::TextRun& run : runs) {
            drawn.push_back(run.text);
            rightToLeft.push_back(run.rightToLeft);
        }
        EXPECT_EQ(drawn, c.drawn);
        EXPECT_EQ(rightToLeft, c.rightToLeft);
    }
}

// A long line of a script without spaces wraps between its characters, a
// Latin one between words, and no line is wider than the wrap width.
TEST_F(TextLayoutTest, LinesWrapInsideTheirWidth) {
    const std::string chinese = "\xe9\xbe\x8d\xe4\xb9\x8b\xe5\x9f\x8e";
    std::string longChinese;
    for (int i = 0; i < 12; ++i) longChinese += chinese;
    for (const std::string& text : {longChinese, "Oak " + chinese + " and the long road to the western hall"}) {
        SCOPED_TRACE(text);
        std::vector<std::string> lines = TextLayout::breakLines(kSans, 24, text, 200);
        EXPECT_GT(lines.size(), 1u);
        std::string joined;
        for (const std::string& line : lines) {
            EXPECT_LE(TextLayout::width(kSans, 24, line), 200) << line;
            joined += line;
        }
        EXPECT_GE(joined.size() + lines.size(), text.size()) << "nothing but the spaces at the breaks is lost";
    }
}

}  // namespace
