/*
 * Draws the common frame of full-screen pages and escapes text for page markup. Positions are
 * taken from the visible size at the moment of the call, so a later size change does not move what
 * was added. The backdrop and title can be added separately, since their z-orders, not the order
 * of the calls, decide what covers what.
 */
#include "ui/ScreenFrame.h"

#include "engine/Director.h"
#include "engine/Sprite.h"
#include "ui/Look.h"

namespace ui {

namespace {

constexpr int kBackdropZ = 0;
constexpr int kBarZ = 1;
constexpr int kTitleZ = 2;
constexpr float kTitleSize = 38;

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

void addScreenFrame(engine::Node& layer, const std::string& title) {
    addScreenBackdrop(layer);
    addScreenTitle(layer, title);
}

// Reads the input once and writes to a separate string, so the ampersands it produces are not
// escaped again: R&D becomes R&amp;D. Calling it twice on the same text would escape twice. Other
// bytes are copied unchanged, which keeps multi-byte UTF-8 characters whole.
std::string escapedHtml(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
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
    return out;
}

}  // namespace ui
