#pragma once
// A window onto a larger node. The scroll view shows the part of its
// container that lies within its view size, moves the container when the
// player drags, and lets taps through to the buttons inside: it hears every
// touch that begins inside it before the menus of its rows (a capturing,
// non-swallowing listener) and takes the touch from them only once the
// finger has travelled more than kDragThreshold points along one axis (a
// diagonal wobble of 8 points each way is still a tap).
//
// The content offset is the container's position in the view. With content
// taller than the view, y runs from view height − content height (the top
// of the content shows) up to 0 (the bottom shows). Content shorter than the
// view stays where its top meets the view's top. A margin lets the offset
// go that much further past each end, so that what lies behind the
// container shows there and the player sees where the content stops; the
// rules above then hold for the content with its margins. Offsets set by
// code are taken as given; dragging and the spring-back after it bring them
// within these bounds.
//
// Drawing is clipped to the view, and direct children of the container that
// have a size and lie wholly outside the view are not visited at all, so a
// list of hundreds of rows costs only the rows on screen.

#include <memory>

#include "engine/Node.h"

namespace engine {

class TouchListener;
struct Touch;
class Event;

class ScrollView : public Node {
  public:
    enum class Direction { Horizontal, Vertical, Both };

    // How far a touch may move and still count as a tap.
    static constexpr float kDragThreshold = 10;
    // Whether a finger that travelled `travel` has gone beyond a tap.
    static bool beyondTap(Vec2 travel);
    // How long an animated offset change and the spring-back take.
    static constexpr float kAnimationSeconds = 0.2f;

    ScrollView();
    ~ScrollView() override;
    // A null container becomes an empty node.
    static std::unique_ptr<ScrollView> create(Size viewSize, std::unique_ptr<Node> container);

    void setViewSize(Size size) { setContentSize(size); }
    Size viewSize() const { return contentSize(); }
    Node* container() const { return container_; }

    void setContentOffset(Vec2 offset, bool animated = false);
    Vec2 contentOffset() const;
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const;

    void setDirection(Direction direction) { direction_ = direction; }
    Direction direction() const { return direction_; }
    // A bouncing view can be pulled past its ends and springs back when let
    // go; one that does not bounce stops dead at them.
    void setBounceable(bool bounceable) { bounceable_ = bounceable; }
    bool isBounceable() const { return bounceable_; }
    // A gliding view keeps the content moving after a quick release and
    // slows it to a stop; one that does not leaves it where the finger let
    // go, so that a drag moves it by exactly the finger's travel.
    void setGlides(bool glides) { glides_ = glides; }
    bool glides() const { return glides_; }
    // How far past each end of the content the offset may go, across and up
    // and down, in the view's points.
    void setMargin(Size margin) { margin_ = margin; }
    Size margin() const { return margin_; }

    // A touch is being dragged (it moved past the tap threshold).
    bool isDragging() const { return dragging_; }
    // The offset is moving by itself (animation, momentum or spring-back).
    bool isMoving() const { return motion_ != Motion::None; }

    void update(float dt) override;
    void visit(Renderer& renderer, const Transform& parentToWorld) override;
    bool clipsChildren() const override { return true; }
    void onExit() override;
    void inspect(NodeInspection& out) const override;

  private:
    enum class Motion { None, Animation, Momentum };

    bool touchBegan(const Touch& touch);
    void touchMoved(const Touch& touch);
    void touchEnded();
    void dragBy(Vec2 delta);
    void startAnimation(Vec2 target);
    void stepAnimation(float dt);
    void stepMomentum(float dt);
    void release();
    Vec2 clampToBounds(Vec2 offset) const;
    // The container's scaled size with the margins on both sides.
    Size scrolledExtent() const;
    bool allowsX() const { return direction_ != Direction::Vertical; }
    bool allowsY() const { return direction_ != Direction::Horizontal; }
    void visitContainer(Renderer& renderer, const Transform& viewToWorld);

    Node* container_ = nullptr;
    std::shared_ptr<TouchListener> listener_;
    Direction direction_ = Direction::Both;
    bool bounceable_ = true;
    bool glides_ = true;
    Size margin_;

    // The touch being followed.
    bool tracking_ = false;
    bool dragging_ = false;
    Vec2 lastLocal_;  // where the finger was, in the view's space
    Vec2 dragRaw_;    // the offset the finger asks for, before resistance
    Vec2 frameMove_;  // finger travel since the last frame
    Vec2 velocity_;   // points per second, smoothed over frames

    Motion motion_ = Motion::None;
    Vec2 animationFrom_;
    Vec2 animationTo_;
    float animationElapsed_ = 0;
};

}  // namespace engine
