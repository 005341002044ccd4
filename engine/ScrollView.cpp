#include "engine/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/Director.h"
#include "engine/EventListener.h"
#include "engine/Renderer.h"

namespace engine {

namespace {

// How strongly an overshoot resists the finger at first (1 = not at all).
constexpr float kRubberStiffness = 0.55f;
// Momentum loses this share of its speed per second, as exp(-k·t).
constexpr float kFriction = 4;
// Below these speeds (points per second) a release leaves the content still
// and momentum comes to rest.
constexpr float kFlingSpeed = 100;
constexpr float kRestSpeed = 20;

float length(Vec2 v) { return std::hypot(v.x, v.y); }

// Boxes that only touch share no pixel, so they do not overlap.
bool overlaps(const Rect& a, const Rect& b) {
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

// An overshoot of `distance` past an end shows as less, never more than the
// view's extent, so that the harder one pulls the less the content follows.
float rubber(float distance, float extent) {
    if (extent <= 0) return 0;
    return extent * (1 - 1 / (distance * kRubberStiffness / extent + 1));
}

float unrubber(float shown, float extent) {
    if (extent <= 0) return 0;
    shown = std::min(shown, extent * 0.99f);
    return extent / kRubberStiffness * (shown / (extent - shown));
}

float band(float raw, float lo, float hi, float extent) {
    if (raw > hi) return hi + rubber(raw - hi, extent);
    if (raw < lo) return lo - rubber(lo - raw, extent);
    return raw;
}

float unband(float shown, float lo, float hi, float extent) {
    if (shown > hi) return hi + unrubber(shown - hi, extent);
    if (shown < lo) return lo - unrubber(lo - shown, extent);
    return shown;
}

}  // namespace

ScrollView::ScrollView() : listener_(TouchListener::create()) {
    container_ = addChild(Node::create());
    listener_->setCapturesDescendants(true);
    listener_->onBegan = [this](Touch& t, Event&) { return touchBegan(t); };
    listener_->onMoved = [this](Touch& t, Event&) { touchMoved(t); };
    listener_->onEnded = [this](Touch&, Event&) { touchEnded(); };
    listener_->onCancelled = [this](Touch&, Event&) { touchEnded(); };
    Director::instance().eventDispatcher().addListener(listener_, this);
    scheduleUpdate();
}

ScrollView::~ScrollView() = default;

std::unique_ptr<ScrollView> ScrollView::create(Size viewSize, std::unique_ptr<Node> container) {
    auto view = std::make_unique<ScrollView>();
    view->setViewSize(viewSize);
    if (container) {
        view->detachChild(view->container_);
        view->container_ = view->addChild(std::move(container));
    }
    // The offset is the container's lower left corner in the view.
    view->container_->setAnchor(Vec2(0, 0));
    view->container_->setPosition(0, 0);
    return view;
}

Vec2 ScrollView::contentOffset() const { return container_->position(); }

void ScrollView::setContentOffset(Vec2 offset, bool animated) {
    if (animated) {
        startAnimation(offset);
        return;
    }
    motion_ = Motion::None;
    container_->setPosition(offset);
    if (dragging_) dragRaw_ = offset;
}

Size ScrollView::scrolledExtent() const {
    Size content = container_->contentSize();
    return {content.width * container_->scaleX() + 2 * margin_.width,
            content.height * container_->scaleY() + 2 * margin_.height};
}

// The bounds of the content with its margins, moved in by the margin: the
// container's corner stands that far inside the padded content's corner.
Vec2 ScrollView::minContainerOffset() const {
    Size view = viewSize(), extent = scrolledExtent();
    return {std::min(0.f, view.width - extent.width) + margin_.width,
            view.height - extent.height + margin_.height};
}

Vec2 ScrollView::maxContainerOffset() const {
    Size view = viewSize(), extent = scrolledExtent();
    // Short content keeps its top at the view's top: both bounds meet there.
    return {margin_.width, std::max(0.f, view.height - extent.height) + margin_.height};
}

Vec2 ScrollView::clampToBounds(Vec2 offset) const {
    Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
    if (allowsX()) offset.x = std::clamp(offset.x, lo.x, hi.x);
    if (allowsY()) offset.y = std::clamp(offset.y, lo.y, hi.y);
    return offset;
}

bool ScrollView::touchBegan(const Touch& touch) {
    if (tracking_ || !isVisibleOnScreen()) return false;
    Vec2 local = convertToNodeSpace(touch.location);
    Size size = viewSize();
    if (!Rect(0, 0, size.width, size.height).contains(local)) return false;
    tracking_ = true;
    dragging_ = false;
    lastLocal_ = local;
    // A finger on gliding content holds it where it is.
    if (motion_ == Motion::Momentum) motion_ = Motion::None;
    velocity_ = Vec2();
    return true;
}

bool ScrollView::beyondTap(Vec2 travel) {
    return std::fabs(travel.x) > kDragThreshold || std::fabs(travel.y) > kDragThreshold;
}

void ScrollView::touchMoved(const Touch& touch) {
    if (!tracking_) return;
    auto mask = [this](Vec2 v) { return Vec2(allowsX() ? v.x : 0, allowsY() ? v.y : 0); };
    Vec2 local = convertToNodeSpace(touch.location);
    if (!dragging_) {
        if (!beyondTap(mask(touch.location - touch.start))) return;
        dragging_ = true;
        motion_ = Motion::None;
        frameMove_ = Vec2();
        Vec2 offset = contentOffset(), lo = minContainerOffset(), hi = maxContainerOffset();
        Size view = viewSize();
        dragRaw_ = Vec2(unband(offset.x, lo.x, hi.x, view.width), unband(offset.y, lo.y, hi.y, view.height));
        // The content follows the finger from where it went down.
        lastLocal_ = convertToNodeSpace(touch.start);
        Director::instance().eventDispatcher().cancelTouchForOthers(touch.id, listener_.get());
    }
    Vec2 delta = mask(local - lastLocal_);
    lastLocal_ = local;
    frameMove_ = frameMove_ + delta;
    dragBy(delta);
}

void ScrollView::dragBy(Vec2 delta) {
    dragRaw_ = dragRaw_ + delta;
    if (!bounceable_) {
        dragRaw_ = clampToBounds(dragRaw_);
        container_->setPosition(dragRaw_);
        return;
    }
    Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
    Size view = viewSize();
    Vec2 shown = dragRaw_;
    if (allowsX()) shown.x = band(dragRaw_.x, lo.x, hi.x, view.width);
    if (allowsY()) shown.y = band(dragRaw_.y, lo.y, hi.y, view.height);
    container_->setPosition(shown);
}

void ScrollView::onExit() {
    // A covered scene hears no more of its touches: let go as if released.
    touchEnded();
    Node::onExit();
}

void ScrollView::touchEnded() {
    if (!tracking_) return;
    bool dragged = dragging_;
    tracking_ = false;
    dragging_ = false;
    if (dragged) release();
}

void ScrollView::release() {
    Vec2 offset = contentOffset();
    Vec2 inside = clampToBounds(offset);
    if (!(inside == offset)) {
        startAnimation(inside);
    } else if (glides_ && length(velocity_) > kFlingSpeed) {
        motion_ = Motion::Momentum;
    }
}

void ScrollView::startAnimation(Vec2 target) {
    animationFrom_ = contentOffset();
    animationTo_ = target;
    animationElapsed_ = 0;
    motion_ = Motion::Animation;
}

void ScrollView::update(float dt) {
    if (dragging_) {
        // The release speed is what the finger did over the last few frames.
        if (dt > 0) velocity_ = velocity_ * 0.5f + frameMove_ * (0.5f / dt);
        frameMove_ = Vec2();
    } else if (motion_ == Motion::Animation) {
        stepAnimation(dt);
    } else if (motion_ == Motion::Momentum) {
        stepMomentum(dt);
    }
}

void ScrollView::stepAnimation(float dt) {
    animationElapsed_ += dt;
    float t = std::min(1.f, animationElapsed_ / kAnimationSeconds);
    float eased = 1 - (1 - t) * (1 - t) * (1 - t);
    if (t >= 1) {
        container_->setPosition(animationTo_);
        motion_ = Motion::None;
        return;
    }
    container_->setPosition(animationFrom_ + (animationTo_ - animationFrom_) * eased);
}

void ScrollView::stepMomentum(float dt) {
    Vec2 offset = contentOffset() + velocity_ * dt;
    velocity_ = velocity_ * std::exp(-kFriction * dt);
    Vec2 inside = clampToBounds(offset);
    if (!(inside == offset)) {
        // Gliding into an end: a bouncing view overshoots by this one step
        // and springs back, another stops at the end.
        container_->setPosition(bounceable_ ? offset : inside);
        velocity_ = Vec2();
        motion_ = Motion::None;
        if (bounceable_) startAnimation(inside);
        return;
    }
    container_->setPosition(offset);
    if (length(velocity_) < kRestSpeed) motion_ = Motion::None;
}

void ScrollView::visit(Renderer& renderer, const Transform& parentToWorld) {
    if (!isVisible()) return;
    Transform world = nodeToParent().then(parentToWorld);
    Size size = viewSize();
    renderer.pushClip(world.apply(Rect(0, 0, size.width, size.height)));
    for (const auto& child : children()) {
        if (child.get() == container_) {
            visitContainer(renderer, world);
        } else {
            child->visit(renderer, world);
        }
    }
    renderer.popClip();
}

void ScrollView::visitContainer(Renderer& renderer, const Transform& viewToWorld) {
    Node& container = *container_;
    if (!container.isVisible()) return;
    Transform world = container.nodeToParent().then(viewToWorld);
    Rect cull = renderer.cullRect();
    // Rows without a size may hold children anywhere: those are always
    // visited and left to the renderer's own culling.
    auto visitRow = [&](Node& row) {
        Size s = row.contentSize();
        if (s.width > 0 && s.height > 0 && !overlaps(world.apply(row.boundingBox()), cull)) return;
        row.visit(renderer, world);
    };
    const auto& rows = container.children();
    size_t i = 0;
    for (; i < rows.size() && rows[i]->localZOrder() < 0; ++i) visitRow(*rows[i]);
    if (container.drawsContent()) {
        Size s = container.contentSize();
        if (world.apply(Rect(0, 0, s.width, s.height)).intersects(cull)) container.draw(renderer, world);
    }
    for (; i < rows.size(); ++i) visitRow(*rows[i]);
}

void ScrollView::inspect(NodeInspection& out) const {
    out.type = "ScrollView";
    out.touchable = true;
}

}  // namespace engine
