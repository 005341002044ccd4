// Labels: their size follows the rendered text (lines, wrapping, outline,
// fixed dimensions), the text is rendered again only when its shape can
// change, and missing fonts or accented text neither crash nor garble.

#include <gtest/gtest.h>

#include <functional>

#include "HeadlessFixture.h"
#include "engine/Label.h"
#include "engine/Scene.h"

namespace {

using engine::Color;
using engine::Label;
using engine::Size;
using engine::TextAlign;
using testing_support::kSans;
using testing_support::sameColor;

// Differs from the white, red and green used below by far more than the tolerances of the scans,
// so text and background cannot be confused.
const Color kBackground(40, 60, 80);

// Adds label making and pixel scans to the headless fixture. The scans read what was drawn last,
// so a test must call drawFrame() before it scans.
class LabelTest : public testing_support::HeadlessTest {
  protected:
    // The default Size leaves both dimensions free, so the label takes the size of its text. Such
    // a label needs no scene: size and render count can be read without drawing. The cache cases
    // below count on the 24 here, because "SameFont" sets that size again.
    static std::unique_ptr<Label> make(const std::string& text, Size dimensions = {},
                                       TextAlign align = TextAlign::Left) {
        return Label::create(text, kSans, 24, dimensions, align);
    }

    // Whether any pixel of the design rectangle differs from the background.
    bool anyInk(float x0, float y0, float x1, float y1) {
        // A step of 1.5 design units is 1.125 output pixels, so the scan skips about one pixel in
        // nine along each axis. It finds letters, but could miss a mark a single pixel wide.
        for (float y = y0; y < y1; y += 1.5f) {
            for (float x = x0; x < x1; x += 1.5f) {
                if (!sameColor(pixelAt(x, y), kBackground, 20)) return true;
            }
        }
        return false;
    }

    // Whether any pixel of the design rectangle shows the colour.
    bool anyOf(Color color, const engine::Rect& box) {
        for (float y = box.minY(); y < box.maxY(); y += 1.5f) {
            for (float x = box.minX(); x < box.maxX(); x += 1.5f) {
                // A wide tolerance, since the smoothed edge of a thin stroke may hold few pixels
                // of the pure colour.
                if (sameColor(pixelAt(x, y), color, 40)) return true;
            }
        }
        return false;
    }
};

TEST_F(LabelTest, ContentSizeIsTheRenderedTextsSize) {
    auto shortText = make("Hi");
    auto longText = make("Hello, world");
    ASSERT_GT(shortText->contentSize().width, 0);
    // Twelve characters against two; a factor of 3 leaves room for letters of different widths.
    EXPECT_GT(longText->contentSize().width, 3 * shortText->contentSize().width);
    // "Hi" has nothing below the baseline and the comma does, yet the heights agree: a line's
    // height comes from the font and not from its letters.
    EXPECT_EQ(longText->contentSize().height, shortText->contentSize().height);
    // About one line of a 24 point font.
    EXPECT_GE(shortText->contentSize().height, 24);
    EXPECT_LE(shortText->contentSize().height, 36);

    Size before = shortText->contentSize();
    shortText->setText("Hi there, everyone");
    EXPECT_GT(shortText->contentSize().width, before.width);
    shortText->setFont(kSans, 48);
    // Twice the font size should give about twice the height; 1.7 allows for rounding.
    EXPECT_GT(shortText->contentSize().height, 1.7f * before.height);
}

TEST_F(LabelTest, LineBreaksAndWrappingMakeMoreLines) {
    float line = make("bottom")->contentSize().height;
    float bottomWidth = make("bottom")->contentSize().width;

    auto twoLines = make("top\nbottom");
    // Line spacing need not equal the height of a single line exactly, hence the tolerance of 2.
    EXPECT_NEAR(twoLines->contentSize().height, 2 * line, 2);
    // The widest line decides the width, here "bottom" and not "top".
    EXPECT_NEAR(twoLines->contentSize().width, bottomWidth, 1);

    // Wrapped text keeps the wrap width and gains lines; short text in the
    // same width stays on one line.
    auto wrapped = make("one two three four five six", Size(120, 0));
    // With a width given, the label is exactly that wide even where its lines end earlier; a
    // height of 0 lets the lines decide the height.
    EXPECT_EQ(wrapped->contentSize().width, 120);
    EXPECT_GE(wrapped->contentSize().height, 2 * line);
    auto fits = make("Hi", Size(120, 0));
    EXPECT_EQ(fits->contentSize(), Size(120, line));

    // A height fixes the height whatever the text.
    auto fixed = make("one two three four five six", Size(200, 40));
    EXPECT_EQ(fixed->contentSize(), Size(200, 40));
    fixed->setText("x");
    EXPECT_EQ(fixed->contentSize(), Size(200, 40));
}

TEST_F(LabelTest, OutlineGrowsTheLabelByTwiceItsWidth) {
    auto plain = make("Outlined");
    auto outlined = make("Outlined");
    outlined->enableOutline(Color(0, 0, 0), 3);
    // An outline of 3 adds 3 on each side, so 6 in each direction.
    EXPECT_NEAR(outlined->contentSize().width, plain->contentSize().width + 6, 1);
    EXPECT_NEAR(outlined->contentSize().height, plain->contentSize().height + 6, 2);
    outlined->enableOutline(Color(0, 0, 0), 0);
    EXPECT_EQ(outlined->contentSize(), plain->contentSize());
}

TEST_F(LabelTest, CreatingRendersOnce) {
    EXPECT_EQ(make("Once")->renderCount(), 1);
    // Empty text has nothing to render, so the count stays at 0.
    EXPECT_EQ(make("")->renderCount(), 0);
}

// One case for LabelCacheTest. Whether it counts as a change depends on the label prepared there:
// "Cached text" at size 24, wrapped at 300, with a black outline of 2.
struct Change {
    // Also serves as the test's name, so it must be unique and made of letters and digits.
    const char* what;
    std::function<void(Label&)> apply;
    bool rerenders;
};

// GoogleTest finds this through the argument's namespace and uses it in messages; otherwise it
// would print the struct's raw bytes.
void PrintTo(const Change& change, std::ostream* out) { *out << change.what; }

class LabelCacheTest : public LabelTest, public ::testing::WithParamInterface<Change> {};

TEST_P(LabelCacheTest, RendersAgainOnlyWhenTheShapeCanChange) {
    auto label = make("Cached text", Size(300, 0));
    // Set before counting starts, so that "OutlineColour" changes the colour alone and
    // "OutlineWidth" goes from 2 to 4.
    label->enableOutline(Color(0, 0, 0), 2);
    int before = label->renderCount();
    GetParam().apply(*label);
    // Exactly one rendering for a change of shape: two would be waste, none would leave the old
    // picture.
    EXPECT_EQ(label->renderCount(), before + (GetParam().rerenders ? 1 : 0));
}

// Text, font, size, outline width, wrap width and alignment shape the rendered text, so they cost
// a rendering. Colours, position and the height of the box do not, and neither does setting a
// value the label already has.
INSTANTIATE_TEST_SUITE_P(
    Changes, LabelCacheTest,
    ::testing::Values(Change{"Text", [](Label& l) { l.setText("Other text"); }, true},
                      Change{"SameText", [](Label& l) { l.setText("Cached text"); }, false},
                      Change{"Font", [](Label& l) { l.setFont("fonts/bookletter.ttf", 24); }, true},
                      Change{"Size", [](Label& l) { l.setFont(kSans, 30); }, true},
                      Change{"SameFont", [](Label& l) { l.setFont(kSans, 24); }, false},
                      Change{"OutlineWidth", [](Label& l) { l.enableOutline(Color(0, 0, 0), 4); }, true},
                      Change{"OutlineColour", [](Label& l) { l.enableOutline(Color(255, 0, 0), 2); }, false},
                      Change{"Wrap", [](Label& l) { l.setDimensions(Size(200, 0)); }, true},
                      Change{"HeightOnly", [](Label& l) { l.setDimensions(Size(300, 80)); }, false},
                      Change{"Alignment", [](Label& l) { l.setAlignment(TextAlign::Right); }, true},
                      Change{"Colour", [](Label& l) { l.setTextColor(Color(255, 0, 0)); }, false},
                      Change{"Position", [](Label& l) { l.setPosition(10, 10); }, false}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(LabelTest, NegativeOutlineWidthMeansNoneAndRendersNothingNew) {
    auto label = make("Plain");
    int before = label->renderCount();
    Size size = label->contentSize();
    label->enableOutline(Color(0, 0, 0), -2);
    // The negative width is stored as 0, which the label had already, so nothing needs rendering.
    EXPECT_EQ(label->outlineWidth(), 0);
    EXPECT_EQ(label->renderCount(), before);
    EXPECT_EQ(label->contentSize(), size);
}

// Drawn, an outline of 0 or less is none, also where the label had one: the
// plain text at the plain text's size. The first case shows that the scan
// does see an outline.
TEST_F(LabelTest, AnOutlineOfZeroOrLessDrawsThePlainText) {
    struct Case {
        const char* what;
        int before;  // the outline it had first, 0 for none
        int width;
        bool outlined;
    };
    const Color kOutline(255, 0, 0);
    engine::Scene& scene = runScene();
    // The order of -1 puts the layer behind the labels, which are added with the default order.
    scene.addChild(engine::ColorLayer::create(kBackground), -1);
    // Stays outside the scene; it serves only as the measure of the text without an outline.
    auto plain = Label::create("Ow", kSans, 60);
    for (const Case& c :
         {Case{"three", 0, 3, true}, Case{"zero", 0, 0, false}, Case{"negative", 0, -3, false},
          Case{"zero after three", 3, 0, false}, Case{"negative after three", 3, -1, false}}) {
        SCOPED_TRACE(c.what);
        Label* label = scene.addChild(Label::create("Ow", kSans, 60));
        label->setTextColor(Color(255, 255, 255));
        label->setPosition(384, 512);
        // Skipped for 0, so those labels meet their outline setting for the first time in the next
        // line.
        if (c.before > 0) label->enableOutline(kOutline, c.before);
        label->enableOutline(kOutline, c.width);
        drawFrame();
        engine::Rect box = label->worldBoundingBox();
        EXPECT_EQ(anyOf(kOutline, box), c.outlined);
        EXPECT_TRUE(anyOf(Color(255, 255, 255), box));
        if (!c.outlined) {
            EXPECT_EQ(label->contentSize(), plain->contentSize());
        }
        // Otherwise this label would still be drawn at the same spot in the next case, and its
        // outline could be taken for the new one's.
        label->removeFromParent();
    }
}

TEST_F(LabelTest, DrawsInItsColourInsideItsBoxAndRecoloursWithoutRendering) {
    engine::Scene& scene = runScene();
    scene.addChild(engine::ColorLayer::create(kBackground), -1);
    Label* label = scene.addChild(Label::create("HHHH", kSans, 96));
    label->setPosition(384, 512);
    label->setTextColor(Color(255, 0, 0));
    drawFrame();
    engine::Rect box = label->worldBoundingBox();
    // Somewhere across the first H, half way up, lies its stem or its bar.
    float midY = box.midY();
    bool foundRed = false;
    // Four equal letters fill the box, so its first quarter holds the first H. A step of 1 is 0.75
    // pixel, so no column is skipped.
    for (float x = box.minX(); x < box.minX() + box.size.width / 4 && !foundRed; x += 1)
        foundRed = sameColor(pixelAt(x, midY), Color(255, 0, 0), 10);
    EXPECT_TRUE(foundRed);
    // The strips start 4 units, or 3 pixels, away from the box, which keeps blended edge pixels
    // out of the check.
    EXPECT_FALSE(anyInk(box.minX() - 60, box.minY(), box.minX() - 4, box.maxY()));
    EXPECT_FALSE(anyInk(box.maxX() + 4, box.minY(), box.maxX() + 60, box.maxY()));

    int renders = label->renderCount();
    label->setTextColor(Color(0, 255, 0));
    drawFrame();
    bool foundGreen = false;
    // The label has not moved and its size does not depend on the colour, so the box measured
    // earlier still holds.
    for (float x = box.minX(); x < box.minX() + box.size.width / 4 && !foundGreen; x += 1)
        foundGreen = sameColor(pixelAt(x, midY), Color(0, 255, 0), 10);
    EXPECT_TRUE(foundGreen);
    EXPECT_EQ(label->renderCount(), renders);
}

TEST_F(LabelTest, AlignmentPlacesShortTextInAWideBox) {
    engine::Scene& scene = runScene();
    scene.addChild(engine::ColorLayer::create(kBackground), -1);
    // Each label gets a height of its own, so the boxes do not overlap and one frame serves all
    // three checks.
    auto place = [&](TextAlign align, float y) {
        Label* label = scene.addChild(Label::create("I", kSans, 40, Size(600, 0), align));
        label->setPosition(384, y);
        return label->worldBoundingBox();
    };
    engine::Rect left = place(TextAlign::Left, 800);
    engine::Rect centre = place(TextAlign::Center, 600);
    engine::Rect right = place(TextAlign::Right, 400);
    drawFrame();
    // Takes fractions of the box's width: 0 to 0.1 is the first 60 of 600 units. The checks leave
    // a gap between the part that must have ink and the part that must not, so the letter's exact
    // width does not matter.
    auto inkIn = [&](const engine::Rect& box, float from, float to) {
        return anyInk(box.minX() + from * box.size.width, box.minY(), box.minX() + to * box.size.width,
                      box.maxY());
    };
    EXPECT_TRUE(inkIn(left, 0, 0.1f));
    EXPECT_FALSE(inkIn(left, 0.2f, 1));
    EXPECT_TRUE(inkIn(centre, 0.45f, 0.55f));
    EXPECT_FALSE(inkIn(centre, 0, 0.4f));
    EXPECT_FALSE(inkIn(centre, 0.6f, 1));
    EXPECT_TRUE(inkIn(right, 0.9f, 1));
    EXPECT_FALSE(inkIn(right, 0, 0.8f));
}

TEST_F(LabelTest, MissingFontIsLoggedOnceAndDrawsNothing) {
    engine::Scene& scene = runScene();
    scene.addChild(engine::ColorLayer::create(kBackground), -1);
    // Capturing starts before the labels are created, so a message is caught whether creation or
    // drawing logs it.
    testing::internal::CaptureStderr();
    Label* first = scene.addChild(Label::create("Lost", "fonts/NoSuchFont.ttf", 40));
    Label* second = scene.addChild(Label::create("Lost too", "fonts/NoSuchFont.ttf", 40));
    first->setPosition(384, 512);
    second->setPosition(384, 300);
    drawFrame();
    std::string logged = testing::internal::GetCapturedStderr();

    size_t at = logged.find("NoSuchFont.ttf");
    EXPECT_NE(at, std::string::npos) << logged;
    // Searching on from just behind the first hit shows that the second label did not log the font
    // again.
    EXPECT_EQ(logged.find("NoSuchFont.ttf", at + 1), std::string::npos) << logged;
    EXPECT_EQ(first->contentSize(), Size(0, 0));
    EXPECT_EQ(first->text(), "Lost");
    // An area of 200 by 100 units around the first label's position.
    EXPECT_FALSE(anyInk(284, 462, 484, 562));
}

TEST_F(LabelTest, Utf8TextRendersEachLetterOnce) {
    // Read as single bytes "é" would be two letters wide.
    auto accented = make("\xc3\xa9\xc3\xa9\xc3\xa9 d\xc3\xa9j\xc3\xa0");
    auto plain = make("eee deja");
    ASSERT_GT(accented->contentSize().width, 0);
    // Five of the eight letters take two bytes each. Read byte by byte the text would have 13
    // letters, far outside the 10 per cent allowed.
    EXPECT_NEAR(accented->contentSize().width, plain->contentSize().width, plain->contentSize().width * 0.1f);

    engine::Scene& scene = runScene();
    scene.addChild(engine::ColorLayer::create(kBackground), -1);
    Label* label = scene.addChild(Label::create("\xc3\x89t\xc3\xa9", kSans, 60));
    label->setPosition(384, 512);
    drawFrame();
    engine::Rect box = label->worldBoundingBox();
    EXPECT_TRUE(anyInk(box.minX(), box.minY(), box.maxX(), box.maxY()));

    // Broken UTF-8 must not crash; whatever is drawn stays inside the label.
    auto broken = make("ab\xff\xfe");
    EXPECT_EQ(broken->text(), "ab\xff\xfe");
}

// A longest width cuts a one-line text after whole characters and ends it
// with an ellipsis, outline included in the width; what fits, a wrapped
// label and a text of several lines are drawn whole. The label's text stays
// the whole text.
TEST_F(LabelTest, ALongestWidthCutsWithAnEllipsisAtACharacter) {
    struct Case {
        const char* note;
        std::string text;
        // Zero means no limit.
        float maxWidth;
        int outline;
        Size dimensions;
        bool cut;
    };
    const std::string accented =
        "\xc3\xa9t\xc3\xa9 \xc3\xa0 l'\xc3\xa9t\xc3\xa9 \xc3\xa9t\xc3\xa9 \xc3\xa9t\xc3\xa9";
    const Case cases[] = {
        {"fits as it is", "Oak", 200, 0, {}, false},
        {"a long name", "Aldric the Unconquered of the Western Marches", 200, 0, {}, true},
        {"two-byte letters are never split", accented, 80, 0, {}, true},
        {"the outline counts", "Aldric the Unconquered", 200, 3, {}, true},
        {"a wrapped label is cut by its box",
         "Aldric the Unconquered of the Marches",
         200,
         0,
         {200, 0},
         false},
        {"several lines", "Aldric\nthe Unconquered of the Western Marches", 100, 0, {}, false},
        {"no limit", "Aldric the Unconquered of the Western Marches", 0, 0, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        auto label = make(c.text, c.dimensions);
        // Comes before the limit is set, so the limit is applied to a label that already has its
        // outline.
        if (c.outline > 0) label->enableOutline(Color(0, 0, 0), c.outline);
        label->setMaxWidth(c.maxWidth);
        EXPECT_EQ(label->text(), c.text);
        if (!c.cut) {
            EXPECT_EQ(label->shownText(), c.text);
            continue;
        }
        EXPECT_LE(label->contentSize().width, c.maxWidth);
        const std::string& shown = label->shownText();
        // The ellipsis is one character but three bytes in UTF-8.
        const std::string ellipsis = "\xe2\x80\xa6";
        // At least one byte of the text must remain; this also keeps the subtractions below from
        // wrapping round.
        ASSERT_GT(shown.size(), ellipsis.size());
        EXPECT_EQ(shown.substr(shown.size() - ellipsis.size()), ellipsis);
        std::string kept = shown.substr(0, shown.size() - ellipsis.size());
        EXPECT_EQ(c.text.compare(0, kept.size(), kept), 0) << "a beginning of the text";
        // Bytes of the form 10xxxxxx continue a letter. If the first byte left out is one, its
        // letter was split: for "é", C3 masks to C0 and may start the rest, while A9 masks to 80
        // and may not.
        EXPECT_NE((static_cast<unsigned char>(c.text[kept.size()]) & 0xC0), 0x80) << "cut inside a letter";
        // One character more would not have fitted.
        size_t next = kept.size() + 1;
        while (next < c.text.size() && (static_cast<unsigned char>(c.text[next]) & 0xC0) == 0x80) ++next;
        // The loop above has moved past continuation bytes, so the added character is whole even
        // if it takes two bytes.
        auto longer = make(c.text.substr(0, next) + ellipsis);
        if (c.outline > 0) longer->enableOutline(Color(0, 0, 0), c.outline);
        // Together with the check against maxWidth above, this shows that the longest beginning
        // that fits was kept.
        EXPECT_GT(longer->contentSize().width, c.maxWidth);
    }
}

TEST_F(LabelTest, ALongestWidthRendersAgainOnlyWhenItChanges) {
    auto label = make("Aldric the Unconquered of the Western Marches");
    int renders = label->renderCount();
    label->setMaxWidth(150);
    // The new limit costs one rendering in all.
    EXPECT_EQ(label->renderCount(), renders + 1);
    label->setMaxWidth(150);
    EXPECT_EQ(label->renderCount(), renders + 1);
    float cut = label->contentSize().width;
    label->setMaxWidth(0);
    // Lifting the limit brings back the whole text, which the label has kept although it showed
    // only a part.
    EXPECT_GT(label->contentSize().width, cut);
}

}  // namespace
