#include "engine/EditBox.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/Clipboard.h"
#include "engine/Director.h"
#include "engine/FontCache.h"
#include "engine/Label.h"
#include "engine/NinePatch.h"
#include "engine/Renderer.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextLayout.h"

namespace engine {

namespace {

EditBox* focused = nullptr;

bool isContinuation(unsigned char byte) { return (byte & 0xc0) == 0x80; }

// The length of the well-formed UTF-8 sequence at `at`, or 0 when the byte
// there starts none: overlong forms, surrogates and code points above
// U+10FFFF are refused like stray bytes.
size_t sequenceLength(const std::string& s, size_t at) {
    auto byte = [&](size_t i) { return at + i < s.size() ? static_cast<unsigned char>(s[at + i]) : 0; };
    unsigned char b0 = byte(0);
    if (b0 < 0x80) return 1;
    size_t length = b0 >= 0xc2 && b0 <= 0xdf   ? 2
                    : b0 >= 0xe0 && b0 <= 0xef ? 3
                    : b0 >= 0xf0 && b0 <= 0xf4 ? 4
                                               : 0;
    if (length == 0) return 0;
    // The second byte's range is narrower after the lead bytes that could
    // otherwise spell an overlong form, a surrogate or too large a value.
    unsigned char lo = b0 == 0xe0 ? 0xa0 : b0 == 0xf0 ? 0x90 : 0x80;
    unsigned char hi = b0 == 0xed ? 0x9f : b0 == 0xf4 ? 0x8f : 0xbf;
    if (byte(1) < lo || byte(1) > hi) return 0;
    for (size_t i = 2; i < length; ++i) {
        if (!isContinuation(byte(i))) return 0;
    }
    return length;
}

uint32_t decode(const std::string& s, size_t at, size_t length) {
    auto b = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(s[at + i])); };
    if (length == 1) return b(0);
    if (length == 2) return (b(0) & 0x1f) << 6 | (b(1) & 0x3f);
    if (length == 3) return (b(0) & 0x0f) << 12 | (b(1) & 0x3f) << 6 | (b(2) & 0x3f);
    return (b(0) & 0x07) << 18 | (b(1) & 0x3f) << 12 | (b(2) & 0x3f) << 6 | (b(3) & 0x3f);
}

// A scroll distance moved as little as needed into [lo, hi] and never below
// 0; in a box too small for the caret, hi wins.
float keepWithin(float scroll, float lo, float hi) {
    return std::max(0.f, std::min(std::max(scroll, lo), hi));
}

bool isControl(uint32_t c) { return c < 0x20 || (c >= 0x7f && c <= 0x9f); }

// The text is always well-formed, so letters are found by skipping
// continuation bytes.
size_t letterCount(const std::string& s) {
    return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) { return !isContinuation(c); }));
}

size_t nextLetter(const std::string& s, size_t at) {
    if (at >= s.size()) return s.size();
    do ++at;
    while (at < s.size() && isContinuation(s[at]));
    return at;
}

size_t previousLetter(const std::string& s, size_t at) {
    if (at == 0) return 0;
    do --at;
    while (at > 0 && isContinuation(s[at]));
    return at;
}

// The byte offset `letters` letters after `at`, or the end.
size_t advance(const std::string& s, size_t at, size_t letters) {
    while (letters-- > 0 && at < s.size()) at = nextLetter(s, at);
    return at;
}

}  // namespace

// The thin line drawn where the next letter goes.
class EditBox::Caret : public Node {
  public:
    void setColor(Color color) { setDrawn(color_, color); }
    void draw(Renderer& renderer, const Transform& nodeToWorld) override {
        Size size = contentSize();
        renderer.fillRect(nodeToWorld.apply(Rect(0, 0, size.width, size.height)), color_);
    }

  protected:
    bool drawsContent() const override { return true; }

  private:
    Color color_;
};

// The part of the box that shows text; it clips what lies outside it.
class EditBox::TextArea : public Node {
  public:
    void visit(Renderer& renderer, const Transform& parentToWorld) override {
        if (!isVisible()) return;
        Size size = contentSize();
        renderer.pushClip(nodeToParent().then(parentToWorld).apply(Rect(0, 0, size.width, size.height)));
        Node::visit(renderer, parentToWorld);
        renderer.popClip();
    }
};

EditBox::EditBox()
    : touch_(TouchListener::create()), outside_(TouchListener::create()), keys_(KeyboardListener::create()) {
    setAnchor(Vec2(0.5f, 0.5f));
    background_ = addChild(std::make_unique<NinePatch>(), -1);
    background_->setAnchor(Vec2(0, 0));
    area_ = addChild(std::make_unique<TextArea>());
    placeholderLabel_ = area_->addChild(Label::create("", "", fontSize_));
    label_ = area_->addChild(Label::create("", "", fontSize_));
    caretNode_ = area_->addChild(std::make_unique<Caret>());
    for (Label* label : {label_, placeholderLabel_}) label->setAnchor(Vec2(0, 1));
    label_->setTextColor(fontColor_);
    placeholderLabel_->setTextColor(placeholderColor_);
    caretNode_->setColor(fontColor_);
    installListeners();
    layout();
}

EditBox::~EditBox() {
    if (editing_) releaseFocus();
}

std::unique_ptr<EditBox> EditBox::create(Size size, const std::string& backgroundFrame) {
    auto box = std::make_unique<EditBox>();
    box->setBackground(SpriteFrameCache::instance().frame(backgroundFrame), backgroundFrame);
    box->setContentSize(size);
    return box;
}

std::unique_ptr<EditBox> EditBox::create(Size size, std::shared_ptr<SpriteFrame> background) {
    auto box = std::make_unique<EditBox>();
    std::string name = background ? background->name : std::string();
    box->setBackground(std::move(background), name);
    box->setContentSize(size);
    return box;
}

void EditBox::setBackground(std::shared_ptr<SpriteFrame> frame, const std::string& name) {
    background_->setFrame(std::move(frame));
    background_->setContentSize(contentSize());
    backgroundName_ = name;
}

void EditBox::installListeners() {
    // The box claims taps that begin on it and takes the focus when one ends
    // on it, so that a drag that starts here (a scrolling list) focuses nothing.
    touch_->swallowTouches = true;
    touch_->onBegan = [this](Touch& t, Event&) { return hits(t.location); };
    touch_->onEnded = [this](Touch& t, Event&) {
        if (hits(t.location)) beginEditing();
    };
    // Registered only while editing; a tap elsewhere ends editing and still
    // goes on to whatever was tapped.
    outside_->onBegan = [this](Touch& t, Event&) {
        if (!hits(t.location)) endEditing();
        return false;
    };
    keys_->onPressed = [this](KeyEvent& key) {
        if (!takesInput() || !handleKey(key)) return;
        key.stopPropagation();
        if (std::find(swallowedKeys_.begin(), swallowedKeys_.end(), key.key) == swallowedKeys_.end())
            swallowedKeys_.push_back(key.key);
    };
    keys_->onReleased = [this](KeyEvent& key) {
        auto it = std::find(swallowedKeys_.begin(), swallowedKeys_.end(), key.key);
        if (it == swallowedKeys_.end()) return;
        swallowedKeys_.erase(it);
        key.stopPropagation();
    };
    keys_->onText = [this](const std::string& typed, Event& event) {
        if (!takesInput()) return;
        insert(typed);
        event.stopPropagation();
    };
    EventDispatcher& dispatcher = Director::instance().eventDispatcher();
    dispatcher.addListener(touch_, this);
    dispatcher.addListener(keys_, this);
}

// A box hidden while being edited (its dialog was hidden) stops editing at
// the next key rather than take keys nobody can see it take.
bool EditBox::takesInput() {
    if (editing_ && !isVisibleOnScreen()) endEditing();
    return editing_;
}

bool EditBox::hits(Vec2 world) const { return isVisibleOnScreen() && worldBoundingBox().contains(world); }

void EditBox::setContentSize(Size size) {
    Node::setContentSize(size);
    if (!background_) return;  // still being built
    background_->setContentSize(size);
    refit();
}

void EditBox::setFont(const std::string& fontFile, float fontSize) {
    fontFile_ = fontFile;
    fontSize_ = fontSize;
    label_->setFont(fontFile, fontSize);
    placeholderLabel_->setFont(fontFile, fontSize);
    refit();
}

void EditBox::setFontColor(Color color) {
    setDrawn(fontColor_, color);
    label_->setTextColor(color);
    caretNode_->setColor(color);
}

void EditBox::setPlaceholder(const std::string& text) {
    placeholder_ = text;
    placeholderLabel_->setText(text);
    layout();
}

void EditBox::setPlaceholderFontColor(Color color) {
    setDrawn(placeholderColor_, color);
    placeholderLabel_->setTextColor(color);
}

// Kept whole even past the maximum: cutting a name the player saved earlier
// would change it behind their back. The maximum stops additions only.
void EditBox::setText(const std::string& text) {
    text_ = clean(text);
    caret_ = text_.size();
    layout();
}

void EditBox::setMaxLength(int maxLength) {
    maxLength_ = maxLength;
    refit();
}

// Cleans the text again after a change of the rules (a box that became
// single-line). Cleaning clean text only turns line breaks into spaces, so
// the caret stays on a letter boundary; a lower maximum cuts nothing.
void EditBox::refit() {
    text_ = clean(text_);
    caret_ = std::min(caret_, text_.size());
    layout();
}

EditBox* EditBox::focusedBox() { return focused; }

void EditBox::beginEditing() {
    if (editing_ || !isRunning()) return;
    if (focused) {
        focused->endEditing();
        if (editing_) return;  // the other box's callback focused this one already
    }
    focused = this;
    editing_ = true;
    caret_ = text_.size();
    Director::instance().eventDispatcher().addListener(outside_, kOutsideTapPriority);
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StartTextInput();
    restartBlink();
    layout();
    if (onBegan_) {
        Callback callback = onBegan_;  // the callback may replace itself
        callback(this);
    }
}

void EditBox::endEditing() {
    if (!editing_) return;
    releaseFocus();
    layout();
    if (onEnded_) {
        Callback callback = onEnded_;
        callback(this);
    }
}

// Everything that ending an edit undoes, without the callback or a new layout.
void EditBox::releaseFocus() {
    editing_ = false;
    if (focused == this) focused = nullptr;
    Director::instance().eventDispatcher().removeListener(outside_);
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StopTextInput();
    unschedule("caret");
}

void EditBox::onExit() {
    if (editing_) {
        releaseFocus();
        layout();
    }
    Node::onExit();
}

void EditBox::restartBlink() {
    caretShown_ = true;
    schedule(
        [this](float) {
            caretShown_ = !caretShown_;
            caretNode_->setVisible(editing_ && caretShown_);
        },
        kBlinkSeconds, "caret");
}

bool EditBox::handleKey(const KeyEvent& key) {
    switch (key.key) {
        case KeyCode::Back:
        case KeyCode::Enter:
            endEditing();
            return true;
        case KeyCode::Backspace:
            erase(previousLetter(text_, caret_), caret_);
            return true;
        case KeyCode::Delete:
            erase(caret_, nextLetter(text_, caret_));
            return true;
        case KeyCode::Left:
            moveCaret(previousLetter(text_, caret_));
            return true;
        case KeyCode::Right:
            moveCaret(nextLetter(text_, caret_));
            return true;
        case KeyCode::Home:
            moveCaret(0);
            return true;
        case KeyCode::End:
            moveCaret(text_.size());
            return true;
        case KeyCode::V:
            if (key.ctrl) paste();
            return true;
        // Letters being typed; with Ctrl there is no selection to copy or extend.
        case KeyCode::C:
        case KeyCode::A:
            return true;
        default:
            return false;
    }
}

void EditBox::insert(const std::string& text) {
    std::string cleaned = clean(text);
    if (maxLength_ > 0) {
        size_t used = letterCount(text_), allowed = static_cast<size_t>(maxLength_);
        cleaned.resize(advance(cleaned, 0, used < allowed ? allowed - used : 0));
    }
    if (cleaned.empty()) return;
    text_.insert(caret_, cleaned);
    caret_ += cleaned.size();
    changed();
}

void EditBox::erase(size_t from, size_t to) {
    if (to <= from) return;
    text_.erase(from, to - from);
    caret_ = from;
    changed();
}

void EditBox::moveCaret(size_t to) {
    caret_ = to;
    restartBlink();
    layout();
}

void EditBox::paste() { insert(Clipboard::instance().text()); }

void EditBox::changed() {
    restartBlink();
    layout();
    if (onChanged_) {
        Callback callback = onChanged_;
        callback(this);
    }
}

// Keeps the well-formed letters that can be shown; see the class comment.
std::string EditBox::clean(const std::string& text) const {
    const char lineBreak = isMultiline() ? '\n' : ' ';
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        size_t length = sequenceLength(text, at);
        if (length == 0) {
            ++at;
            continue;
        }
        uint32_t c = decode(text, at, length);
        if (c == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ++at;  // one break, not two
        if (c == '\r' || c == '\n') {
            out += lineBreak;
        } else if (c == '\t') {
            out += ' ';
        } else if (!isControl(c)) {
            out.append(text, at, length);
        }
        at += length;
    }
    return out;
}

size_t EditBox::caretIndex() const { return letterCount(text_.substr(0, caret_)); }

bool EditBox::isMultiline() const { return contentSize().height - 2 * kInnerMargin >= 2 * lineSkip(); }

namespace {

TTF_Font* fontOf(const std::string& file, float size) {
    if (file.empty()) return nullptr;
    return FontCache::instance().font(file, static_cast<int>(std::lround(size)));
}

}  // namespace

// Without a font the text is not drawn; these estimates keep the layout sane.
float EditBox::lineSkip() const {
    TTF_Font* font = fontOf(fontFile_, fontSize_);
    return font ? static_cast<float>(TTF_FontLineSkip(font)) : std::round(fontSize_ * 1.2f);
}

float EditBox::lineHeight() const {
    TTF_Font* font = fontOf(fontFile_, fontSize_);
    return font ? static_cast<float>(TTF_FontHeight(font)) : std::round(fontSize_ * 1.2f);
}

// Measured as the label draws it: in the fonts that have the letters.
float EditBox::measure(size_t from, size_t to) const {
    TTF_Font* font = fontOf(fontFile_, fontSize_);
    if (!font || to <= from) return 0;
    std::string piece = text_.substr(from, to - from);
    if (!TextLayout::coveredBy(font, piece))
        return static_cast<float>(
            TextLayout::width(fontFile_, static_cast<int>(std::lround(fontSize_)), piece));
    int width = 0, height = 0;
    TTF_SizeUTF8(font, piece.c_str(), &width, &height);
    return static_cast<float>(width);
}

// Greedy word wrap of one paragraph into lines that each fit the width. The
// box breaks the lines itself, rather than leaving it to the font library,
// so that it knows on which line and where the caret stands.
void EditBox::wrapParagraph(size_t begin, size_t end, float width) {
    TTF_Font* font = fontOf(fontFile_, fontSize_);
    size_t at = begin;
    while (true) {
        if (!font || at >= end || measure(at, end) <= width) {
            lines_.push_back({at, end});
            return;
        }
        int extent = 0, fitting = 0;
        std::string rest = text_.substr(at, end - at);
        if (TextLayout::coveredBy(font, rest)) {
            TTF_MeasureUTF8(font, rest.c_str(), static_cast<int>(std::max(width, 0.f)), &extent, &fitting);
        } else {
            // Letters from other fonts: counted one by one as the label draws them.
            for (size_t next = advance(text_, at, 1); next <= end && measure(at, next) <= width;
                 next = advance(text_, next, 1)) {
                ++fitting;
                if (next == end) break;
            }
        }
        size_t fit = advance(text_, at, static_cast<size_t>(std::max(fitting, 1)));
        if (fit >= end) {
            lines_.push_back({at, end});
            return;
        }
        size_t lineEnd = fit, next = fit;
        if (text_[fit] == ' ') {
            next = fit + 1;  // the space that does not fit ends the line unseen
        } else {
            size_t space = text_.rfind(' ', fit - 1);
            if (space != std::string::npos && space >= at) lineEnd = next = space + 1;
        }
        lines_.push_back({at, lineEnd});
        at = next;
    }
}

void EditBox::layout() {
    if (!area_) return;
    Size box = contentSize();
    bool multiline = isMultiline();
    // A single line keeps the box's full height, so that large letters lose
    // nothing to the margin; several lines keep the margin all round.
    float marginY = multiline ? kInnerMargin : 0;
    Size area(std::max(0.f, box.width - 2 * kInnerMargin), std::max(0.f, box.height - 2 * marginY));
    area_->setAnchor(Vec2(0, 0));
    area_->setPosition(kInnerMargin, marginY);
    area_->setContentSize(area);
    label_->setText(breakLines(multiline, area.width - kCaretWidth));

    size_t line = 0;
    while (line + 1 < lines_.size() && lines_[line + 1].begin <= caret_) ++line;
    float caretX = measure(lines_[line].begin, std::min(caret_, lines_[line].end));
    scrollToCaret(caretX, line, area, multiline);

    float top = multiline ? area.height : (area.height + lineHeight()) / 2;
    label_->setPosition(-scroll_.x, top + scroll_.y);
    placeholderLabel_->setPosition(0, top);
    placeholderLabel_->setVisible(text_.empty() && !editing_);
    caretNode_->setContentSize(Size(kCaretWidth, lineHeight()));
    caretNode_->setPosition(caretX - scroll_.x, top + scroll_.y - line * lineSkip() - lineHeight());
    caretNode_->setVisible(editing_ && caretShown_);
    Vec2 at = caretNode_->position() + area_->position();
    caretRect_ = Rect(at.x, at.y, kCaretWidth, lineHeight());
}

// Fills lines_ and returns the text as the label shows it, one line each.
std::string EditBox::breakLines(bool multiline, float width) {
    lines_.clear();
    if (!multiline) {
        lines_.push_back({0, text_.size()});
        return text_;
    }
    for (size_t begin = 0;;) {
        size_t end = std::min(text_.find('\n', begin), text_.size());
        wrapParagraph(begin, end, width);
        if (end == text_.size()) break;
        begin = end + 1;
    }
    std::string shown;
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (i > 0) shown += '\n';
        shown.append(text_, lines_[i].begin, lines_[i].end - lines_[i].begin);
    }
    return shown;
}

// Moves the text as little as possible to bring the caret into view: a
// single line sideways, several lines up. A box not being edited shows the
// start of its text.
void EditBox::scrollToCaret(float caretX, size_t line, Size area, bool multiline) {
    scroll_ = editing_ ? scroll_ : Vec2();
    if (!editing_) return;
    if (!multiline) {
        float visible = area.width - kCaretWidth;
        float limit = std::max(0.f, measure(0, text_.size()) - visible);
        scroll_ = Vec2(keepWithin(scroll_.x, std::min(caretX - visible, limit), std::min(caretX, limit)), 0);
        return;
    }
    float caretTop = line * lineSkip(), caretBottom = caretTop + lineHeight();
    float limit = std::max(0.f, (lines_.size() - 1) * lineSkip() + lineHeight() - area.height);
    scroll_ =
        Vec2(0, keepWithin(scroll_.y, std::min(caretBottom - area.height, limit), std::min(caretTop, limit)));
}

void EditBox::inspect(NodeInspection& out) const {
    out.type = "EditBox";
    out.text = text_;
    out.frame = backgroundName_;
    out.touchable = true;
}

}  // namespace engine
