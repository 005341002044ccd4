// Feeds arbitrary report bodies to the battle report's page builder, then
// lays the page out and paints it in a web view of the report screen's size,
// as the screen does. The input is the body as the store holds it: the JSON
// text the server writes, or anything else.
//
// The store holds the map and the players the defenders' names come from:
// villages whose names and whose players' names are markup, a village
// whose player the store does not know, and ids at the ends of the range.
//
// Faults besides what the sanitizers see: a page holding a tag the builder
// does not write (a name let through as markup), and a page laid out
// smaller than its view.

#include <rapidjson/document.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/WebView.h"
#include "fuzz/ClientHarness.h"
#include "scenes/ReportScene.h"
#include "store/MapModel.h"
#include "store/PlayerModel.h"
#include "store/Report.h"
#include "util/Json.h"

namespace {

// The report screen's page: the window's width less a point on each side.
constexpr float kViewWidth = 766;
constexpr float kViewHeight = 958;

const char* const kMap = R"([
  {"id": 1, "parent_id": 0, "population": 10, "player_id": 2, "x": 0, "y": 0, "name": "Oak"},
  {"id": 2, "parent_id": 0, "population": 10, "player_id": 3, "x": 1, "y": 0,
   "name": "<b>Bold</b> & <script>alert(1)</script>"},
  {"id": 3, "parent_id": 0, "population": 10, "player_id": 99, "x": 2, "y": 0, "name": "Nobody's"},
  {"id": 4, "parent_id": 0, "population": 10, "player_id": 0, "x": 3, "y": 0, "name": "Wild"},
  {"id": 2147483647, "parent_id": 0, "population": 1, "player_id": 2, "x": 2147483647, "y": -2147483648,
   "name": "Far \"corner\" &amp; <img src=x>"}
])";
const char* const kPlayers = R"([
  {"id": 2, "name": "Ann", "alliance_id": 0},
  {"id": 3, "name": "</td></tr></table><h1>Bea", "alliance_id": 0}
])";

// True once the store holds the rows; a store that refuses them stops the run.
bool stockStore(fuzzing::ClientHarness& harness) {
    rapidjson::Document map, players;
    if (!json::parse(kMap, map) || !json::parse(kPlayers, players))
        harness.fail("the store's rows do not parse", {});
    MapModel::insertMapItems(map);
    PlayerModel::insertPlayers(players);
    if (MapModel::getVillageById(2).player != 3) harness.fail("the map did not go into the store", {});
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzzing::ClientHarness harness("report_page");
    static const bool stocked = stockStore(harness);
    (void)stocked;

    std::string_view input(reinterpret_cast<const char*>(data), size);
    Report report;
    report.ident = 1;
    report.title = "Battle";
    report.body = std::string(input);
    std::string page = ReportScene::pageFor(report);

    std::string foreign = fuzzing::firstForeignTag(
        page, {"html", "head", "meta", "body", "table", "tr", "td", "img", "strike"});
    if (!foreign.empty()) harness.fail("the page holds a tag <" + foreign + ">", input);

    auto view = engine::WebView::create();
    view->setContentSize(engine::Size(kViewWidth, kViewHeight));
    view->loadHTMLString(page, "");
    view->setScalesPageToFit(true);
    engine::Size laidOut = view->pageSize();
    if (laidOut.width < kViewWidth || laidOut.height < kViewHeight)
        harness.fail("the page was laid out at " + std::to_string(laidOut.width) + "x" +
                         std::to_string(laidOut.height),
                     input);
    return 0;
}
