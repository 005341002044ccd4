/*
 * Builds one scene with a scrolling list of buttons, a progress bar driven by a slider, a text
 * field and a web page. Row buttons write to a shared status label and the slider writes to the
 * bar, both through bare pointers caught in callbacks. The scene owns these widgets, so the
 * pointers hold while it lives. Labels and bar are therefore created before what refers to them,
 * and the atlas frames must already be loaded.
 */
#include "WidgetGallery.h"

#include <string>

#include "engine/Director.h"
#include "engine/EditBox.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/ProgressBar.h"
#include "engine/Scene.h"
#include "engine/ScrollView.h"
#include "engine/Slider.h"
#include "engine/Sprite.h"
#include "engine/WebView.h"

using namespace engine;

namespace {

const Color kCream(254, 241, 197);
const Color kBrown(46, 21, 7, 250);
const char* kSerif = "fonts/bookletter.ttf";
const char* kSans = "fonts/Helvetica.ttf";

// Forty rows of 518 × 62, light and dark by turns, each with a button that
// names the row it was tapped in.
std::unique_ptr<ScrollView> makeList(Label* status) {
    auto container = Node::create();
    const int rows = 40;
    const float rowHeight = 62;
    auto menu = Menu::create();
    for (int i = 0; i < rows; ++i) {
        // Node y grows upwards, so the first row gets the highest place: row 0 is at 39 * 62 =
        // 2418 and row 39 at 0.
        float y = (rows - 1 - i) * rowHeight;  // the first row on top
        auto row = Sprite::createWithFrame(i % 2 ? "sback2.png" : "sback1.png");
        row->setAnchor(Vec2(0, 0));
        row->setPosition(0, y);
        auto title = Label::create("Row " + std::to_string(i + 1), kSerif, 26);
        title->setTextColor(i % 2 ? kCream : kBrown);
        title->setAnchor(Vec2(0, 0.5f));
        title->setPosition(16, rowHeight / 2);
        row->addChild(std::move(title), 1);
        container->addChild(std::move(row));
        std::string name = "Row " + std::to_string(i + 1) + " tapped";
        // The name is copied into each callback because the loop's string is gone after its turn,
        // while the label is held by pointer.
        auto button = MenuItem::create("btn.png", "", "", [status, name](Node*) { status->setText(name); });
        // The button's middle is 31, half a row, from the right edge, as it is from the row's top
        // and bottom.
        button->setPosition(518 - 31, y + rowHeight / 2);
        menu->addItem(std::move(button));
    }
    // One menu holds the forty buttons, placed in container coordinates. It moves with the rows
    // when the list scrolls, and order 2 keeps it above them.
    container->addChild(std::move(menu), 2);
    container->setContentSize(Size(518, rows * rowHeight));
    auto list = ScrollView::create(Size(518, 310), std::move(container));
    list->setDirection(ScrollView::Direction::Vertical);
    // The container is 2480 tall and the window 310. An offset of 310 - 2480 = -2170 lines up
    // their tops, so the list opens on the first five rows.
    list->setContentOffset(Vec2(0, 310 - rows * rowHeight));
    return list;
}

const char* kPage =
    "<html><body style=\"background-color:#fef1c5\">"
    "<table width=\"500\" cellspacing=\"2\" cellpadding=\"4\" border=\"1\">"
    "<tr><th>Unit</th><th>Sent</th><th>Lost</th></tr>"
    "<tr><td><img src=\"u301.png\" width=\"30\" "
    "height=\"30\"></td><td>120</td><td><strike>7</strike></td></tr>"
    "<tr style=\"background-color:#c8a060\"><td><img src=\"u302.png\" width=\"30\" height=\"30\"></td>"
    "<td>45</td><td>0</td></tr>"
    "</table></body></html>";

}  // namespace

std::unique_ptr<Scene> createWidgetGallery() {
    auto scene = Scene::create();
    Size size = Director::instance().visibleSize();
    scene->addChild(Sprite::create("leather.png"), -1)->setPosition(size.width / 2, size.height / 2);

    Label* title = scene->addChild(Label::create("Widgets", kSerif, 48));
    title->setTextColor(kCream);
    title->enableOutline(kBrown, 3);
    title->setPosition(size.width / 2, size.height - 50);

    Label* status = scene->addChild(Label::create("Tap a row's button", kSans, 24));
    status->setTextColor(kCream);
    status->setPosition(size.width / 2, size.height - 100);

    ScrollView* list = scene->addChild(makeList(status));
    // The 125 is (768 - 518) / 2, which centres the list only in a design 768 wide, unlike the
    // neighbours placed by size.width.
    list->setPosition(125, 590);

    ProgressBar* bar = scene->addChild(ProgressBar::create("slider2.png"));
    bar->setPosition(size.width / 2, 550);
    bar->setPercent(60);

    Slider* slider = scene->addChild(Slider::create("slider1.png", "slider2.png", "atck.png"));
    slider->setPosition(size.width / 2, 505);
    slider->setMaximumValue(100);
    slider->setValue(60);
    // Set after the first value, and the bar was given the same 60, so both start in step without
    // the callback.
    slider->setCallback([bar](Slider* sender, SliderEvent) { bar->setPercent(sender->value()); });

    EditBox* input = scene->addChild(EditBox::create(Size(460, 48), "text_input.png"));
    input->setPosition(size.width / 2, 445);
    input->setFont(kSans, 26);
    input->setFontColor(Color(0, 0, 255));
    input->setPlaceholder("Your name");
    input->setMaxLength(25);

    WebView* page = scene->addChild(WebView::create());
    page->setContentSize(Size(520, 190));
    // Anchored at the bottom middle, the page spans y 210 to 400.
    page->setAnchor(Vec2(0.5f, 0));
    page->setPosition(size.width / 2, 210);
    page->setScalesPageToFit(true);
    page->loadHTMLString(kPage, "");
    return scene;
}
