#include "ui/ScreenFrame.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/Sprite.h"
#include "ui/Look.h"

namespace ui {

namespace {

constexpr int kBackdropZ = 0;
constexpr int kBarZ = 1;
constexpr int kTitleZ = 2;
constexpr float kTitleSize = 38;

// Where a long word may wrap: an empty comment. The layout library sets
// each run of text between two pieces of markup as a box of its own and
// ends a line between any two boxes that do not both fit, so the comment
// ends a box there; unlike a <wbr>, which it honours the same way, it adds
// no element to the page, whose elements stay the same whatever a player
// wrote.
constexpr char32_t kJoiner = 0x200D;

// The spaces the layout library ends a line at by itself.
bool separatesWords(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Every byte of UTF-8 but the second to fourth of a character's.
bool startsCharacter(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

// The code point whose UTF-8 starts at `at`. A sequence cut short reads as
// far as it goes; a byte that starts none reads as itself.
char32_t characterAt(const std::string& text, size_t at) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(at);
    int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    char32_t character = more == 0 ? lead : lead & (0x3F >> more);
    size_t end = std::min(text.size(), at + 1 + static_cast<size_t>(more));
    for (size_t i = at + 1; i < end && !startsCharacter(text[i]); ++i)
        character = (character << 6) | (byte(i) & 0x3F);
    return character;
}

// Marks and joiners drawn with the character before them: a break before
// one would set it apart from its letter.
bool joinsPrevious(char32_t c) {
    struct Range {
        char32_t first, last;
    };
    static constexpr Range kJoining[] = {
        {0x0300, 0x036F},    // combining accents
        {0x1AB0, 0x1AFF},    // more combining accents
        {0x1DC0, 0x1DFF},    // and more
        {0x200D, 0x200D},    // the joiner of emoji sequences
        {0x20D0, 0x20FF},    // combining marks for symbols (a keycap's frame)
        {0xFE00, 0xFE0F},    // variation selectors (text or emoji style)
        {0xFE20, 0xFE2F},    // combining half marks
        {0x1F3FB, 0x1F3FF},  // skin tones
        {0xE0020, 0xE007F},  // tags (the flags of regions)
        {0xE0100, 0xE01EF},  // more variation selectors
    };
    for (const Range& range : kJoining) {
        if (c >= range.first && c <= range.last) return true;
    }
    return false;
}

void appendEscaped(std::string& out, char c) {
    switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
    }
}

}  // namespace

float screenTitleLine() {
    // The cast through int drops any fraction, keeping the title on a whole coordinate: a visible
    // height of 640.5 gives 608, not 608.5.
    return static_cast<float>(static_cast<int>(engine::Director::instance().visibleSize().height - 32));
}

void addScreenBackdrop(engine::Node& layer) {
    engine::Size size = engine::Director::instance().visibleSize();
    auto leather = engine::Sprite::create("leather.png");
    leather->setPosition(size.width / 2, size.height / 2);
    layer.addChild(std::move(leather), kBackdropZ);
    auto bar = engine::Sprite::createWithFrame("menu_back.png");
    // Anchored at its top edge, so the bar hangs down from the top of the screen whatever its
    // picture's height.
    bar->setAnchor(engine::Vec2(0.5f, 1));
    bar->setPosition(size.width / 2, size.height);
    layer.addChild(std::move(bar), kBarZ);
}

engine::Label* addScreenTitle(engine::Node& layer, const std::string& title) {
    auto label = engine::Label::create(title, kTitleFont, kTitleSize);
    label->setTextColor(kCream);
    label->setPosition(engine::Director::instance().visibleSize().width / 2, screenTitleLine());
    // The layer owns the label; the returned pointer lets the caller change the title later.
    return layer.addChild(std::move(label), kTitleZ);
}

void fitScreenTitle(engine::Label& title, float room) {
    float width = title.contentSize().width;
    if (width <= room || room <= 0) return;
    float scale = std::max(room / width, kSmallestTitleScale);
    title.setScale(scale);
    title.setMaxWidth(room / scale);
}

void addScreenFrame(engine::Node& layer, const std::string& title) {
    addScreenBackdrop(layer);
    addScreenTitle(layer, title);
}

std::string escapedHtml(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    int run = 0;            // characters since the last space or break
    bool joinNext = false;  // the last character binds the next one to it
    for (size_t at = 0; at < text.size(); ++at) {
        char c = text[at];
        if (separatesWords(c)) {
            run = 0;
            joinNext = false;
        } else if (startsCharacter(c)) {
            char32_t character = characterAt(text, at);
            if (run >= kUnbrokenRun && !joinNext && !joinsPrevious(character)) {
                out += kWrapHere;
                run = 0;
            }
            ++run;
            joinNext = character == kJoiner;
        }
        appendEscaped(out, c);
    }
    return out;
}

}  // namespace ui
