// Feeds arbitrary posts and authors to the forum thread's page, through the
// real thread screen built headless: the posts go to the forum model and the
// authors to the store, as their answers would put them there, then the
// screen makes its page and its web view lays it out and paints it.
//
// An input is a JSON object: "posts" is what the server's thread answer
// holds, "players" the rows of the players table (either may be missing or
// anything else). Faults besides what the sanitizers see: a screen that
// shows no page, a page holding a tag the screen does not write (a title,
// text or name let through as markup), and a page laid out smaller than its
// view.

#include <rapidjson/document.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/WebView.h"
#include "fuzz/ClientHarness.h"
#include "scenes/TopicScene.h"
#include "store/ForumModel.h"
#include "store/PlayerModel.h"
#include "util/Json.h"

namespace {

const rapidjson::Value& memberOrNull(const rapidjson::Value& document, const char* key) {
    static const rapidjson::Value kNull;
    const rapidjson::Value* value = json::member(document, key);
    return value ? *value : kNull;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzzing::ClientHarness harness("forum_page");

    std::string_view input(reinterpret_cast<const char*>(data), size);
    rapidjson::Document document;
    if (!json::parse(std::string(input), document) || !document.IsObject()) return 0;
    ForumModel::getInstance()->setPosts(memberOrNull(document, "posts"));
    PlayerModel::insertPlayers(memberOrNull(document, "players"));

    auto screen = TopicScene::create();
    if (!screen) harness.fail("the thread screen was not built", input);
    auto* view = dynamic_cast<engine::WebView*>(screen->findChildByTag(TopicScene::kWebViewTag));
    if (!view) harness.fail("the thread screen shows no page", input);

    std::string foreign = fuzzing::firstForeignTag(
        view->html(), {"html", "head", "style", "body", "table", "tr", "th", "td", "br"});
    if (!foreign.empty()) harness.fail("the page holds a tag <" + foreign + ">", input);
    engine::Size box = view->contentSize();
    engine::Size laidOut = view->pageSize();
    if (laidOut.width < box.width || laidOut.height < box.height)
        harness.fail("the page was laid out at " + std::to_string(laidOut.width) + "x" +
                         std::to_string(laidOut.height),
                     input);
    return 0;
}
