// The widget factories of GameUtilities: buttons, inputs and tables.

#include "engine/Label.h"
#include "ui/Labels.h"
#include "ui/Look.h"
#include "util/GameUtilities.h"

using engine::Vec2;

namespace {

// What a button's caption keeps from each end of its picture.
constexpr float kCaptionInset = 12;

}  // namespace

// The short form tags the button ui::kActionTag, so a dialog entering its busy state takes it away
// with the other action buttons. A button that must stay put while a request is under way needs
// the form below with a tag of its own.
std::unique_ptr<engine::MenuItem> GameUtilities::createButton(const std::string& text,
                                                              engine::MenuItem::Callback callback,
                                                              Vec2 position, ButtonSize size) {
    return createButton(text, std::move(callback), position, size, ui::kActionTag);
}

std::unique_ptr<engine::MenuItem> GameUtilities::createButton(const std::string& text,
                                                              engine::MenuItem::Callback callback,
                                                              Vec2 position, ButtonSize size, int tag) {
    bool tiny = size == ButtonSize::Tiny;
    const char* normal = tiny ? "tiny_button.png" : "button.png";
    const char* pressed = tiny ? "tiny_button_s.png" : "button_s.png";
    auto item = engine::MenuItem::create(normal, pressed, pressed, std::move(callback));
    item->setPosition(position);
    item->setTag(tag);
    item->setAnchor(Vec2(0.5f, 0.5f));

    auto caption = engine::Label::create(text, ui::kTitleFont, 26);
    // The caption's colour follows the picture: dark brown on the tiny button, cream on the large
    // one.
    caption->setTextColor(tiny ? ui::kDarkBrown : ui::kCream);
    caption->setAnchor(Vec2(0.5f, 0.5f));
    // The caption is a child of the button, so its centre is given in the button's own space: half
    // the picture's width and height, wherever the button stands on the screen.
    engine::Size picture = item->contentSize();
    caption->setPosition(picture.width / 2, picture.height / 2);
    // A caption wider than its picture ("Write Message" on a tiny button)
    // is set smaller until it fits, letters whole.
    fitWidth(*caption, picture.width - 2 * kCaptionInset);
    // The caption carries the button's tag too. A search by getChildByTagRecursive from above
    // still returns the button, since a node is tested before its children are.
    item->addChild(std::move(caption), 2, tag);
    return item;
}

std::unique_ptr<engine::EditBox> GameUtilities::createInput(const std::string& text, Vec2 position,
                                                            Vec2 anchor) {
    return createInput(text, position, anchor, 25);
}

namespace {

// Both kinds of input are built here and differ only in size and frame picture, so a change of
// font, colour or return key reaches the single line and the text area alike.
std::unique_ptr<engine::EditBox> createBox(engine::Size size, const char* frame, const std::string& text,
                                           Vec2 position, Vec2 anchor, int maxLength) {
    auto input = engine::EditBox::create(size, frame);
    input->setPosition(position);
    input->setAnchor(anchor);
    input->setFont(ui::kFigureFont, 26);
    input->setFontColor(engine::Color(0, 0, 255));
    input->setMaxLength(maxLength);
    input->setText(text);
    input->setReturnType(engine::EditBox::ReturnType::Done);
    return input;
}

}  // namespace

std::unique_ptr<engine::EditBox> GameUtilities::createInput(const std::string& text, Vec2 position,
                                                            Vec2 anchor, int maxLength) {
    return createBox(engine::Size(460, 48), "text_input.png", text, position, anchor, maxLength);
}

std::unique_ptr<engine::EditBox> GameUtilities::createTextArea(const std::string& text, Vec2 position,
                                                               Vec2 anchor, int maxLength) {
    return createBox(engine::Size(460, 300), "textarea_input.png", text, position, anchor, maxLength);
}

// Stacks the rows from the bottom up: the first node lands lowest and the last one at the top, so
// a caller lists them in reverse reading order. Null entries are skipped and leave no gap.
std::unique_ptr<engine::ScrollView> GameUtilities::createTable(
    std::vector<std::unique_ptr<engine::Node>> nodes, engine::Size viewSize, Vec2 position) {
    auto container = engine::Node::create();
    float height = 0;
    for (auto& node : nodes) {
        if (!node) continue;
        // With the lower left corner as anchor, the running height is exactly where the row's
        // bottom edge goes; another anchor would make rows overlap or shift.
        node->setAnchor(Vec2(0, 0));
        node->setPosition(0, height);
        height += node->contentSize().height;
        container->addChild(std::move(node));
    }
    container->setContentSize(engine::Size(viewSize.width, height));

    auto table = engine::ScrollView::create(viewSize, std::move(container));
    table->setPosition(position);
    table->setAnchor(Vec2(0, 0));
    // Lines up the container's top with the view's top. Three rows of 100 in a view 200 high give
    // an offset of 200 - 300 = -100, which hides the lowest row at first; a single row gives +100
    // and so hangs from the top edge.
    table->setContentOffset(Vec2(0, viewSize.height - height), false);
    table->setDirection(engine::ScrollView::Direction::Vertical);
    return table;
}
