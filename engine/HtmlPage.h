#pragma once
// One HTML page, parsed and laid out once at a given width: what a web view
// shows. It answers where its elements were placed and paints itself, in
// strips, into pictures that the view then draws as they are. Page
// coordinates are CSS pixels from the page's top left, y down.

#include <memory>
#include <string>
#include <vector>

#include "engine/Geometry.h"

namespace litehtml {
class document;
class element;
}  // namespace litehtml

namespace engine {

class HtmlContainer;
class Texture;

class HtmlPage {
  public:
    // Painting stops at this many pixels of page (96 MB of strips); a
    // longer page is cut there, with a log line.
    static constexpr long kMaxPaintedPixels = 24L * 1024 * 1024;
    // Nor is a page painted wider than this.
    static constexpr int kMaxPaintedWidth = 4096;
    // Parsing and layout take time (and stack) that grows with how deeply
    // elements nest, faster than linearly; a page whose tags may nest
    // deeper than this is not shown.
    static constexpr int kMaxNesting = 512;

    // Parses and lays the page out for a view of the given size. Never
    // null: HTML that cannot be read gives an empty page.
    static std::unique_ptr<HtmlPage> create(const std::string& html, const std::string& baseUrl, int width,
                                            int viewportHeight);
    ~HtmlPage();
    HtmlPage(const HtmlPage&) = delete;
    HtmlPage& operator=(const HtmlPage&) = delete;

    // The laid-out size: at least the layout width and the viewport's
    // height, so that the page's background fills the view as in a
    // browser; more where the content does not fit in that.
    int width() const { return width_; }
    int height() const { return height_; }

    // The border boxes of the shown elements with the tag (any case), in
    // document order.
    std::vector<Rect> boxesOf(const std::string& tag) const;

    // The page painted into strips of the given height, top first, all as
    // wide as the page (within the painting limits).
    std::vector<std::shared_ptr<Texture>> paint(int stripHeight) const;

  private:
    explicit HtmlPage(const std::string& baseUrl);
    void collectBoxes(const litehtml::element& el, int x, int y, const std::string& tag,
                      std::vector<Rect>& out) const;

    // The container outlives the document, which calls it when it goes.
    std::unique_ptr<HtmlContainer> container_;
    std::shared_ptr<litehtml::document> document_;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace engine
