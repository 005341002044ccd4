#include "app/AppDelegate.h"

#include <cstdlib>

#include "app/LiveState.h"
#include "app/LoadingScene.h"
#include "engine/Audio.h"
#include "engine/DesktopNotices.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/HttpClient.h"
#include "engine/Log.h"
#include "engine/PushClient.h"
#include "engine/Settings.h"
#include "engine/TextureCache.h"
#include "engine/View.h"

using namespace engine;

namespace {

// The folder of an asset, "" when it is not among the assets.
std::string folderOf(const std::string& asset) {
    std::string path = FileUtils::instance().fullPathFor(asset);
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

void AppDelegate::onContextAttributes() { View::setContextAttributes(ContextAttributes{8, 8, 8, 8, 24, 8}); }

bool AppDelegate::prepareFiles() {
    FileUtils& files = FileUtils::instance();
    std::string dataDir = options_.dataDir.empty()
                              ? FileUtils::defaultDataDir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"))
                              : options_.dataDir;
    if (dataDir.empty() || !files.setDataDir(dataDir)) {
        log(LogLevel::Error, "app", "cannot use the data folder " + dataDir);
        return false;
    }
    setLogFile(files.writablePath("ardenmark.log"));
    if (!options_.assetsDir.empty()) {
        files.setSearchPaths({options_.assetsDir});
    } else {
        files.setSearchPaths({ARDENMARK_BUILD_ASSETS, ARDENMARK_INSTALL_ASSETS});
    }
    // Of the first screens' pictures the atlas takes longest to decode: a
    // worker starts on it as soon as it can be found, while the rest of the
    // game is set up.
    TextureCache::instance().preload("sprites.png");
    Settings::instance().open(files.writablePath("settings"));
    HttpClient::Options http;
    http.caFile = options_.caFile;
    HttpClient::instance().setOptions(http);
    PushClient::instance().init(files.dataDir(), options_.deviceId);
    return true;
}

bool AppDelegate::configureView() {
    Director& director = Director::instance();
    if (!director.view()) {
        auto view = View::create("Ardenmark2");
        if (!view) return false;
        director.setView(std::move(view));
    }
    director.setDisplayStats(false);
    director.setFrameInterval(1.0f / 60);
    director.view()->setDesignResolution(Size(768, 1024), FitPolicy::ExactFit);
    return true;
}

bool AppDelegate::connectServer() {
    std::string error;
    if (server_.connect(options_.server, FileUtils::instance().dataDir(), folderOf("buildings.json"), error))
        return true;
    log(LogLevel::Error, "app", error);
    return false;
}

void AppDelegate::openAudio() {
    Audio& audio = Audio::instance();
    // A headless run (tests, scripts) records the effects it asks for but
    // makes no sound.
    audio.setMuted(options_.headless);
    if (!options_.headless) audio.open();
}

bool AppDelegate::onLaunched() {
    if (!prepareFiles() || !configureView() || !connectServer()) return false;
    openAudio();
    if (registerScenes_) registerScenes_();
    DesktopNotices::instance().setApplicationName("Ardenmark");
    DesktopNotices::instance().setIcon("ardenmark");
    // Before the first state of this run, so that news is told against
    // what the store held when the game last ran.
    LiveState::instance().start();
    Director::instance().run(LoadingScene::createScene());
    return true;
}

void AppDelegate::onBackground() { Director::instance().stopLoop(); }

void AppDelegate::onForeground() { Director::instance().startLoop(); }
