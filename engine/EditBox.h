#pragma once
// A box the player types text into: names, titles, message bodies. It shows
// its text on a nine-patch background, takes the focus when tapped and then
// takes every key and typed letter until editing ends (Enter, Back, a tap
// anywhere outside it, another box taking the focus, or code). One box at a
// time has the focus.
//
// Text is UTF-8 and is measured in letters (code points), not bytes: a
// maximum of 25 fits 25 accented letters. Whatever comes in, typed, pasted
// or set by code, is cleaned the same way: invalid bytes and control
// characters are dropped, tabs become spaces, and line breaks become spaces
// in a single-line box. Typed or pasted text is then cut after the last
// whole letter that the maximum still allows. Text set by code replaces the
// text as given after that cleaning, whole even when it is longer than the
// maximum (nothing more can then be added until it is shorter); it fires no
// callback, which are for the player's edits only.
//
// A box with room for two lines of its font is a multi-line box: its text
// wraps at word boundaries within the box and starts at the top. A
// single-line box centres its line vertically and, when the line is wider
// than the box, scrolls it so that the caret stays in view. Either way the
// text is clipped to the box less a small inner margin.
//
// Keys: only the box being edited claims them, and it stops the propagation
// of the keys it used, so that keys pressed while no box is being edited
// reach the screen as usual. Back ends editing and is swallowed when a box
// was being edited: on a phone the first Back closes the keyboard, and the
// dialog behind the box should not close on the same press. Releases of the
// keys the box swallowed are swallowed too.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/EventListener.h"
#include "engine/Node.h"

namespace engine {

struct SpriteFrame;
class Label;
class NinePatch;

class EditBox : public Node {
  public:
    // The label of the keyboard's return key, where the system shows one.
    enum class ReturnType { Default, Done, Send, Search, Go };
    using Callback = std::function<void(EditBox*)>;

    // Between the box's border and its text.
    static constexpr float kInnerMargin = 8;
    static constexpr float kCaretWidth = 2;
    // The caret shows and hides for this long each.
    static constexpr float kBlinkSeconds = 0.5f;
    // The priority of the listener that notices taps outside the box being
    // edited; it hears before every node and never claims a touch.
    static constexpr int kOutsideTapPriority = -1000;

    EditBox();
    ~EditBox() override;
    // The background is the nine-patch of an atlas frame; a missing frame
    // draws no background and the box works all the same.
    static std::unique_ptr<EditBox> create(Size size, const std::string& backgroundFrame);
    static std::unique_ptr<EditBox> create(Size size, std::shared_ptr<SpriteFrame> background);

    void setContentSize(Size size) override;
    void setFont(const std::string& fontFile, float fontSize);
    const std::string& fontFile() const { return fontFile_; }
    float fontSize() const { return fontSize_; }
    void setFontColor(Color color);
    Color fontColor() const { return fontColor_; }

    void setText(const std::string& text);
    const std::string& text() const { return text_; }
    // Shown in its own colour while the text is empty and the box is not
    // being edited.
    void setPlaceholder(const std::string& text);
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholderFontColor(Color color);
    // In letters; 0 or less means no limit. It limits what the player adds:
    // a text already longer is kept whole.
    void setMaxLength(int maxLength);
    int maxLength() const { return maxLength_; }
    void setReturnType(ReturnType type) { returnType_ = type; }
    ReturnType returnType() const { return returnType_; }

    void setOnEditingBegan(Callback callback) { onBegan_ = std::move(callback); }
    void setOnEditingEnded(Callback callback) { onEnded_ = std::move(callback); }
    void setOnTextChanged(Callback callback) { onChanged_ = std::move(callback); }

    // Focus. beginEditing puts the caret at the end of the text; it does
    // nothing for a box that is not on the running scene. A box that leaves
    // the scene or is destroyed while edited stops without a callback.
    void beginEditing();
    void endEditing();
    bool isEditing() const { return editing_; }
    static EditBox* focusedBox();

    bool isMultiline() const;
    // The caret as a count of letters before it.
    size_t caretIndex() const;
    // Where the caret stands, in the box's space.
    Rect caretRect() const { return caretRect_; }
    Label* textLabel() const { return label_; }

    void onExit() override;
    void inspect(NodeInspection& out) const override;

  private:
    class Caret;
    class TextArea;
    // One shown line of the text: bytes [begin, end). The next line may
    // start one byte later, past a space that ended this line unseen.
    struct Line {
        size_t begin, end;
    };

    void setBackground(std::shared_ptr<SpriteFrame> frame, const std::string& name);
    void installListeners();
    bool hits(Vec2 world) const;
    bool takesInput();
    bool handleKey(const KeyEvent& key);
    void insert(const std::string& text);
    void erase(size_t from, size_t to);
    void moveCaret(size_t to);
    void paste();
    void changed();
    void releaseFocus();
    void restartBlink();

    std::string clean(const std::string& text) const;
    void refit();
    float lineSkip() const;
    float lineHeight() const;
    float measure(size_t from, size_t to) const;
    void wrapParagraph(size_t begin, size_t end, float width);
    std::string breakLines(bool multiline, float width);
    void layout();
    void scrollToCaret(float caretX, size_t line, Size area, bool multiline);

    std::string text_;
    std::string placeholder_;
    size_t caret_ = 0;  // a byte offset on a letter boundary
    int maxLength_ = 0;
    std::string fontFile_;
    float fontSize_ = 20;
    Color fontColor_{0, 0, 0};
    Color placeholderColor_{128, 128, 128};
    ReturnType returnType_ = ReturnType::Default;
    Callback onBegan_, onEnded_, onChanged_;
    bool editing_ = false;
    bool caretShown_ = true;
    Vec2 scroll_;  // how far the text is moved left (x) and up (y) to show the caret
    std::vector<Line> lines_;
    Rect caretRect_;

    std::string backgroundName_;
    NinePatch* background_ = nullptr;
    TextArea* area_ = nullptr;
    Label* label_ = nullptr;
    Label* placeholderLabel_ = nullptr;
    Caret* caretNode_ = nullptr;

    std::shared_ptr<TouchListener> touch_;
    std::shared_ptr<TouchListener> outside_;
    std::shared_ptr<KeyboardListener> keys_;
    std::vector<KeyCode> swallowedKeys_;
};

}  // namespace engine
