// How long the web view takes to show a long table: a report-style table of
// 300 rows of ten numbers (a third of them struck through) in a full-width
// bordered table, laid out at the report screen's width. "Layout" is
// parsing and laying the page out; "Load" is what loadHTMLString costs the
// frame it is called in: layout plus painting the page into its strips.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <string>

#include "engine/FileUtils.h"
#include "engine/HtmlPage.h"
#include "engine/WebView.h"

namespace {

std::string tablePage(int rows) {
    std::string html =
        "<html><body><table width=\"100%\" cellspacing=\"0\" cellpadding=\"1\" border=\"1\" "
        "bordercolor=\"#666\">";
    for (int row = 0; row < rows; ++row) {
        html += "<tr>";
        for (int col = 0; col < 10; ++col) {
            std::string number = std::to_string(row * 10 + col);
            html += row % 3 == 2 ? "<td align=\"center\"><strike>" + number + "</strike></td>"
                                 : "<td align=\"center\">" + number + "</td>";
        }
        html += "</tr>";
    }
    return html + "</table></body></html>";
}

void setUp() {
    static bool done = false;
    if (done) return;
    SDL_Init(SDL_INIT_TIMER | SDL_INIT_EVENTS);
    engine::FileUtils::instance().setSearchPaths({ARDENMARK_BUILD_ASSETS});
    done = true;
}

void BM_LayoutTable300Rows(benchmark::State& state) {
    setUp();
    const std::string html = tablePage(300);
    for (auto _ : state) {
        auto page = engine::HtmlPage::create(html, "", 766, 958);
        benchmark::DoNotOptimize(page->height());
    }
}
BENCHMARK(BM_LayoutTable300Rows)->Unit(benchmark::kMillisecond);

void BM_LoadTable300RowsIntoWebView(benchmark::State& state) {
    setUp();
    const std::string html = tablePage(300);
    engine::WebView view;
    view.setContentSize(engine::Size(766, 958));
    for (auto _ : state) {
        view.loadHTMLString(html, "");
        benchmark::DoNotOptimize(view.pageSize());
    }
    state.counters["page_height_px"] = view.pageSize().height;
}
BENCHMARK(BM_LoadTable300RowsIntoWebView)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
