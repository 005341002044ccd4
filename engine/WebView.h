#pragma once
// A page of HTML shown in a box on screen: battle reports and forum threads
// are built as HTML strings and loaded into one. The page is laid out once
// per load (at the view's width, one CSS pixel to a design point) and
// painted once into pictures, which every frame then only draws. Pictures
// the page names come from the assets and the atlas; nothing is fetched
// from the network, no script runs and links do nothing.
//
// With scale-to-fit, a page wider than the view is shrunk to the view's
// width. A page taller (or, unscaled, wider) than the view scrolls when
// the player drags inside the view; drawing is clipped to the view. Like
// the other widgets, a web view is placed by its centre unless its anchor
// is changed.

#include <memory>
#include <string>
#include <vector>

#include "engine/Node.h"

namespace engine {

class HtmlPage;
class Texture;
class TouchListener;
struct Touch;

class WebView : public Node {
  public:
    // The height of the strips the page is painted in, so that no single
    // picture outgrows what a graphics card takes.
    static constexpr int kStripHeight = 1024;

    WebView();
    ~WebView() override;
    static std::unique_ptr<WebView> create();

    // Shows the page; the base URL, when it names a local folder, is
    // where the page's pictures are looked for first.
    void loadHTMLString(const std::string& html, const std::string& baseURL);
    const std::string& html() const { return html_; }
    void setScalesPageToFit(bool scales);
    bool scalesPageToFit() const { return scalesToFit_; }
    // A new size lays a loaded page out again, for the page's width and
    // its background both follow the view's.
    void setContentSize(Size size) override;

    // The laid-out page in CSS pixels, at least the view's size; 0 × 0
    // before a page is shown.
    Size pageSize() const;
    // Design points per page pixel: below 1 when a wide page is fitted.
    float pageScale() const { return scale_; }
    // How far the page is scrolled, in points: x rightwards, y downwards
    // from the page's top. Set offsets are brought within the page.
    Vec2 scrollOffset() const { return scroll_; }
    void setScrollOffset(Vec2 offset);
    Vec2 maxScrollOffset() const;

    // The border boxes of the page's shown elements with the tag, in page
    // pixels (y down from the page's top left), in document order.
    std::vector<Rect> boxesOf(const std::string& tag) const;
    // One painted pixel of the page (ARGB), in page pixels; 0 outside.
    uint32_t pagePixel(int x, int y) const;
    // How many times a page has been laid out since the view was made.
    int layoutCount() const { return layoutCount_; }

    void visit(Renderer& renderer, const Transform& parentToWorld) override;
    void draw(Renderer& renderer, const Transform& nodeToWorld) override;
    void inspect(NodeInspection& out) const override;

  protected:
    bool drawsContent() const override { return !strips_.empty(); }

  private:
    void layout();
    void fitPage();
    bool touchBegan(const Touch& touch);
    void dragTo(const Touch& touch);

    std::string html_;
    std::string baseUrl_;
    bool loaded_ = false;
    bool scalesToFit_ = false;
    std::unique_ptr<HtmlPage> page_;
    std::vector<std::shared_ptr<Texture>> strips_;
    float scale_ = 1;
    Vec2 scroll_;
    int layoutCount_ = 0;
    std::shared_ptr<TouchListener> listener_;
};

}  // namespace engine
