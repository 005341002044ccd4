// The report list and the report page: the page's HTML read back cell by
// cell from what the server writes and from broken bodies, the list's rows,
// marking read, deleting, and the page as the web view lays it out.

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "client/scenes/VillageFixture.h"
#include "engine/FileUtils.h"
#include "engine/ScrollView.h"
#include "engine/WebView.h"
#include "scenes/ReportScene.h"
#include "scenes/ReportsScene.h"
#include "server/BattleReport.h"
#include "store/MapModel.h"
#include "store/ReportModel.h"
#include "ui/MiniDialogLayer.h"

namespace {

using engine::Rect;

// A report page read back as lines: one a side ("Attacker `Ann` from `Oak`"
// and the ten count/dead pairs of units 301 to 310) and one for the booty
// where it stands. The reader takes the page apart into the pieces it is
// made of; anything else in it (stray markup, a name that was not escaped,
// a column too many or too few) shows as a line of its own.
std::vector<std::string> readPage(const std::string& table) {
    static const std::regex piece(
        R"re(<tr><td colspan="11" style="text-align: center; background-color: #ccc; color: #2e1507">(Attacker|Defender) `([^`<>]*)` from `([^`<>]*)`</td></tr>)re"
        R"re(|<td align="center"><img src="([^"]*)" alt="" width="16" height="16" /></td>)re"
        R"re(|<td align="center"><strike>([^<]*)</strike></td>)re"
        R"re(|<td align="center">([^<]*)</td>)re"
        R"re(|<td width="25%" align="center">([^<]*)<img src="([^"]*)" alt="" width="16" height="16" /></td>)re"
        R"re(|(<tr><td colspan="11"><table width="100%"><tr>|</tr></table></td></tr>|</tr><tr>(?=<td(?: align|>))|<tr>|</tr>))re"
        R"re(|(<td></td>|<td>Troops</td>|<td>Lost</td>))re");
    const std::string open =
        R"(<table width="100%" cellspacing="0" cellpadding="1" border="1" bordercolor="#666" style="color: #fef1c5">)";
    const std::string close = "</table>";
    if (table.rfind(open, 0) != 0 || table.size() < open.size() + close.size() ||
        table.compare(table.size() - close.size(), close.size(), close) != 0)
        return {"not one outer table: " + table};
    std::string inner = table.substr(open.size(), table.size() - open.size() - close.size());

    std::vector<std::string> lines;
    struct Side {
        std::string head, pictures;
        std::vector<std::string> counts, dead;
    };
    std::vector<Side> sides;
    std::string booty, markup;
    auto flush = [&] {
        if (sides.empty()) return;
        Side& side = sides.back();
        std::string line = side.head;
        std::string wanted;
        for (int u = 301; u <= 310; ++u) wanted += "u" + std::to_string(u) + ".png ";
        if (side.pictures != wanted) line += " pictures: " + side.pictures;
        if (side.counts.size() != 10 || side.dead.size() != 10) {
            line +=
                " columns: " + std::to_string(side.counts.size()) + "/" + std::to_string(side.dead.size());
        } else {
            for (size_t i = 0; i < 10; ++i) line += " " + side.counts[i] + "/" + side.dead[i];
        }
        lines.push_back(line);
        sides.pop_back();
    };
    size_t at = 0;
    for (auto m = std::sregex_iterator(inner.begin(), inner.end(), piece); m != std::sregex_iterator(); ++m) {
        if (static_cast<size_t>(m->position()) != at) break;
        at += static_cast<size_t>(m->length());
        if ((*m)[1].matched) {
            flush();
            sides.push_back(
                {(*m)[1].str() + " `" + (*m)[2].str() + "` from `" + (*m)[3].str() + "`", "", {}, {}});
        } else if ((*m)[7].matched) {
            booty += (booty.empty() ? "Booty " : ", ") + (*m)[7].str() + " " + (*m)[8].str();
            if (booty.size() > 6 && (*m)[8].str() == "crop.png") {
                flush();
                lines.push_back(booty);
                booty.clear();
            }
        } else if (!sides.empty()) {
            if ((*m)[4].matched) sides.back().pictures += (*m)[4].str() + " ";
            if ((*m)[5].matched) sides.back().dead.push_back((*m)[5]);
            if ((*m)[6].matched) sides.back().counts.push_back((*m)[6]);
        }
    }
    flush();
    if (at != inner.size()) lines.push_back("unreadable from: " + inner.substr(at, 80));
    return lines;
}

// Builds the report by hand instead of taking it from the store. The defenders' names still come
// from the villages and players imported in SetUp().
std::vector<std::string> pageOf(const std::string& body) {
    Report report;
    report.ident = 1;
    report.body = body;
    return readPage(ReportScene::prepareReportText(report));
}

std::string repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// Where the first `count` cells of a laid-out page stand down the page
// and how tall they are, readable in a failure. (How the table shares its
// width among the ten columns moves by a point or two with the length of
// the headers' texts.)
std::string firstCellsDown(const engine::WebView& view, size_t count) {
    std::vector<Rect> cells = view.boxesOf("td");
    if (cells.size() < count) return "only " + std::to_string(cells.size()) + " cells";
    std::string out;
    for (size_t i = 0; i < count; ++i) {
        out += std::to_string(static_cast<int>(cells[i].minY())) + "+" +
               std::to_string(static_cast<int>(cells[i].size.height)) + " ";
    }
    return out;
}

// What an unreadable attacker looks like: the side is still drawn, with empty names and ten zeros.
const std::string kNobody = "Attacker `` from `` 0/0 0/0 0/0 0/0 0/0 0/0 0/0 0/0 0/0 0/0";

class ReportsTest : public testing_support::VillageTest {
  protected:
    void SetUp() override {
        // The base fixture is set up first, before anything is imported into the stores.
        VillageTest::SetUp();
        // Village 4 of Cy, village 9 (a name with markup in it) of Dee, and
        // village 13 whose owner is not among the players.
        insert(R"([{"id": 4, "name": "Elm", "player_id": 21, "x": 1, "y": 1},
                   {"id": 9, "name": "Ash<&>", "player_id": 22, "x": 2, "y": 2},
                   {"id": 13, "name": "Fir", "player_id": 99, "x": 3, "y": 3}])",
               MapModel::insertMapItems);
        // The JSON escapes make the second name Dee "D", with real quotes in it, which the page
        // must show as &quot;.
        players(R"([{"id": 21, "name": "Cy"}, {"id": 22, "name": "Dee \"D\""}])");
    }

    static void reports(const std::string& text) { insert(text, ReportModel::insertReports); }

    // Report 3, unread, and report 1, read, in the server's order.
    static void twoReports() {
        // The body is itself JSON inside a JSON string, hence the escaped quotes. The two reports
        // differ in read state, title and date, so their rows can be told apart.
        reports(R"([{"id": 3, "is_read": 0, "title": "Oak attacks Elm", "created_at": "2024-05-06 07:08:09",
                     "body": "{\"attacker\": {\"player\": \"Ann\", \"village\": \"Oak\"}, \"defender\": {}}"},
                    {"id": 1, "is_read": 1, "title": "Elm is under a shield",
                     "created_at": "2023-12-31 23:59:58", "body": "{}"}])");
    }

    static void open(int report) {
        // The scene takes the report to show from the item id, so the id is set before the scene
        // is run.
        game().setItemId(report);
        game().runScene(GameManager::kReport);
        frame();
    }

    static engine::WebView* webView() {
        // The filter has already tested the type, which makes the static cast below valid. The
        // first view found is returned, or null without one.
        auto views = findAll([](engine::Node& n) { return dynamic_cast<engine::WebView*>(&n) != nullptr; });
        return views.empty() ? nullptr : static_cast<engine::WebView*>(views.front());
    }

    static void releaseKey(engine::KeyCode key) {
        engine::KeyEvent event;
        event.key = key;
        dispatcher().keyReleased(event);
    }

    // A player state without report 3, as the server answers the removal.
    static std::string stateWithoutReport3() {
        return R"({"villages": [], "reports": [{"id": 1, "is_read": 1, "title": "Elm is under a shield",
                                               "created_at": "2023-12-31 23:59:58", "body": "{}"}]})";
    }
};

// The page spelled out piece by piece for one small report: every piece,
// its order and the row breaks, exactly.
TEST_F(ReportsTest, ThePageIsMadeOfItsPiecesInOrder) {
    Report report;
    report.body =
        R"({"attacker": {"player": "Ann", "village": "Oak", "army": {"302": {"count": 7, "dead": 2}}},
                      "booty": {"wood": 1, "stone": 2, "iron": 3, "crop": 4},
                      "defender": {"4": {"army": {}}}})";
    auto rows = [](int count302, int dead302) {
        std::string pictures = "<td></td>", counts = "<td>Troops</td>", dead = "<td>Lost</td>";
        for (int u = 301; u <= 310; ++u) {
            pictures += "<td align=\"center\"><img src=\"u" + std::to_string(u) +
                        ".png\" alt=\"\" width=\"16\" height=\"16\" /></td>";
            counts += "<td align=\"center\">" + std::to_string(u == 302 ? count302 : 0) + "</td>";
            dead +=
                "<td align=\"center\"><strike>" + std::to_string(u == 302 ? dead302 : 0) + "</strike></td>";
        }
        return "<tr>" + pictures + "</tr><tr>" + counts + "</tr><tr>" + dead + "</tr>";
    };
    const std::string head =
        "<tr><td colspan=\"11\" style=\"text-align: center; background-color: #ccc; color: #2e1507\">";
    auto booty = [](const char* amount, const char* picture) {
        return std::string("<td width=\"25%\" align=\"center\">") + amount + "<img src=\"" + picture +
               ".png\" alt=\"\" width=\"16\" height=\"16\" /></td>";
    };
    const std::string table =
        "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"1\" border=\"1\" bordercolor=\"#666\" "
        "style=\"color: #fef1c5\">" +
        head + "Attacker `Ann` from `Oak`</td></tr>" + rows(7, 2) +
        "<tr><td colspan=\"11\"><table width=\"100%\"><tr>" + booty("1", "wood") + booty("2", "stone") +
        booty("3", "iron") + booty("4", "crop") + "</tr></table></td></tr>" + head +
        "Defender `Cy` from `Elm`</td></tr>" + rows(0, 0) + "</table>";
    EXPECT_EQ(ReportScene::prepareReportText(report), table);
    EXPECT_EQ(ReportScene::pageFor(report),
              "<html><head><meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"></head>"
              "<body style=\"background-image: url(leather.png); background-repeat: no-repeat; "
              "background-size: cover;\">" +
                  table + "</body></html>");
}

TEST_F(ReportsTest, ThePageShowsEverySideOfTheBody) {
    struct Case {
        const char* note;
        std::string body;
        std::vector<std::string> page;
    };
    // Defenders are keyed by village id: "9" leads to Ash<&> and its owner 22, "77" to no village
    // and so to empty names. In the last case 300 and 311 have no column, the text "7" and the
    // fraction 1.5 count as 0, while 2.0 is accepted as 2 and -1 is kept, giving 2/-1 for unit
    // 303.
    const Case cases[] = {
        {"a unit the army lacks (305) is 0 and a struck-through 0; ten columns always",
         R"({"attacker": {"player": "Ann", "village": "Oak", "army": {"301": {"count": 10, "dead": 2},
             "304": {"count": 5, "dead": 5}, "306": {"count": 4, "dead": 0}}}, "defender": {}})",
         {"Attacker `Ann` from `Oak` 10/2 0/0 0/0 5/5 0/0 4/0 0/0 0/0 0/0 0/0"}},
        {"no booty member, no booty row",
         R"({"attacker": {"player": "Ann", "village": "Oak", "army": {}},
             "defender": {"4": {"army": {"310": {"count": 3, "dead": 1}}}}})",
         {"Attacker `Ann` from `Oak` 0/0 0/0 0/0 0/0 0/0 0/0 0/0 0/0 0/0 0/0",
          "Defender `Cy` from `Elm` 0/0 0/0 0/0 0/0 0/0 0/0 0/0 0/0 0/0 3/1"}},
        {"a booty of zeros still draws its row, between the attacker and the first defender; "
         "two defenders in document order, not by id",
         R"({"attacker": {"player": "Ann", "village": "Oak", "army": {}},
             "booty": {"wood": 0, "stone": 0, "iron": 0, "crop": 0},
             "defender": {"9": {"army": {"301": {"count": 1, "dead": 1}}},
                          "4": {"army": {"302": {"count": 2, "dead": 0}}}}})",
         {"Attacker `Ann` from `Oak` 0/0 0/0 0/0 0/0 0/0 0/0 0/0 0/0 0/0 0/0",
          "Booty 0 wood.png, 0 stone.png, 0 iron.png, 0 crop.png",
          "Defender `Dee &quot;D&quot;` from `Ash&lt;&amp;&gt;` 1/1 0/0 0/0 0/0 0/0 0/0 0/0 0/0 0/0 0/0",
          "Defender `Cy` from `Elm` 0/0 2/0 0/0 0/0 0/0 0/0 0/0 0/0 0/0 0/0"}},
        {"booty beyond 32 bits, as the server may write it",
         R"({"attacker": {"player": "", "village": ""}, "booty": {"wood": 5000000000, "stone": 1,
             "iron": 2, "crop": 3}, "defender": {}})",
         {kNobody, "Booty 5000000000 wood.png, 1 stone.png, 2 iron.png, 3 crop.png"}},
        {"a village the map does not hold has empty names; one whose owner is unknown keeps its own",
         R"({"attacker": {"player": "Ann", "village": "Oak"}, "defender": {"77": {"army": {}},
             "13": {"army": {}}}})",
         {"Attacker `Ann` from `Oak` 0/0 0/0 0/0 0/0 0/0 0/0 0/0 0/0 0/0 0/0",
          "Defender `` from `` 0/0 0/0 0/0 0/0 0/0 0/0 0/0 0/0 0/0 0/0",
          "Defender `` from `Fir` 0/0 0/0 0/0 0/0 0/0 0/0 0/0 0/0 0/0 0/0"}},
        {"names the players wrote go in as text",
         R"({"attacker": {"player": "<b>Ann</b> & \"Bo\"", "village": "O'Hare<img src=x>"}, "defender": {}})",
         {"Attacker `&lt;b&gt;Ann&lt;/b&gt; &amp; &quot;Bo&quot;` from `O&#39;Hare&lt;img src=x&gt;` "
          "0/0 0/0 0/0 0/0 0/0 0/0 0/0 0/0 0/0 0/0"}},
        {"other members of an army, and units that are not objects of integers, count as none",
         R"({"attacker": {"player": "Ann", "village": "Oak", "army": {"300": {"count": 9, "dead": 9},
             "311": {"count": 9, "dead": 9}, "301": 5, "302": {"count": "7", "dead": 1.5},
             "303": {"count": 2.0, "dead": -1}, "abc": {}}}, "defender": {}})",
         {"Attacker `Ann` from `Oak` 0/0 0/0 2/-1 0/0 0/0 0/0 0/0 0/0 0/0 0/0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        EXPECT_EQ(pageOf(c.body), c.page);
    }
}

// Bodies that are not what the server writes still give a page: what can
// be read shows, the rest is empty names and zeros.
TEST_F(ReportsTest, ABrokenBodyGivesAPageOfWhatCanBeRead) {
    struct Case {
        const char* body;
        std::vector<std::string> page;
    };
    // An attacker appears whatever the body holds, but the rest depends on type: "booty": "lots"
    // draws no row, while an empty object draws one of zeros. A defender counts by its key, so
    // "4": 3 still finds Cy and Elm although its value is no object, and "x" and "-9" give empty
    // names.
    const Case cases[] = {
        {"", {kNobody}},  // the report is not in the store
        {"not json", {kNobody}},
        {R"({"attacker": )", {kNobody}},
        {"[1, 2]", {kNobody}},
        {"\"text\"", {kNobody}},
        {"{}", {kNobody}},
        {R"({"attacker": 5, "defender": [], "booty": "lots"})", {kNobody}},
        {R"({"attacker": {"player": 7, "village": null, "army": [1]}})", {kNobody}},
        {R"({"attacker": {"player": "Ann"}})",
         {"Attacker `Ann` from `` 0/0 0/0 0/0 0/0 0/0 0/0 0/0 0/0 0/0 0/0"}},
        {R"({"booty": {}})", {kNobody, "Booty 0 wood.png, 0 stone.png, 0 iron.png, 0 crop.png"}},
        {R"({"defender": {"4": 3, "x": {"army": 1}, "-9": null}})",
         {kNobody, "Defender `Cy` from `Elm` 0/0 0/0 0/0 0/0 0/0 0/0 0/0 0/0 0/0 0/0",
          "Defender `` from `` 0/0 0/0 0/0 0/0 0/0 0/0 0/0 0/0 0/0 0/0",
          "Defender `` from `` 0/0 0/0 0/0 0/0 0/0 0/0 0/0 0/0 0/0 0/0"}},
    };
    for (const Case& c : cases) {
        // The body serves as the label, since these cases have no note.
        SCOPED_TRACE(c.body);
        EXPECT_EQ(pageOf(c.body), c.page);
    }
}

// The body exactly as the server's writer makes it.
TEST_F(ReportsTest, ThePageReadsWhatTheServerWrites) {
    server::BattleReport battle;
    battle.attackerPlayer = "Ann \"the Bold\"";
    battle.attackerVillage = "Oak";
    battle.attacker.add(301, 12, 3);
    battle.attacker.add(310, 1, 1);
    // Unit 311 lies outside the ten columns, so its 3 must not appear anywhere on the page.
    battle.attacker.add(311, 3, 0);
    battle.hasBooty = true;
    // In the order wood, stone, iron, crop, as the expected booty line shows.
    battle.booty = {100, 200, 300, 400};
    // Village 9 is named before 4, and the page must keep that order instead of sorting by id.
    battle.defender(9).add(302, 8, 8);
    // Naming a defender without adding units is enough to give it a side, here one of zeros.
    battle.defender(4);
    EXPECT_EQ(
        pageOf(battle.body()),
        (std::vector<std::string>{
            "Attacker `Ann &quot;the Bold&quot;` from `Oak` 12/3 0/0 0/0 0/0 0/0 0/0 0/0 0/0 0/0 1/1",
            "Booty 100 wood.png, 200 stone.png, 300 iron.png, 400 crop.png",
            "Defender `Dee &quot;D&quot;` from `Ash&lt;&amp;&gt;` 0/0 8/8 0/0 0/0 0/0 0/0 0/0 0/0 0/0 0/0",
            "Defender `Cy` from `Elm` 0/0 0/0 0/0 0/0 0/0 0/0 0/0 0/0 0/0 0/0"}));
}

TEST_F(ReportsTest, TheListShowsEveryReportTopDownInTheServersOrder) {
    twoReports();
    game().runScene(GameManager::kReportList);
    frame();
    ASSERT_NE(layer<ReportsScene>(), nullptr);
    EXPECT_TRUE(shows("Reports"));
    // The notice for an empty list must not appear when there are reports.
    EXPECT_TRUE(childrenOf<MiniDialogLayer>(*layer<ReportsScene>()).empty());

    struct Row {
        const char* title;
        const char* icon;
        const char* date;
        int ident;
    };
    // Unread report 3 has mailn.png and read report 1 has mailo.png. The space between date and
    // time becomes a line break, so the label has two lines.
    const Row rows[] = {{"Oak attacks Elm", "mailn.png", "2024-05-06\n07:08:09", 3},
                        {"Elm is under a shield", "mailo.png", "2023-12-31\n23:59:58", 1}};
    // Starts higher than the first row is expected to lie; each title must then lie strictly below
    // the one before, since y grows upwards.
    float above = 2000;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.title);
        engine::Label* title = label(r.title, nullptr);
        ASSERT_NE(title, nullptr);
        // The title's parent is the row. Icon, date and button are looked up inside it, so a piece
        // that landed in the wrong row is not found.
        engine::Node* row = title->parent();
        EXPECT_LT(title->worldBoundingBox().midY(), above);
        above = title->worldBoundingBox().midY();
        EXPECT_EQ(withFrame(r.icon, row).size(), 1u);
        EXPECT_TRUE(shows(r.date, row));
        ASSERT_NE(item("btn.png", row), nullptr);
        // The button carries the report's id, not its place in the list.
        EXPECT_EQ(item("btn.png", row)->tag(), r.ident);
    }

    // The row's button opens its report.
    tap(item("btn.png", label("Elm is under a shield", nullptr)->parent()));
    EXPECT_EQ(played("click.mp3"), 1);
    frame();
    EXPECT_EQ(game().getCurrentScene(), GameManager::kReport);
    ASSERT_NE(layer<ReportScene>(), nullptr);
    EXPECT_EQ(layer<ReportScene>()->reportId(), 1);
    EXPECT_TRUE(shows("Elm is under a shield"));
}

TEST_F(ReportsTest, WithoutReportsTheListSaysSoAndBackLeadsToTheVillage) {
    reports("[]");
    game().runScene(GameManager::kReportList);
    frame();
    ReportsScene* list = layer<ReportsScene>();
    ASSERT_NE(list, nullptr);
    auto notices = childrenOf<MiniDialogLayer>(*list);
    // A fatal check, because the notice is used by index below.
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0]->localZOrder(), 7);
    EXPECT_TRUE(shows("You Don't have any reports right now.", notices[0]));
    // Without reports no scroll view is built at all, not even an empty one.
    EXPECT_TRUE(
        findAll([](engine::Node& n) { return dynamic_cast<engine::ScrollView*>(&n) != nullptr; }).empty());

    tap(item("btn_back.png"));
    EXPECT_EQ(played("click.mp3"), 1);
    frame();
    EXPECT_EQ(game().getCurrentScene(), GameManager::kOuterVillage);
}

TEST_F(ReportsTest, OnlyAnUnreadReportIsMarkedReadWhenOpened) {
    twoReports();
    struct Case {
        int report;
        std::vector<std::string> sent;
    };
    // Report 3 is unread and sends one request, report 1 is already read, and report 42 is not in
    // the store; the last two must send nothing.
    const Case cases[] = {{3, {"https://game.test/reports/read/3"}}, {1, {}}, {42, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        // Cleared for each case, so a request from the case before is not counted again.
        sent.clear();
        open(c.report);
        EXPECT_EQ(sent, c.sent);
    }
}

TEST_F(ReportsTest, TheReportShowsItsTitleButtonsAndPage) {
    twoReports();
    open(3);
    EXPECT_TRUE(shows("Oak attacks Elm"));
    for (const char* button : {"btn_back.png", "btn_delete.png", "reply_btn.png"})
        EXPECT_NE(item(button), nullptr) << button;
    engine::WebView* view = webView();
    ASSERT_NE(view, nullptr);
    // The view must hold exactly the page made from the stored report, so the checks of pageFor()
    // cover what the player sees.
    EXPECT_EQ(view->html(), ReportScene::pageFor(ReportModel::getReport(3)));
    EXPECT_TRUE(view->scalesPageToFit());
    Rect box = view->worldBoundingBox();
    // The width of 766 and the height of 958 are also the limits for the laid out table in the
    // last test.
    EXPECT_EQ(box, Rect(1, 1, 766, 958));
}

// A title of village names of any length keeps clear of the buttons on its
// line: a little long is set smaller, very long is cut, never unreadable.
TEST_F(ReportsTest, ALongTitleKeepsClearOfTheButtonsAndReadable) {
    for (int letters : {18, 200}) {
        SCOPED_TRACE(letters);
        const std::string title(static_cast<size_t>(letters), 'W');
        reports(R"([{"id": 7, "is_read": 1, "title": ")" + title + R"(", "created_at": "2024-05-06 07:08:09",
                     "body": "{}"}])");
        open(7);
        std::vector<engine::Node*> found = findAll([&title](engine::Node& n) {
            auto* label = dynamic_cast<engine::Label*>(&n);
            return label && label->text() == title;
        });
        ASSERT_EQ(found.size(), 1u);
        auto* label = static_cast<engine::Label*>(found[0]);
        Rect box = label->worldBoundingBox();
        EXPECT_GE(box.minX(), 126);
        EXPECT_LE(box.maxX(), 768 - 126);
        EXPECT_GE(label->scaleX(), 0.75f);
    }
}

TEST_F(ReportsTest, BackAndReplyBothReturnToTheList) {
    twoReports();
    for (const char* button : {"btn_back.png", "reply_btn.png"}) {
        SCOPED_TRACE(button);
        // Opened again for each button, because the tap before has led back to the list.
        open(3);
        // Cleared after opening, so the count below is the button's own click.
        engine::Audio::instance().clearLog();
        tap(item(button));
        EXPECT_EQ(played("click.mp3"), 1);
        frame();
        EXPECT_EQ(game().getCurrentScene(), GameManager::kReportList);
        EXPECT_NE(layer<ReportsScene>(), nullptr);
    }
}

// The report stays on screen until the removal's own answer has been
// imported; further taps on delete send nothing more.
TEST_F(ReportsTest, DeleteReturnsToTheListOnceItsAnswerHasArrived) {
    twoReports();
    open(3);
    sent.clear();
    tap(item("btn_delete.png"));
    tap(item("btn_delete.png"));
    EXPECT_EQ(sent, std::vector<std::string>{"https://game.test/reports/delete/3"});
    EXPECT_EQ(played("click.mp3"), 1);
    frame();
    EXPECT_EQ(game().getCurrentScene(), GameManager::kReport);

    // Another answer (the mark-read one, say) is not the removal's.
    answer(R"({"villages": []})");
    frame();
    EXPECT_EQ(game().getCurrentScene(), GameManager::kReport);
    pending.back()(stateWithoutReport3());
    frame();
    EXPECT_EQ(game().getCurrentScene(), GameManager::kReportList);
    EXPECT_FALSE(shows("Oak attacks Elm"));
    EXPECT_TRUE(shows("Elm is under a shield"));
}

// The player went back to the list before the removal's answer came.
TEST_F(ReportsTest, DeleteReturnsToTheListOnlyFromTheReportItRemoves) {
    struct Case {
        const char* note;
        int reopened;  // the report opened from the list meanwhile; 0 for none
        bool returns;
    };
    const Case cases[] = {
        {"still on the list", 0, false},
        {"on another report", 1, false},
        {"on the same report, which the list still held", 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        twoReports();
        open(3);
        tap(item("btn_delete.png"));
        Http::BodyCallback removal = pending.back();
        tap(item("btn_back.png"));
        frame();
        if (c.reopened) open(c.reopened);
        int scene = game().getCurrentScene();
        raised.clear();
        removal(stateWithoutReport3());
        ASSERT_EQ(raised, std::vector<std::string>{"Data Updated"});
        EXPECT_EQ(director().hasPendingSceneChange(), c.returns);
        frame();
        EXPECT_EQ(game().getCurrentScene(), c.returns ? GameManager::kReportList : scene);
    }
}

TEST_F(ReportsTest, TheBackKeyEndsTheGameOnBothScreens) {
    twoReports();
    struct Case {
        int scene;
        engine::KeyCode key;
        bool ends;
    };
    // Enter and Backspace stand for other keys; Backspace in particular must not be taken for
    // Back.
    const Case cases[] = {
        {GameManager::kReportList, engine::KeyCode::Back, true},
        {GameManager::kReport, engine::KeyCode::Back, true},
        {GameManager::kReportList, engine::KeyCode::Enter, false},
        {GameManager::kReport, engine::KeyCode::Backspace, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.scene) + (c.ends ? " back" : " other key"));
        // The end of the game reached by one case would otherwise still be set in the next.
        director().reset();
        // Needed by the report page; the list is run with the same id set.
        game().setItemId(3);
        game().runScene(c.scene);
        frame();
        releaseKey(c.key);
        EXPECT_EQ(director().hasEnded(), c.ends);
    }
}

// A defending village and its owner with names far longer than a line, as
// another server may hand them on: the defender's header wraps them within
// the page, which keeps the screen's width unscaled, and the attacker's
// header and rows above it keep their heights and places down the page.
TEST_F(ReportsTest, LongNamesWrapWithinThePage) {
    reports(R"([{"id": 3, "is_read": 1, "title": "Oak attacks Elm", "created_at": "2024-05-06 07:08:09",
                 "body": "{\"attacker\": {\"player\": \"Ann\", \"village\": \"Oak\"}, \"defender\": {\"4\": {}}}"}])");
    open(3);
    ASSERT_NE(webView(), nullptr);
    const float screen = webView()->contentSize().width;
    // The attacker's header and the 33 cells of his three rows (each with
    // its label).
    const size_t attackerCells = 34;
    const std::string attacker = firstCellsDown(*webView(), attackerCells);
    struct Case {
        const char* note;
        std::string player, village;
    };
    const Case cases[] = {
        {"a 190-letter name from a 2,000-letter village", repeat("P", 190), repeat("v", 2000)},
        // U+01C4, the widest letter of the page's font.
        {"the widest letter", repeat("\u01C4", 190), repeat("\u01C4", 2000)},
        {"entities, one character each", repeat("&", 190), repeat("<>", 1000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        insert(R"([{"id": 4, "name": ")" + c.village + R"(", "player_id": 21, "x": 1, "y": 1}])",
               MapModel::insertMapItems);
        players(R"([{"id": 21, "name": ")" + c.player + R"("}])");
        open(3);
        ASSERT_NE(webView(), nullptr);
        EXPECT_EQ(webView()->pageSize().width, screen);
        EXPECT_EQ(webView()->pageScale(), 1);
        EXPECT_EQ(firstCellsDown(*webView(), attackerCells), attacker);
        // The defender's header is there below, many lines tall.
        std::vector<Rect> cells = webView()->boxesOf("td");
        ASSERT_GT(cells.size(), attackerCells);
        EXPECT_GT(cells[attackerCells].size.height, 10 * 16.0f);
    }
}

// A real report laid out by the web view: a table of unit pictures found
// among the assets, grey headers, on the leather, within the view.
TEST_F(ReportsTest, TheWebViewLaysTheReportOutAsATableWithPictures) {
    server::BattleReport battle;
    battle.attackerPlayer = "Ann";
    battle.attackerVillage = "Oak";
    battle.attacker.add(301, 12, 3);
    battle.hasBooty = true;
    battle.booty = {100, 200, 300, 400};
    battle.defender(4).add(302, 8, 8);
    // A defender without units still gives a third side, which the counts of pictures and
    // struck-through cells below rely on.
    battle.defender(9);
    rapidjson::Document list;
    list.SetArray();
    rapidjson::Value row(rapidjson::kObjectType);
    // RapidJSON's StringRef refers to the characters without copying them, so this string has to
    // outlive the document. A temporary from battle.body() would leave the member pointing at
    // freed memory.
    std::string body = battle.body();
    row.AddMember("id", 5, list.GetAllocator());
    row.AddMember("title", "Oak attacks Elm", list.GetAllocator());
    row.AddMember("body", rapidjson::StringRef(body.c_str()), list.GetAllocator());
    row.AddMember("created_at", "2024-05-06 07:08:09", list.GetAllocator());
    // PushBack moves the row into the array, so its members have to be added before this.
    list.PushBack(row, list.GetAllocator());
    ReportModel::insertReports(list);
    open(5);
    engine::WebView* view = webView();
    ASSERT_NE(view, nullptr);

    // Three sides of ten pictures and the booty's four, all 16 x 16; each
    // row of units left to right on one line; the table within the view.
    std::vector<Rect> pictures = view->boxesOf("img");
    // 3 * 10 unit pictures and 4 of the booty. A fatal check, because the pictures are used by
    // index below.
    ASSERT_EQ(pictures.size(), 34u);
    for (const Rect& p : pictures) EXPECT_EQ(p.size, engine::Size(16, 16));
    // The first ten pictures are the attacker's units: equal y puts them on one line, and rising x
    // puts them in order.
    for (size_t i = 1; i < 10; ++i) {
        EXPECT_EQ(pictures[i].origin.y, pictures[0].origin.y);
        EXPECT_GT(pictures[i].origin.x, pictures[i - 1].origin.x);
    }
    // One struck-through cell a unit on each of the three sides, zeros included.
    EXPECT_EQ(view->boxesOf("strike").size(), 30u);
    std::vector<Rect> tables = view->boxesOf("table");
    ASSERT_EQ(tables.size(), 2u);  // the report and the booty's row
    // Each side has four rows, a heading and three rows of cells, taken as at least 16 high: 3 * 4
    // * 16 = 192 without the booty.
    EXPECT_GT(tables[0].size.height, 3 * 4 * 16.0f);
    EXPECT_LE(tables[0].maxX(), 766);
    EXPECT_LT(tables[0].maxY(), 958);
    // A scale of 1 means the table fits by itself and is not shrunk to the width of the view.
    EXPECT_EQ(view->pageScale(), 1);

    // Every picture the page names is an asset file.
    static const std::regex named(R"re((?:src="|url\()([^")]+))re");
    const std::string html = view->html();
    int names = 0;
    for (auto m = std::sregex_iterator(html.begin(), html.end(), named); m != std::sregex_iterator();
         ++m, ++names)
        EXPECT_FALSE(engine::FileUtils::instance().fullPathFor((*m)[1]).empty()) << (*m)[1];
    // The 34 pictures of the table and the leather of the body. The count also keeps the loop from
    // passing with nothing matched.
    EXPECT_EQ(names, 35);

    // The headers are grey, the page below the table is leather, and the
    // pictures are painted: the same page with pictures that cannot be
    // found differs inside the first picture's box.
    std::vector<Rect> cells = view->boxesOf("td");
    ASSERT_FALSE(cells.empty());
    // The first cell is the attacker's heading, filled with #ccc. The point lies 3 in from the
    // left edge, past the border and away from the centred text; the mask leaves out the top byte
    // of the pixel.
    EXPECT_EQ(
        view->pagePixel(static_cast<int>(cells[0].minX()) + 3, static_cast<int>(cells[0].midY())) & 0xffffffu,
        0xccccccu);
    // Half of the 766 across and 100 below the table, where nothing but the background is drawn.
    // Neither white nor black may show there.
    uint32_t below = view->pagePixel(383, static_cast<int>(tables[0].maxY()) + 100) & 0xffffffu;
    EXPECT_NE(below, 0xffffffu);
    EXPECT_NE(below, 0u);
    auto blank = engine::WebView::create();
    // The same size gives the same layout, so pixels at equal positions can be compared.
    blank->setContentSize(view->contentSize());
    // Renames just the files that begin with "u", the unit pictures; the booty's pictures and the
    // leather stay as they are.
    blank->loadHTMLString(std::regex_replace(html, std::regex(R"(src="u)"), R"(src="missing-u)"), "");
    int differing = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            int px = static_cast<int>(pictures[0].minX()) + x, py = static_cast<int>(pictures[0].minY()) + y;
            if (view->pagePixel(px, py) != blank->pagePixel(px, py)) ++differing;
        }
    }
    // The box holds 16 * 16 = 256 pixels, and more than one row's worth of them must differ.
    EXPECT_GT(differing, 16);
}

}  // namespace
