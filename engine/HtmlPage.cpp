#include "engine/HtmlPage.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <set>

#include "engine/HtmlContainer.h"
#include "engine/HtmlStyles.h"
#include "engine/Log.h"
#include "engine/Texture.h"

namespace engine {

namespace {

// The master stylesheet is parsed once and shared by every page.
litehtml::context& masterContext() {
    static litehtml::context context;
    static bool loaded = false;
    if (!loaded) {
        context.load_master_stylesheet(kHtmlMasterStylesheet);
        loaded = true;
    }
    return context;
}

// Rows and row groups are placed relative to their table, like the cells
// in them, not relative to one another.
bool placedInTable(litehtml::style_display display) {
    switch (display) {
        case litehtml::display_table_row:
        case litehtml::display_table_row_group:
        case litehtml::display_table_header_group:
        case litehtml::display_table_footer_group:
            return true;
        default:
            return false;
    }
}

// Tags that never hold others (void elements) or that the parser closes by
// itself when a sibling opens (a <td> after a <td>), so that an unclosed one
// does not deepen the page.
const std::set<std::string>& uncountedTags() {
    static const std::set<std::string> tags = {
        "area",    "base",     "br",       "col",   "embed", "hr",     "img",   "input", "link",
        "meta",    "param",    "source",   "track", "wbr",   "keygen", "p",     "li",    "dt",
        "dd",      "option",   "optgroup", "tr",    "td",    "th",     "thead", "tbody", "tfoot",
        "caption", "colgroup", "rb",       "rt",    "rp",    "html",   "head",  "body"};
    return tags;
}

// A bound on how deeply the page's elements nest, read from its tags in
// one pass, before the parser (whose cost grows with the square of the
// depth) sees them. An end tag closes only a tag of its name that is open,
// so stray end tags cannot hide depth; the bound errs on the deep side.
int nestingBound(const char* html) {
    std::map<std::string, int> open;
    int depth = 0, deepest = 0;
    for (const char* p = std::strchr(html, '<'); p; p = std::strchr(p + 1, '<')) {
        bool closing = p[1] == '/';
        const char* name = p + (closing ? 2 : 1);
        if (!std::isalpha(static_cast<unsigned char>(*name))) continue;
        const char* end = name;
        while (*end && !std::isspace(static_cast<unsigned char>(*end)) && *end != '>' && *end != '/') ++end;
        std::string tag(name, end);
        for (char& c : tag) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (uncountedTags().count(tag)) continue;
        if (!closing) {
            ++open[tag];
            deepest = std::max(deepest, ++depth);
        } else if (auto it = open.find(tag); it != open.end() && it->second > 0) {
            --it->second;
            --depth;
        }
    }
    return deepest;
}

// The padding and border round an element whose content box starts at
// (left, top).
Rect borderBox(const litehtml::element& el, int left, int top) {
    const litehtml::position& pos = const_cast<litehtml::element&>(el).get_position();
    int x = left - el.padding_left() - el.border_left();
    int y = top - el.padding_top() - el.border_top();
    int w = pos.width + el.padding_left() + el.padding_right() + el.border_left() + el.border_right();
    int h = pos.height + el.padding_top() + el.padding_bottom() + el.border_top() + el.border_bottom();
    return Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h));
}

Rect rowBox(const litehtml::element& row, int x, int y) {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool any = false;
    for (size_t i = 0; i < row.get_children_count(); ++i) {
        auto cell = row.get_child(static_cast<int>(i));
        if (!cell || !cell->is_visible()) continue;
        const litehtml::position& pos = cell->get_position();
        Rect box = borderBox(*cell, x + pos.x, y + pos.y);
        x0 = any ? std::min(x0, box.minX()) : box.minX();
        y0 = any ? std::min(y0, box.minY()) : box.minY();
        x1 = any ? std::max(x1, box.maxX()) : box.maxX();
        y1 = any ? std::max(y1, box.maxY()) : box.maxY();
        any = true;
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

}  // namespace

HtmlPage::HtmlPage(const std::string& baseUrl) : container_(std::make_unique<HtmlContainer>(baseUrl)) {}

HtmlPage::~HtmlPage() { document_.reset(); }

std::unique_ptr<HtmlPage> HtmlPage::create(const std::string& html, const std::string& baseUrl, int width,
                                           int viewportHeight) {
    std::unique_ptr<HtmlPage> page(new HtmlPage(baseUrl));
    width = std::max(width, 1);
    viewportHeight = std::max(viewportHeight, 1);
    page->container_->setViewport(width, viewportHeight);
    if (nestingBound(html.c_str()) > kMaxNesting) {
        log(LogLevel::Warning, "webview", "page not shown: its elements nest too deeply");
        return page;
    }
    try {
        page->document_ =
            litehtml::document::createFromUTF8(html.c_str(), page->container_.get(), &masterContext());
        if (page->document_) {
            page->document_->render(width);
            page->width_ = std::max(page->document_->width(), 0);
            page->height_ = std::max(page->document_->height(), viewportHeight);
        }
    } catch (const std::exception& e) {
        // The layout library reports nothing through exceptions by design,
        // but an allocation can still fail on a hostile page.
        log(LogLevel::Warning, "webview", std::string("cannot lay out the page: ") + e.what());
        page->document_.reset();
        page->width_ = page->height_ = 0;
    }
    return page;
}

std::vector<Rect> HtmlPage::boxesOf(const std::string& tag) const {
    std::vector<Rect> boxes;
    if (document_ && document_->root()) collectBoxes(*document_->root(), 0, 0, tag, boxes);
    return boxes;
}

void HtmlPage::collectBoxes(const litehtml::element& el, int x, int y, const std::string& tag,
                            std::vector<Rect>& out) const {
    if (!el.is_visible()) return;
    const litehtml::position& pos = const_cast<litehtml::element&>(el).get_position();
    int left = x + pos.x, top = y + pos.y;
    // The children of a row or row group are placed from the table's
    // origin, which is the one this element was given.
    bool inTable = placedInTable(el.get_display());
    int childX = inTable ? x : left, childY = inTable ? y : top;
    const char* name = el.get_tagName();
    if (name && litehtml::t_strcasecmp(name, tag.c_str()) == 0) {
        // The library gives rows no box of their own: a row covers its cells.
        out.push_back(el.get_display() == litehtml::display_table_row ? rowBox(el, childX, childY)
                                                                      : borderBox(el, left, top));
    }
    for (size_t i = 0; i < el.get_children_count(); ++i) {
        auto child = el.get_child(static_cast<int>(i));
        if (child) collectBoxes(*child, childX, childY, tag, out);
    }
}

std::vector<std::shared_ptr<Texture>> HtmlPage::paint(int stripHeight) const {
    std::vector<std::shared_ptr<Texture>> strips;
    if (!document_ || width_ <= 0 || height_ <= 0 || stripHeight <= 0) return strips;
    int width = std::min(width_, kMaxPaintedWidth);
    int height = static_cast<int>(std::min<long>(height_, kMaxPaintedPixels / width));
    if (width < width_ || height < height_)
        log(LogLevel::Warning, "webview",
            "page of " + std::to_string(width_) + "x" + std::to_string(height_) + " pixels is cut to " +
                std::to_string(width) + "x" + std::to_string(height));
    for (int top = 0; top < height; top += stripHeight) {
        int h = std::min(stripHeight, height - top);
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!surface) break;
        SDL_FillRect(surface, nullptr, 0);  // see-through where the page paints nothing
        HtmlCanvas canvas;
        canvas.surface = surface;
        container_->setCanvas(&canvas);
        litehtml::position clip(0, 0, width, h);
        document_->draw(reinterpret_cast<litehtml::uint_ptr>(&canvas), 0, -top, &clip);
        container_->setCanvas(nullptr);
        SDL_SetClipRect(surface, nullptr);
        strips.push_back(Texture::fromSurface(surface));
    }
    return strips;
}

}  // namespace engine
