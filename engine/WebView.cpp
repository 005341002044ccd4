/*
 * Lays an HTML string out as a page, paints it into a stack of strips and draws them scaled,
 * scrolled and clipped to the view. Loading and resizing go through layout(), which rebuilds page
 * and strips and returns to the top. It ends in fitPage(), which derives the scale and then clamps
 * the scroll. Drags end in the same clamp, so they cannot leave the page. Boxes and pixels are
 * asked for in page pixels, while scrolling works in points, with scale_ between the two.
 */
#include "engine/WebView.h"

#include <algorithm>
#include <cmath>

#include "engine/Director.h"
#include "engine/EventListener.h"
#include "engine/HtmlPage.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"

namespace engine {

WebView::WebView() : listener_(TouchListener::create()) {
    setAnchor(Vec2(0.5f, 0.5f));
    // A drag inside the view belongs to the page, not to what lies below.
    listener_->swallowTouches = true;
    listener_->onBegan = [this](Touch& t, Event&) { return touchBegan(t); };
    listener_->onMoved = [this](Touch& t, Event&) { dragTo(t); };
    // The finger may lift beyond its last reported move, so the final step is applied as well.
    listener_->onEnded = [this](Touch& t, Event&) { dragTo(t); };
    Director::instance().eventDispatcher().addListener(listener_, this);
}

WebView::~WebView() = default;

std::unique_ptr<WebView> WebView::create() { return std::make_unique<WebView>(); }

void WebView::loadHTMLString(const std::string& html, const std::string& baseURL) {
    html_ = html;
    baseUrl_ = baseURL;
    loaded_ = true;
    layout();
}

void WebView::setScalesPageToFit(bool scales) {
    scalesToFit_ = scales;
    fitPage();
}

void WebView::setContentSize(Size size) {
    // Compared after rounding, as layout() gives the page whole pixels: a width going from 300.2
    // to 300.4 keeps the strips and the scroll position, while 300.4 to 300.6 lays out again.
    bool resized = std::lround(size.width) != std::lround(contentSize().width) ||
                   std::lround(size.height) != std::lround(contentSize().height);
    Node::setContentSize(size);
    if (resized && loaded_) {
        layout();
    } else {
        fitPage();
    }
}

void WebView::layout() {
    markNeedsRedraw();  // a new page, or the same one at a new size
    strips_.clear();
    page_.reset();
    scroll_ = Vec2();
    Size size = contentSize();
    // A view without a width yet lays its page out once it gets one.
    if (loaded_ && size.width >= 1) {
        page_ = HtmlPage::create(html_, baseUrl_, static_cast<int>(std::lround(size.width)),
                                 static_cast<int>(std::lround(size.height)));
        strips_ = page_->paint(kStripHeight);
        ++layoutCount_;
    }
    fitPage();
}

void WebView::fitPage() {
    float width = page_ ? static_cast<float>(page_->width()) : 0;
    float viewWidth = contentSize().width;
    // Fitting only shrinks: a page 1000 wide in a view 500 wide gets 0.5, a narrower one stays at
    // 1. The test for a positive view width keeps the scale from becoming 0.
    setDrawn(scale_, scalesToFit_ && width > viewWidth && viewWidth > 0 ? viewWidth / width : 1);
    // The scroll limits depend on scale_, so the offset is clamped again once the scale is set.
    setScrollOffset(scroll_);
}

Size WebView::pageSize() const {
    if (!page_) return Size();
    return Size(static_cast<float>(page_->width()), static_cast<float>(page_->height()));
}

Vec2 WebView::maxScrollOffset() const {
    Size page = pageSize();
    // A page of 500 × 1200 at scale 0.5 in a view of 250 × 400 scrolls 0 across and 200 down. The
    // floor of 0 also keeps the bounds given to std::clamp in order.
    return Vec2(std::max(0.f, page.width * scale_ - contentSize().width),
                std::max(0.f, page.height * scale_ - contentSize().height));
}

void WebView::setScrollOffset(Vec2 offset) {
    Vec2 most = maxScrollOffset();
    setDrawn(scroll_, Vec2(std::clamp(offset.x, 0.f, most.x), std::clamp(offset.y, 0.f, most.y)));
}

std::vector<Rect> WebView::boxesOf(const std::string& tag) const {
    return page_ ? page_->boxesOf(tag) : std::vector<Rect>();
}

uint32_t WebView::pagePixel(int x, int y) const {
    // A negative row is turned away first, since -5 / 1024 is 0 and would pass for the first
    // strip. Row 2500 is row 452 of strip 2.
    if (y < 0 || strips_.empty()) return 0;
    size_t strip = static_cast<size_t>(y / kStripHeight);
    if (strip >= strips_.size()) return 0;
    return strips_[strip]->pixel(x, y % kStripHeight);
}

bool WebView::touchBegan(const Touch& touch) {
    return isVisibleOnScreen() && worldBoundingBox().contains(touch.location);
}

void WebView::dragTo(const Touch& touch) {
    // The page follows the finger: moving it up (y grows) shows what lies
    // further down the page.
    Vec2 now = convertToNodeSpace(touch.location);
    Vec2 before = convertToNodeSpace(touch.previous);
    setScrollOffset(Vec2(scroll_.x - (now.x - before.x), scroll_.y + (now.y - before.y)));
}

void WebView::visit(Renderer& renderer, const Transform& parentToWorld) {
    if (!isVisible()) return;
    Transform world = nodeToParent().then(parentToWorld);
    // The clip surrounds the whole of Node::visit, and the hidden case returns before it, so each
    // push meets its pop.
    renderer.pushClip(world.apply(Rect(0, 0, contentSize().width, contentSize().height)));
    Node::visit(renderer, parentToWorld);
    renderer.popClip();
}

void WebView::draw(Renderer& renderer, const Transform& nodeToWorld) {
    float viewHeight = contentSize().height;
    for (size_t i = 0; i < strips_.size(); ++i) {
        Texture& strip = *strips_[i];
        // The strip's top and bottom in node space (y up from the view's
        // bottom edge).
        float top = viewHeight - (static_cast<float>(i) * kStripHeight * scale_ - scroll_.y);
        float bottom = top - static_cast<float>(strip.height()) * scale_;
        // With a view 400 high, scale 1 and a scroll of 1100, strip 0 spans 1500 down to 476 and
        // is skipped, strip 1 starts at 476 and is drawn, and strip 2 would start at -548, which
        // ends the loop.
        if (bottom >= viewHeight) continue;
        if (top <= 0) break;
        Rect local(-scroll_.x, bottom, static_cast<float>(strip.width()) * scale_,
                   static_cast<float>(strip.height()) * scale_);
        Rect source(0, 0, static_cast<float>(strip.width()), static_cast<float>(strip.height()));
        renderer.drawTexture(strip, source, false, nodeToWorld.apply(local), Color());
    }
}

void WebView::inspect(NodeInspection& out) const {
    out.type = "WebView";
    out.html = html_;
}

}  // namespace engine
