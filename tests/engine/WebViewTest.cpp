// The web view: report and forum tables laid out as a browser would (spans,
// right-to-left, the presentational attributes), pictures from the assets
// and the atlas and never from the network, strike-through, fonts,
// scale-to-fit, drag scrolling that stops at the page's ends, the painted
// page on a headless screenshot, and malformed HTML.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <random>
#include <string>
#include <vector>

#include "HeadlessFixture.h"
#include "engine/FileUtils.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"
#include "engine/WebView.h"
#include "support/LoopbackServer.h"
#include "support/TempDir.h"

namespace {

using engine::Color;
using engine::Rect;
using engine::Size;
using engine::Vec2;
using engine::WebView;
using testing_support::sameColor;

// Black also stands for an unpainted screen: the tests expect it at points outside a view and
// below the end of a page.
const Color kBlack(0, 0, 0), kRed(255, 0, 0), kGreen(0, 255, 0), kBlue(0, 0, 255);

// Alpha sits in the top byte but goes last into Color: 0xffff0000 becomes (255, 0, 0) with alpha
// 255.
Color colorOf(uint32_t argb) {
    return Color((argb >> 16) & 0xff, (argb >> 8) & 0xff, argb & 0xff, static_cast<uint8_t>(argb >> 24));
}

// Opaque enough and dark: the pixels of black text.
bool isInk(uint32_t argb) {
    // The alpha test matters because unpainted page pixels have alpha 0, and a clear pixel of
    // value 0 would otherwise pass for black.
    Color c = colorOf(argb);
    // The channel sum runs from 0 to 765, so 240 means an average below 80. Pure red sums to 255
    // and is not ink.
    return c.a > 128 && c.r + c.g + c.b < 240;
}

// A failed ASSERT leaves only this helper, not the test that called it, so the test goes on
// without the picture.
void writePicture(const std::string& path, int width, int height, uint32_t argb) {
    std::shared_ptr<engine::Texture> picture = engine::Texture::solid(width, height, argb);
    ASSERT_EQ(IMG_SavePNG(picture->surface(), path.c_str()), 0) << IMG_GetError();
}

// A battle report as the game builds it: a grey header across ten columns,
// then a row of ten unit pictures, a row of counts and a row of losses
// struck through, in a full-width bordered table.
std::string reportPage() {
    // The header is one cell over ten columns and the three rows below add ten each, so the page
    // holds 31 td cells in document order. The layout test indexes them by that order.
    std::string rows =
        "<tr><td colspan=\"10\" style=\"text-align: center; background-color: #ccc\">Attacker `Ann` from "
        "`Elm`</td></tr><tr>";
    for (int u = 301; u <= 310; ++u)
        rows += "<td align=\"center\"><img src=\"u" + std::to_string(u) +
                ".png\" alt=\"\" width=\"16\" height=\"16\" /></td>";
    rows += "</tr><tr>";
    // The counts run from 11 (301 - 290) to 20, so each has two digits and the columns need about
    // the same width.
    for (int u = 301; u <= 310; ++u) rows += "<td align=\"center\">" + std::to_string(u - 290) + "</td>";
    rows += "</tr><tr>";
    // The remainders give 1, 2, 3, 0 and so on, so some losses are a struck-through zero.
    for (int u = 301; u <= 310; ++u)
        rows += "<td align=\"center\"><strike>" + std::to_string(u % 4) + "</strike></td>";
    rows += "</tr>";
    return "<html><head><meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"></head>"
           "<body style=\"background-image: url(leather.png); background-repeat: no-repeat; background-size: "
           "cover;\"><table width=\"100%\" cellspacing=\"0\" cellpadding=\"1\" border=\"1\" "
           "bordercolor=\"#666\">" +
           rows + "</table></body></html>";
}

// One forum post as the game builds it: a title row across both columns,
// the text spanning five rows beside the author's column, whose last cell
// has no row tag of its own.
std::string forumPost(const std::string& tableAttributes) {
    // This makes six th cells and one td. The row span of 5 starts in the second row and needs the
    // untagged date cell as its fifth row: Ann, Attacking, Defending, Raiding, date. The
    // right-to-left test relies on this order and these counts.
    return "<table" + tableAttributes +
           "><tr><th colspan=\"2\">Title</th></tr>"
           "<tr><td rowspan=\"5\">The text of the post</td><th width=\"50\">Ann</th></tr>"
           "<tr><th>Attacking<br />1</th></tr>"
           "<tr><th>Defending<br />2</th></tr>"
           "<tr><th>Raiding<br />3</th></tr>"
           "<th>2024-01-02<br />10:11:12</th></table>";
}

// Each test gets a fresh fixture, with its own picture folder and running scene, so pictures one
// test writes do not reach the next. A test loads a page with show(), then reads boxes and pixels
// in page coordinates, or draws a frame and reads the screen in design coordinates.
class WebViewTest : public testing_support::HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // The factor gives each unit its own colour. The largest product, 310 * 7919 = 2454890,
        // stays below 2^24, so it cannot spill into the alpha byte: 301 gives 0xff245f03.
        for (int u = 301; u <= 310; ++u)
            writePicture(pictures_.file("u" + std::to_string(u) + ".png"), 16, 16, 0xff000000u | (u * 7919u));
        // Opaque red and 10 by 10: later tests recognise this file by both its colour and its
        // natural size.
        writePicture(pictures_.file("p.png"), 10, 10, 0xffff0000u);
        // The test's pictures come first: the build's assets hold game art
        // of the same names.
        engine::FileUtils::instance().setSearchPaths({pictures_.path(), ARDENMARK_BUILD_ASSETS});
        scene_ = &runScene();
    }

    // A web view on the running scene, its bottom left corner at `origin`.
    WebView& show(const std::string& html, Size size = Size(768, 1024), Vec2 origin = Vec2(0, 0),
                  bool fit = false) {
        // The view joins the scene only after its page is loaded. The scene then owns it, and the
        // returned reference is good for as long as it stays there. A second call adds another
        // view and leaves the first in place.
        auto view = WebView::create();
        // With the anchor at the corner, the position is the bottom left corner and not some other
        // point of the box.
        view->setAnchor(Vec2(0, 0));
        view->setPosition(origin);
        view->setContentSize(size);
        view->setScalesPageToFit(fit);
        view->loadHTMLString(html, "");
        return *scene_->addChild(std::move(view));
    }

    // The design point that shows the page pixel (x, y).
    static Vec2 designPointOf(const WebView& view, float x, float y) {
        // Page y grows downwards from the top and design y grows upwards, so y is taken off the
        // top edge of the box. For a view at (100, 300) of 500 by 300, unscaled and unscrolled,
        // page point (20, 10) is at (120, 590). Scrolling down by 50 lifts it to 640.
        Rect box = view.worldBoundingBox();
        float scale = view.pageScale();
        return Vec2(box.minX() + x * scale - view.scrollOffset().x,
                    box.maxY() - (y * scale - view.scrollOffset().y));
    }

    // The tests draw a frame before they read from here, since loading or scrolling a page does
    // not by itself put it on the screen.
    uint32_t screenAt(Vec2 design) { return pixelAt(design.x, design.y); }

    // One finger goes down, moves in two equal steps and lifts, all through the director's
    // dispatcher, so touches are hit-tested as in the running program. The scroll tests count on
    // the full distance between the two points.
    void drag(Vec2 from, Vec2 to) {
        engine::EventDispatcher& events = director_().eventDispatcher();
        events.touchBegan(from);
        events.touchMoved(Vec2((from.x + to.x) / 2, (from.y + to.y) / 2));
        events.touchMoved(to);
        events.touchEnded(to);
    }

    testing_support::TempDir pictures_;
    // Not owned: it points at the scene that runScene() made in SetUp(), and show() needs it set.
    engine::Scene* scene_ = nullptr;
};

// Boxes are in page coordinates, so a larger minY is further down the page.
TEST_F(WebViewTest, ReportTableLaysOutTenColumnsLeftToRight) {
    WebView& view = show(reportPage(), Size(766, 958));
    std::vector<Rect> pictures = view.boxesOf("img");
    std::vector<Rect> cells = view.boxesOf("td");
    ASSERT_EQ(pictures.size(), 10u);
    ASSERT_EQ(cells.size(), 31u);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE("column " + std::to_string(i));
        // Cell 0 is the header, so the rows start at 1, 11 and 21: column 3 is made of cells 4, 14
        // and 24.
        const Rect &picture = cells[1 + i], &count = cells[11 + i], &loss = cells[21 + i];
        EXPECT_EQ(pictures[i].size, Size(16, 16));
        EXPECT_EQ(pictures[i].minY(), pictures[0].minY());
        // The centre is tested, so this holds whatever padding and border the cell has.
        EXPECT_TRUE(picture.contains(Vec2(pictures[i].midX(), pictures[i].midY())));
        // The three rows share the columns, one under the other.
        EXPECT_EQ(count.minX(), picture.minX());
        EXPECT_EQ(loss.minX(), picture.minX());
        EXPECT_GT(count.minY(), picture.minY());
        EXPECT_GT(loss.minY(), count.minY());
        // In this row cells[i] is the cell to the left of cells[1 + i]. Column 0 is left out
        // because cells[0] is the header.
        if (i > 0) {
            EXPECT_GT(picture.minX(), cells[i].minX());
            EXPECT_GT(pictures[i].minX(), pictures[i - 1].minX());
        }
    }
    // The spare width of the full-width table is shared out among the
    // columns, not all given to the last one.
    float narrowest = 1e9f, widest = 0;
    // The header at index 0 is skipped, as its width is that of the whole table and would spoil
    // the maximum.
    for (int i = 1; i <= 10; ++i) {
        narrowest = std::min(narrowest, cells[i].size.width);
        widest = std::max(widest, cells[i].size.width);
    }
    // A quarter of slack allows for text widths and rounding. If one column took all the spare
    // width, it would be several times as wide as the others.
    EXPECT_LT(widest, narrowest * 1.25f);
    // The header spans all ten columns.
    EXPECT_NEAR(cells[0].minX(), cells[1].minX(), 1);
    // One pixel of tolerance leaves room for how borders and rounding fall at the table's edges.
    EXPECT_NEAR(cells[0].maxX(), cells[10].maxX(), 1);
}

TEST_F(WebViewTest, PicturesTakeTheirAttributeSizeAndOnlyAssetsAreDrawn) {
    struct Case {
        const char* note;
        std::string tag;
        Size size;
        bool drawn;
    };
    // The last two cases name a file that does exist, so a green result shows that this form of
    // address is refused, not that the picture is missing.
    const std::vector<Case> cases = {
        {"width and height given", "<img src=\"p.png\" width=\"40\" height=\"30\">", Size(40, 30), true},
        {"natural size", "<img src=\"p.png\">", Size(10, 10), true},
        {"missing picture keeps its box", "<img src=\"missing.png\" width=\"12\" height=\"8\">", Size(12, 8),
         false},
        {"web address", "<img src=\"http://example.com/x.png\" width=\"14\" height=\"9\">", Size(14, 9),
         false},
        {"network path", "<img src=\"//example.com/p.png\" width=\"14\" height=\"9\">", Size(14, 9), false},
        {"file address of an asset",
         "<img src=\"file://" + pictures_.file("p.png") + "\" width=\"14\" height=\"9\">", Size(14, 9),
         false},
        {"absolute path of an asset",
         "<img src=\"" + pictures_.file("p.png") + "\" width=\"14\" height=\"9\">", Size(14, 9), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        WebView& view =
            show("<body style=\"margin: 0; background-color: #00ff00\">" + c.tag + "</body>", Size(300, 200));
        std::vector<Rect> boxes = view.boxesOf("img");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].size, c.size);
        // The middle pixel is well inside the box: for 40 by 30 it is 20 across and 15 down from
        // the corner.
        uint32_t middle =
            view.pagePixel(static_cast<int>(boxes[0].midX()), static_cast<int>(boxes[0].midY()));
        EXPECT_TRUE(sameColor(middle, c.drawn ? kRed : kGreen));
    }
}

// The page tries a linked stylesheet, an import, a script, a background and two pictures, one with
// no scheme in its address. A local server counts what arrives. The anchor is there to show that a
// link is not followed just by being on the page.
TEST_F(WebViewTest, NothingIsFetchedFromTheNetwork) {
    testing_support::LoopbackServer server;
    // Atomic because the handler runs on the server's threads while the test reads the count on
    // its own.
    std::atomic<int> requests{0};
    // The pattern matches any path, so a GET for whichever of the addresses below would be
    // counted.
    server.get(".*", [&](const httplib::Request&, httplib::Response& response) {
        ++requests;
        response.set_content("body { color: red }", "text/css");
    });
    ASSERT_TRUE(server.start());
    std::string hostPath = "//127.0.0.1:" + std::to_string(server.port()) + "/x.png";
    show("<html><head><link rel=\"stylesheet\" href=\"" + server.url("/a.css") + "\"><style>@import url(" +
         server.url("/b.css") + ");</style><script src=\"" + server.url("/c.js") + "\"></script></head>" +
         "<body style=\"background-image: url(" + server.url("/bg.png") + ")\"><img src=\"" +
         server.url("/x.png") + "\" width=\"10\" height=\"10\"><img src=\"" + hostPath + "\"><a href=\"" +
         server.url("/d") + "\">link</a></body></html>");
    // Drawing gives fetches that might wait for painting their chance to happen before the count
    // is read.
    drawFrame();
    server.stop();
    EXPECT_EQ(requests.load(), 0);
}

TEST_F(WebViewTest, PicturesComeFromTheAssetFilesFirstThenTheAtlas) {
    // A 32 × 32 atlas: "turned.png" (20 × 10, left half red, right half
    // blue) stored turned a quarter clockwise in x 0..10, y 0..20, and
    // "both.png", red, which an asset file of the same name shadows.
    std::shared_ptr<engine::Texture> atlas = engine::Texture::solid(32, 32, 0);
    // A quarter turn clockwise carries the left side of the upright picture to the top, so the red
    // left half fills y 0 to 9 and the blue right half y 10 to 19.
    SDL_Rect topHalf{0, 0, 10, 10}, bottomHalf{0, 10, 10, 10}, both{16, 0, 4, 4};
    SDL_FillRect(atlas->surface(), &topHalf, 0xffff0000u);
    SDL_FillRect(atlas->surface(), &bottomHalf, 0xff0000ffu);
    SDL_FillRect(atlas->surface(), &both, 0xffff0000u);
    // The frame of turned.png is listed as 20 by 10, its upright size, though it occupies 10 by 20
    // in the atlas. The rotated flag is what tells the two apart.
    const std::string plist =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>frames</key><dict>"
        "<key>turned.png</key><dict><key>frame</key><string>{{0,0},{20,10}}</string><key>offset</key>"
        "<string>{0,0}</string><key>rotated</key><true/><key>sourceSize</key><string>{20,10}</string></dict>"
        "<key>both.png</key><dict><key>frame</key><string>{{16,0},{4,4}}</string><key>offset</key>"
        "<string>{0,0}</string><key>rotated</key><false/><key>sourceSize</key><string>{4,4}</string></dict>"
        "</dict><key>metadata</key><dict><key>format</key><integer>2</integer><key>size</key>"
        "<string>{32,32}</string></dict></dict></plist>";
    ASSERT_TRUE(engine::SpriteFrameCache::instance().addFramesFromText(plist, atlas));
    // Green on disk against red in the atlas: the colour drawn shows which source won.
    writePicture(pictures_.file("both.png"), 4, 4, 0xff00ff00u);

    WebView& view = show("<body style=\"margin: 0\"><img src=\"turned.png\"><img src=\"both.png\"></body>",
                         Size(200, 100));
    std::vector<Rect> boxes = view.boxesOf("img");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].size, Size(20, 10));
    int x = static_cast<int>(boxes[0].minX()), y = static_cast<int>(boxes[0].minY());
    // Columns 0 to 9 are the left half and 10 to 19 the right, so x + 4 and x + 15 fall clearly
    // inside each. A turn in the wrong direction would swap the colours.
    EXPECT_TRUE(sameColor(view.pagePixel(x + 4, y + 5), kRed));
    EXPECT_TRUE(sameColor(view.pagePixel(x + 15, y + 5), kBlue));
    EXPECT_TRUE(sameColor(
        view.pagePixel(static_cast<int>(boxes[1].midX()), static_cast<int>(boxes[1].midY())), kGreen));

    // A local base folder is looked in first; a base that points off the
    // device is ignored rather than followed.
    ASSERT_EQ(mkdir(pictures_.file("reports").c_str(), 0700), 0);
    // This p.png differs from the one in the root folder in size and colour, so either check tells
    // which file was used.
    writePicture(pictures_.file("reports/p.png"), 6, 6, 0xff0000ffu);
    view.loadHTMLString("<body style=\"margin: 0\"><img src=\"p.png\"></body>", "reports");
    Rect box = view.boxesOf("img").at(0);
    EXPECT_EQ(box.size, Size(6, 6));
    EXPECT_TRUE(sameColor(view.pagePixel(static_cast<int>(box.midX()), static_cast<int>(box.midY())), kBlue));
    // The remote base is given twice, in the page's head and as the argument. The picture must
    // then come from the search paths: 10 by 10 and red.
    view.loadHTMLString(
        "<head><base href=\"http://example.com/\"></head><body style=\"margin: 0\"><img src=\"p.png\">",
        "http://example.com/");
    // The box is asked for again because the earlier one belongs to the page just replaced.
    box = view.boxesOf("img").at(0);
    EXPECT_EQ(box.size, Size(10, 10));
    EXPECT_TRUE(sameColor(view.pagePixel(static_cast<int>(box.midX()), static_cast<int>(box.midY())), kRed));
}

// Both cells hold the same text, so the plain one serves as the control: a line joins the ink
// across the space, and without it the space breaks each pixel row.
TEST_F(WebViewTest, StruckThroughTextHasALineAcrossIt) {
    WebView& view =
        show("<body style=\"margin: 0\"><table><tr><td><strike>1 2</strike></td><td>1 2</td></tr></table>",
             Size(300, 100));
    std::vector<Rect> cells = view.boxesOf("td");
    ASSERT_EQ(cells.size(), 2u);
    // For each cell: how wide its ink spreads, and the longest unbroken
    // run of ink along one pixel row.
    auto measure = [&](const Rect& cell, int& spread, int& longestRun) {
        // The starting values lie outside the 300 pixel page on either side. A cell without ink
        // ends with a large negative spread, which fails the check for more than 10.
        int left = 1 << 20, right = -1;
        longestRun = 0;
        for (int y = static_cast<int>(cell.minY()); y < cell.maxY(); ++y) {
            int run = 0;
            for (int x = static_cast<int>(cell.minX()); x < cell.maxX(); ++x) {
                bool ink = isInk(view.pagePixel(x, y));
                // A clear pixel sets the run back to zero, and each row starts afresh, so ink in
                // different rows is not joined.
                run = ink ? run + 1 : 0;
                longestRun = std::max(longestRun, run);
                if (ink) left = std::min(left, x), right = std::max(right, x);
            }
        }
        spread = right - left + 1;
    };
    int spread = 0, run = 0;
    measure(cells[0], spread, run);
    EXPECT_GT(spread, 10);
    // The two pixels of slack allow for line ends too pale to count as ink.
    EXPECT_GE(run, spread - 2) << "the line runs through the space between the words";
    measure(cells[1], spread, run);
    EXPECT_GT(spread, 10);
    EXPECT_LT(run, spread / 2);
}

TEST_F(WebViewTest, FontsFollowTheFamilyAndTheWeight) {
    // Each word has a table of its own so that its cell shrinks to that word. In a shared column
    // the cells would all take the widest word's width and the comparisons would say nothing.
    WebView& view = show(
        "<table><tr><td>Attacking</td></tr></table>"
        "<table><tr><td style=\"font-family: serif\">Attacking</td></tr></table>"
        "<table><tr><td><font face=\"Times New Roman, serif\">Attacking</font></td></tr></table>"
        "<table><tr><td><b>Attacking</b></td></tr></table>"
        "<table><tr><th>Attacking</th></tr></table>",
        Size(400, 400));
    std::vector<Rect> cells = view.boxesOf("td"), heads = view.boxesOf("th");
    ASSERT_EQ(cells.size(), 4u);
    ASSERT_EQ(heads.size(), 1u);
    EXPECT_NE(cells[1].size.width, cells[0].size.width) << "serif is another font";
    EXPECT_EQ(cells[2].size.width, cells[1].size.width) << "<font face> picks the family";
    // Bold strokes are heavier: the same word leaves more ink.
    auto ink = [&](const Rect& box) {
        int count = 0;
        for (int y = static_cast<int>(box.minY()); y < box.maxY(); ++y)
            for (int x = static_cast<int>(box.minX()); x < box.maxX(); ++x)
                count += isInk(view.pagePixel(x, y));
        return count;
    };
    int plain = ink(cells[0]);
    // This guards the next two checks: if the plain word were not drawn at all, a few stray pixels
    // would be enough to pass them.
    EXPECT_GT(plain, 50);
    // At least a fifth more ink, in whole numbers: 100 plain pixels ask for more than 120.
    EXPECT_GT(ink(cells[3]), plain * 6 / 5);
    EXPECT_GT(ink(heads[0]), plain * 6 / 5) << "table heads are bold";
}

// The five pages differ only in where dir stands and how it is written. The last one shows that
// the nearest dir wins over one further out.
TEST_F(WebViewTest, RightToLeftTablesPutTheirFirstColumnOnTheRight) {
    struct Case {
        const char* note;
        std::string html;
        bool rightToLeft;
    };
    const std::vector<Case> cases = {
        {"dir on the table", forumPost(" dir=\"rtl\""), true},
        {"dir in capitals", forumPost(" dir=\"RTL\""), true},
        {"dir on an ancestor", "<div dir=\"rtl\">" + forumPost("") + "</div>", true},
        {"no dir", forumPost(""), false},
        {"ltr inside rtl", "<div dir=\"rtl\">" + forumPost(" dir=\"ltr\"") + "</div>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        WebView& view = show(c.html, Size(600, 600));
        std::vector<Rect> heads = view.boxesOf("th"), cells = view.boxesOf("td");
        // In document order these are the title, Ann, Attacking, Defending, Raiding and the date,
        // which is what the indexes below rely on.
        ASSERT_EQ(heads.size(), 6u);
        ASSERT_EQ(cells.size(), 1u);
        const Rect &title = heads[0], &name = heads[1], &raiding = heads[4], &date = heads[5],
                   &text = cells[0];
        // The author's column holds five cells, the last in a row of its own.
        for (int i = 2; i < 6; ++i) EXPECT_EQ(heads[i].minX(), name.minX());
        // The date cell has no row tag, so this shows that a row was made for it under Raiding.
        EXPECT_GT(date.minY(), raiding.minY());
        // The text spans those five rows, and the title both columns.
        EXPECT_EQ(text.minY(), name.minY());
        EXPECT_EQ(text.maxY(), date.maxY());
        EXPECT_NEAR(title.minX(), std::min(text.minX(), name.minX()), 1);
        EXPECT_NEAR(title.maxX(), std::max(text.maxX(), name.maxX()), 1);
        if (c.rightToLeft) {
            // The text comes first in the source, so from right to left it lies wholly to the
            // right of the name column, and otherwise wholly to its left.
            EXPECT_GE(text.minX(), name.maxX());
        } else {
            EXPECT_LE(text.maxX(), name.minX());
        }
    }
}

TEST_F(WebViewTest, TableAttributesGiveCellsPaddingAndBorders) {
    auto cellOf = [&](const std::string& attributes) {
        WebView& view =
            show("<table cellspacing=\"0\"" + attributes + "><tr><td>x</td></tr></table>", Size(300, 100));
        return view.boxesOf("td").at(0);
    };
    Rect plain = cellOf(" cellpadding=\"0\""), padded = cellOf(" cellpadding=\"6\"");
    // Padding applies on both sides, so 6 adds 2 * 6 = 12 to the width and to the height.
    EXPECT_EQ(padded.size.width - plain.size.width, 12);
    EXPECT_EQ(padded.size.height - plain.size.height, 12);

    WebView& view = show(
        "<body style=\"margin: 0\">"
        "<table cellspacing=\"0\" cellpadding=\"4\" border=\"2\" bordercolor=\"#ff0000\">"
        "<tr><td>x</td></tr></table></body>",
        Size(300, 100));
    Rect table = view.boxesOf("table").at(0), cell = view.boxesOf("td").at(0);
    int middle = static_cast<int>(cell.midY());
    EXPECT_EQ(cell.minX() - table.minX(), 2) << "the table's own border is 2 pixels wide";
    // Counted from the table's left edge, pixels 0 and 1 are the table border, 2 is the cell
    // border and 3 to 6 are padding. The probes hit pixels 1, 2 and 4.
    EXPECT_TRUE(sameColor(view.pagePixel(static_cast<int>(table.minX()) + 1, middle), kRed));
    EXPECT_TRUE(sameColor(view.pagePixel(static_cast<int>(cell.minX()), middle), kRed))
        << "each cell has 1 pixel";
    // The shift leaves only the alpha byte, so the check is for an unpainted pixel, whatever its
    // colour bits.
    EXPECT_EQ(view.pagePixel(static_cast<int>(cell.minX()) + 2, middle) >> 24, 0u) << "padding is left clear";
}

TEST_F(WebViewTest, ScaleToFitShrinksAWidePageToTheViewWidth) {
    const std::string wide =
        "<body style=\"margin: 0\">"
        "<div style=\"width: 1536px; height: 100px; background-color: #ff0000\"></div>";
    WebView& fitted = show(wide, Size(768, 400), Vec2(0, 0), true);
    EXPECT_EQ(fitted.pageSize().width, 1536);
    // 768 points for 1536 page pixels gives 0.5.
    EXPECT_FLOAT_EQ(fitted.pageScale(), 0.5f);
    // Scaled, the page is exactly as wide as the view and 50 points tall, so nothing is left to
    // scroll.
    EXPECT_EQ(fitted.maxScrollOffset(), Vec2(0, 0));
    drawFrame();
    // The page's right end shows at the view's right edge, half as tall.
    EXPECT_TRUE(sameColor(pixelAt(760, 400 - 25), kRed));
    // The view's top is at 400, so this point is 70 below it, or page y 140 at half scale, past
    // the 100 pixel block. Unscaled, it would still be red.
    EXPECT_TRUE(sameColor(pixelAt(760, 400 - 70), kBlack));

    fitted.setScalesPageToFit(false);
    EXPECT_FLOAT_EQ(fitted.pageScale(), 1);
    // The horizontal range is the page width less the view width: 1536 - 768.
    EXPECT_EQ(fitted.maxScrollOffset(), Vec2(768, 0)) << "unscaled, the rest is reached by dragging";
    EXPECT_EQ(fitted.layoutCount(), 1) << "fitting only scales the painted page";

    WebView& narrow = show("<div style=\"width: 300px\">x</div>", Size(768, 400), Vec2(0, 0), true);
    EXPECT_FLOAT_EQ(narrow.pageScale(), 1) << "a page that fits is not enlarged";
}

TEST_F(WebViewTest, DraggingScrollsATallPageAndStopsAtItsEnds) {
    // A page of 3000 pixels, red above blue, in a view 600 points tall
    // spanning design y 200 to 800.
    WebView& view = show(
        "<body style=\"margin: 0\"><div style=\"height: 1500px; background-color: #ff0000\"></div>"
        "<div style=\"height: 1500px; background-color: #0000ff\"></div></body>",
        Size(768, 600), Vec2(0, 200));
    ASSERT_EQ(view.pageSize().height, 3000);
    // The finger moves 20 right and 200 up. The page follows it upwards by 200, which is the new
    // offset, while the sideways part is dropped.
    drag(Vec2(300, 300), Vec2(320, 500));
    EXPECT_EQ(view.scrollOffset(), Vec2(0, 200)) << "a page as wide as the view does not move sideways";

    // Six drags of 580 from offset 200 would reach 3680. The offset stops at 3000 - 600 = 2400,
    // where the page's end meets the view's bottom.
    for (int i = 0; i < 6; ++i) drag(Vec2(300, 210), Vec2(300, 790));
    EXPECT_EQ(view.scrollOffset(), Vec2(0, 2400));
    drawFrame();
    // This is 100 points below the view's top at 800, so it shows page y 2400 + 100 = 2500, in the
    // blue half.
    EXPECT_TRUE(sameColor(screenAt(Vec2(300, 700)), kBlue));
    EXPECT_TRUE(sameColor(screenAt(Vec2(300, 900)), kBlack)) << "drawing is clipped to the view";
    EXPECT_TRUE(sameColor(screenAt(Vec2(300, 150)), kBlack));

    // The way back is 3480 against the 2400 needed, so this end has to hold as well.
    for (int i = 0; i < 6; ++i) drag(Vec2(300, 790), Vec2(300, 210));
    EXPECT_EQ(view.scrollOffset(), Vec2(0, 0));
    // Both ends of this drag lie below the view's bottom at 200. Had the view taken the touch, the
    // page would have moved by 90.
    drag(Vec2(300, 100), Vec2(300, 190));
    EXPECT_EQ(view.scrollOffset(), Vec2(0, 0)) << "a touch that begins outside the view is not the view's";
    drawFrame();
    EXPECT_TRUE(sameColor(screenAt(Vec2(300, 700)), kRed));
    EXPECT_EQ(view.layoutCount(), 1) << "scrolling and drawing never lay the page out again";
}

// The view stands away from the screen's corner, so the probes also check that designPointOf() and
// the painted page agree on its position.
TEST_F(WebViewTest, ScreenshotShowsTheCellBackgrounds) {
    // The colours come from a style block with type selectors, not from attributes, and the body
    // has no background of its own.
    const std::string page =
        "<html><head><style type=\"text/css\">"
        "table {border-collapse: collapse; border: solid black 1px; width: 100%} "
        "th, td { border: solid black 1px; padding: 5px; } "
        "th { background-color: #c2b574 } td { background-color: #dcd5af }</style></head>"
        "<body><table><tr><th>Title</th></tr><tr><td>Post text</td></tr></table></body></html>";
    WebView& view = show(page, Size(500, 300), Vec2(100, 300));
    drawFrame();
    Rect head = view.boxesOf("th").at(0), cell = view.boxesOf("td").at(0);
    // Probes stay clear of the text: the title is centred, the post text
    // starts at the left.
    EXPECT_TRUE(
        sameColor(screenAt(designPointOf(view, head.minX() + 20, head.midY())), Color(0xc2, 0xb5, 0x74)));
    EXPECT_TRUE(
        sameColor(screenAt(designPointOf(view, cell.maxX() - 20, cell.midY())), Color(0xdc, 0xd5, 0xaf)));
    EXPECT_TRUE(sameColor(screenAt(designPointOf(view, cell.maxX() - 20, cell.maxY() + 20)), kBlack))
        << "below the table the page is see-through";
}

TEST_F(WebViewTest, MalformedHtmlNeverCrashes) {
    // The fixed seed gives the same junk on each run, so a failure can be repeated.
    std::mt19937 random(7);
    std::string junk(8192, '\0');
    for (char& c : junk) c = static_cast<char>(random() & 0xff);
    std::string deepTables, deepDivs, manyDivs;
    // Layout cost is the point here: measuring each nested table twice per level would mean about
    // 2^60 measurements.
    for (int i = 0; i < 60; ++i) deepTables += "<table><tr><td>";
    deepTables += "deep";
    // Half a million bytes of open tags: parsing, layout or clean-up that recursed once per level
    // could run out of stack.
    for (int i = 0; i < 100000; ++i) deepDivs += "<div>";
    for (int i = 0; i < 400; ++i) manyDivs += "<div>";
    struct Case {
        const char* note;
        std::string html;
    };
    // Several pages ask for more than can be had: two billion columns, or a picture of 10^16
    // pixels. The endless script would hang the test if it were run.
    const std::vector<Case> cases = {
        {"empty", ""},
        {"text alone", "just words"},
        {"unclosed tags", "<table><tr><td><b><i>text<div><span><p>more<table><td"},
        {"stray end tags", "</td></tr></table></div></body></html>"},
        {"tables nested 60 deep, unclosed", deepTables},
        {"divs nested 100000 deep", deepDivs},
        {"divs nested 400 deep", manyDivs},
        {"binary junk", junk},
        {"broken UTF-8", "\xff\xfe<b>\xc3\x28</b>\xed\xa0\x80<td>\xf4\x90\x80\x80"},
        {"huge spans",
         "<table><tr><td colspan=\"2000000000\" rowspan=\"0\">x</td><td rowspan=\"-5\">y</td></tr></table>"},
        {"huge picture", "<img src=\"p.png\" width=\"100000000\" height=\"100000000\">"},
        {"huge font", "<div style=\"font-size: 100000px\">Big</div>"},
        {"unterminated attribute", "<div style=\"color: <a href='x"},
        {"script and handlers", "<script>while (true) {}</script><p onclick=\"run()\">text</p>"},
        {"entities", "&#0;&#xD800;&#x110000;&amp&lt;&bogus;&#"},
    };
    // One view takes the pages in turn, so whatever state a broken page leaves behind is carried
    // into the next.
    WebView& view = show("", Size(400, 300));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        view.loadHTMLString(c.html, "");
        // Painting is part of the test, since a page may survive layout and still fail when drawn.
        drawFrame();
        engine::NodeInspection seen;
        view.inspect(seen);
        // The source must come back byte for byte, including any zero bytes in the junk, which a C
        // string would cut short.
        EXPECT_EQ(seen.html, c.html);
        // A size that overflowed in the sums could come out negative.
        EXPECT_GE(view.pageSize().width, 0);
        EXPECT_GE(view.pageSize().height, 0);
    }
    // The view still shows a proper page after all that.
    view.loadHTMLString("<p>fine</p>", "");
    EXPECT_EQ(view.boxesOf("p").size(), 1u);
}

TEST_F(WebViewTest, InspectionShowsTheLoadedHtml) {
    // The second load shows that inspection reports the current page and not the first or both.
    WebView& view = show("<p>first</p>", Size(300, 200));
    view.loadHTMLString("<p>second</p>", "");
    engine::NodeInspection seen;
    view.inspect(seen);
    EXPECT_EQ(seen.type, "WebView");
    EXPECT_EQ(seen.html, "<p>second</p>");
    EXPECT_FALSE(seen.touchable);
}

}  // namespace
