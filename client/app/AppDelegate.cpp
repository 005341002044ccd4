#include "app/AppDelegate.h"

#include <cstdlib>

#include "app/StartScene.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/HttpClient.h"
#include "engine/Log.h"
#include "engine/PushClient.h"
#include "engine/Settings.h"
#include "engine/View.h"

using namespace engine;

void AppDelegate::onContextAttributes() {
    View::setContextAttributes(ContextAttributes{8, 8, 8, 8, 24, 8});
}

bool AppDelegate::prepareFiles() {
    FileUtils& files = FileUtils::instance();
    std::string dataDir = options_.dataDir.empty()
                              ? FileUtils::defaultDataDir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"))
                              : options_.dataDir;
    if (dataDir.empty() || !files.setDataDir(dataDir)) {
        log(LogLevel::Error, "app", "cannot use the data folder " + dataDir);
        return false;
    }
    if (!options_.assetsDir.empty()) {
        files.setSearchPaths({options_.assetsDir});
    } else {
        files.setSearchPaths({ARDENMARK_BUILD_ASSETS, ARDENMARK_INSTALL_ASSETS});
    }
    Settings::instance().open(files.writablePath("settings"));
    HttpClient::Options http;
    http.caFile = options_.caFile;
    HttpClient::instance().setOptions(http);
    PushClient::instance().init(files.dataDir(), options_.deviceId);
    return true;
}

bool AppDelegate::onLaunched() {
    if (!prepareFiles()) return false;
    Director& director = Director::instance();
    if (!director.view()) {
        auto view = View::create("Ardenmark2");
        if (!view) return false;
        director.setView(std::move(view));
    }
    director.setDisplayStats(false);
    director.setFrameInterval(1.0f / 60);
    director.view()->setDesignResolution(Size(768, 1024), FitPolicy::ExactFit);
    director.run(StartScene::createScene());
    return true;
}

void AppDelegate::onBackground() { Director::instance().stopLoop(); }

void AppDelegate::onForeground() { Director::instance().startLoop(); }
