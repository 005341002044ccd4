// The button, input and label factories and the deep search by tag.

#include <gtest/gtest.h>

#include <string>

#include "client/ui/UiFixture.h"
#include "engine/EditBox.h"
#include "engine/Menu.h"
#include "ui/Labels.h"
#include "util/GameUtilities.h"

namespace {

using engine::Color;
using engine::Vec2;
using testing_support::UiTest;
using ButtonSize = GameUtilities::ButtonSize;

const Color kCream(254, 241, 197, 255);
const Color kDarkBrown(46, 21, 7, 250);

engine::Label* captionOf(engine::MenuItem& item) {
    for (const auto& child : item.children()) {
        if (auto* label = dynamic_cast<engine::Label*>(child.get())) return label;
    }
    return nullptr;
}

class WidgetTest : public UiTest {};

TEST_F(WidgetTest, ButtonsCarryTheirTagOnItemAndCaption) {
    struct Case {
        ButtonSize size;
        int tag;  // -2: made without a tag
        int wantTag;
        const char* normal;
        const char* pressed;
        engine::Size picture;
        Color caption;
    };
    const Case cases[] = {
        {ButtonSize::Normal, -2, 150, "button.png", "button_s.png", {168, 54}, kCream},
        {ButtonSize::Tiny, -2, 150, "tiny_button.png", "tiny_button_s.png", {112, 46}, kDarkBrown},
        {ButtonSize::Normal, 7, 7, "button.png", "button_s.png", {168, 54}, kCream},
        {ButtonSize::Tiny, 0, 0, "tiny_button.png", "tiny_button_s.png", {112, 46}, kDarkBrown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.normal) + " tag " + std::to_string(c.tag));
        int pressed = 0;
        auto callback = [&pressed](engine::Node*) { ++pressed; };
        auto item = c.tag == -2
                        ? GameUtilities::createButton("Train", callback, Vec2(200, 300), c.size)
                        : GameUtilities::createButton("Train", callback, Vec2(200, 300), c.size, c.tag);
        EXPECT_EQ(item->tag(), c.wantTag);
        EXPECT_EQ(item->contentSize(), c.picture);
        EXPECT_EQ(item->anchor(), Vec2(0.5f, 0.5f));
        EXPECT_EQ(dynamic_cast<engine::Sprite*>(item->normalImage())->pictureName(), c.normal);
        EXPECT_EQ(dynamic_cast<engine::Sprite*>(item->selectedImage())->pictureName(), c.pressed);
        EXPECT_EQ(dynamic_cast<engine::Sprite*>(item->disabledImage())->pictureName(), c.pressed);

        engine::Label* caption = captionOf(*item);
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->text(), "Train");
        EXPECT_EQ(caption->tag(), c.wantTag);
        EXPECT_EQ(caption->localZOrder(), 2);
        EXPECT_EQ(caption->textColor(), c.caption);
        EXPECT_EQ(caption->fontFile(), "fonts/bookletter.ttf");
        EXPECT_EQ(caption->position(), Vec2(c.picture.width / 2, c.picture.height / 2));

        // The item's box is centred on the position, and a tap there fires it.
        scene->addChild(engine::Menu::create(std::move(item)))->setPosition(0, 0);
        tap(Vec2(200, 300));
        EXPECT_EQ(pressed, 1);
        scene->removeAllChildren();
    }
}

// A caption wider than its button is set smaller to fit inside the
// picture, whole; one that fits keeps its size.
TEST_F(WidgetTest, ACaptionFitsItsButton) {
    struct Case {
        const char* text;
        ButtonSize size;
        bool smaller;
    };
    const Case cases[] = {
        {"OK", ButtonSize::Tiny, false},
        {"Write Message", ButtonSize::Tiny, true},
        {"Plus + Production + Shield", ButtonSize::Normal, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto item = GameUtilities::createButton(c.text, {}, Vec2(200, 300), c.size);
        engine::Label* caption = captionOf(*item);
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->shownText(), c.text);
        engine::Rect box = caption->boundingBox();
        EXPECT_GE(box.minX(), 0);
        EXPECT_LE(box.maxX(), item->contentSize().width);
        EXPECT_EQ(caption->scaleX() < 1, c.smaller);
        EXPECT_EQ(caption->scaleX(), caption->scaleY());
    }
}

// A pre-filled text keeps every character, even past the maximum (a
// village name the server sent must not be renamed to a cut one by an
// unchanged "Change"); typing stops at the maximum.
TEST_F(WidgetTest, InputsTakeTypingUpToTheirMaximumAndKeepAPrefilledText) {
    const std::string thirty = "abcdefghijklmnopqrstuvwxyz0123";
    auto input = GameUtilities::createInput(thirty, Vec2(384, 894), Vec2(0.5f, 0.5f));
    EXPECT_EQ(input->text(), thirty);
    EXPECT_EQ(input->maxLength(), 25);
    EXPECT_EQ(input->contentSize(), engine::Size(460, 48));
    EXPECT_EQ(input->fontFile(), "fonts/Helvetica.ttf");
    EXPECT_EQ(input->fontSize(), 26);
    EXPECT_EQ(input->fontColor(), Color(0, 0, 255));
    EXPECT_EQ(input->returnType(), engine::EditBox::ReturnType::Done);
    EXPECT_EQ(input->anchor(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(input->position(), Vec2(384, 894));
    engine::NodeInspection seen;
    input->inspect(seen);
    EXPECT_EQ(seen.frame, "text_input.png");

    // Typed letters stop at the maximum too, counted as letters.
    engine::EditBox* box = scene->addChild(GameUtilities::createInput("", Vec2(384, 500), Vec2(0.5f, 0.5f)));
    box->beginEditing();
    for (int i = 0; i < 30; ++i) dispatcher().textInput("\xc3\xa9");  // é
    EXPECT_EQ(box->text().size(), 50u);

    auto shortInput = GameUtilities::createInput("Ardenmark", Vec2(0, 0), Vec2(0, 0), 4);
    EXPECT_EQ(shortInput->text(), "Ardenmark");
    EXPECT_EQ(shortInput->anchor(), Vec2(0, 0));
}

TEST_F(WidgetTest, LabelStylesAndTags) {
    auto light = createLightLabel("1200", 22, Vec2(40, 50));
    EXPECT_EQ(light->textColor(), kCream);
    EXPECT_EQ(light->outlineColor(), kDarkBrown);
    EXPECT_EQ(light->outlineWidth(), 2);
    EXPECT_EQ(light->fontFile(), "fonts/Helvetica.ttf");
    EXPECT_EQ(light->fontSize(), 22);
    EXPECT_EQ(light->position(), Vec2(40, 50));
    EXPECT_EQ(light->anchor(), Vec2(0.5f, 0.5f));
    // Tag 0 means "no tag": the engine's default stays.
    EXPECT_EQ(light->tag(), engine::kNoTag);

    auto dark = createDarkLabel("1200", 22, Vec2(40, 50), 4);
    EXPECT_EQ(dark->textColor(), kDarkBrown);
    EXPECT_EQ(dark->outlineColor(), kCream);
    EXPECT_EQ(dark->outlineWidth(), 2);
    EXPECT_EQ(dark->tag(), 4);
}

TEST_F(WidgetTest, DeepSearchPrefersADirectChild) {
    // root ─┬─ a ── a1 (5) ── a2 (9)
    //       ├─ b (5)
    //       └─ c ── c1 (9)
    auto root = engine::Node::create();
    engine::Node* a = root->addChild(engine::Node::create());
    engine::Node* a1 = a->addChild(engine::Node::create(), 0, 5);
    engine::Node* a2 = a1->addChild(engine::Node::create(), 0, 9);
    engine::Node* b = root->addChild(engine::Node::create(), 0, 5);
    engine::Node* c = root->addChild(engine::Node::create());
    c->addChild(engine::Node::create(), 0, 9);

    EXPECT_EQ(getChildByTagRecursive(root.get(), 5), b);
    // No direct child has 9: the first child's subtree is searched whole
    // before the next child's.
    EXPECT_EQ(getChildByTagRecursive(root.get(), 9), a2);
    EXPECT_EQ(getChildByTagRecursive(a, 9), a2);
    EXPECT_EQ(getChildByTagRecursive(root.get(), 3), nullptr);
    EXPECT_EQ(getChildByTagRecursive(a2, 9), nullptr);  // the node itself is not searched
    EXPECT_EQ(getChildByTagRecursive(nullptr, 5), nullptr);
}

}  // namespace
