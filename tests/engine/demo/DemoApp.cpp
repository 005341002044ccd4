/*
 * Sets up the asset folder, the window's view and the design resolution, then hands the director
 * one of two scenes to run. The order matters, because both scenes place their nodes by the
 * director's visible size. In the default scene, tapping the button writes to the status label
 * through a pointer held by the button's callback.
 */
#include "DemoApp.h"

#include "WidgetGallery.h"
#include "engine/SpriteFrameCache.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"
#include "engine/View.h"

using namespace engine;

namespace {

const Color kParchment(236, 220, 184);
const Color kInk(70, 45, 25);
const char* kSans = "fonts/Helvetica.ttf";
const char* kSerif = "fonts/bookletter.ttf";

std::unique_ptr<Sprite> solidSprite(int width, int height, uint32_t argb) {
    return Sprite::createWithFrame(SpriteFrame::wholeTexture(Texture::solid(width, height, argb), "solid"));
}

// The callback keeps a bare pointer to the status label, so the label must live as long as the
// menu. Here one scene owns both.
std::unique_ptr<Menu> tapButton(Label* status) {
    auto item = MenuItem::create(solidSprite(320, 100, 0xff8a3b22), solidSprite(320, 100, 0xff5e2614),
                                 nullptr, [status](Node*) { status->setText("Tapped"); });
    Label* caption = item->addChild(Label::create("Tap me", kSans, 40));
    // The caption is a child of the item, so this is the middle of the 320 by 100 picture, not a
    // screen position.
    caption->setPosition(160, 50);
    caption->setTextColor(Color(255, 244, 220));
    return Menu::create(std::move(item));
}

}  // namespace

std::unique_ptr<Scene> DemoApp::createScene() {
    auto scene = Scene::create();
    Size size = Director::instance().visibleSize();
    scene->addChild(ColorLayer::create(kParchment), -1);

    Label* title = scene->addChild(Label::create("Ardenmark engine", kSerif, 72));
    title->setPosition(size.width / 2, size.height - 160);
    title->setTextColor(kInk);

    Label* status = scene->addChild(Label::create("Waiting", kSans, 36));
    status->setPosition(size.width / 2, size.height / 2 - 120);
    status->setTextColor(kInk);

    Menu* menu = scene->addChild(tapButton(status));
    menu->setPosition(size.width / 2, size.height / 2 + 80);
    return scene;
}

bool DemoApp::onLaunched() {
    FileUtils::instance().setSearchPaths({ARDENMARK_BUILD_ASSETS});
    Director& director = Director::instance();
    auto view = View::create("Ardenmark engine demo");
    // Without a view the director is left untouched and no scene is run.
    if (!view) return false;
    director.setView(std::move(view));
    director.view()->setDesignResolution(Size(768, 1024), FitPolicy::ExactFit);
    if (scene_ == "widgets") {
        // The gallery builds sprites from these frames, so they are loaded before it is created. A
        // scene name other than "widgets" gets the tap scene.
        SpriteFrameCache::instance().addFramesFromFile("sprites.plist");
        director.run(createWidgetGallery());
    } else {
        director.run(createScene());
    }
    return true;
}
