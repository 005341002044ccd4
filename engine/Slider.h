#pragma once
// A control for choosing a number in a range by sliding a thumb along a
// track, such as how many troops to send. The progress picture fills the
// track from its left end up to the thumb. Tapping the track puts the thumb
// under the finger; dragging the thumb carries it along, keeping where on
// the thumb the finger took hold. Values are continuous: callers round them
// as they need.
//
// The value always lies within the range. A maximum that is not above the
// minimum leaves the slider at the minimum, and not-a-number counts as the
// minimum. Range bounds that are not finite are refused. Only the player's
// touches call the callback: a value set by code is taken silently.
//
// The slider is as large as its track, anchored at its centre; a touch
// counts as on it within the track, widened by half the thumb at each end
// and heightened to the thumb.

#include <functional>
#include <memory>
#include <string>

#include "engine/Node.h"

namespace engine {

struct SpriteFrame;
struct Touch;
class ProgressBar;
class Sprite;
class TouchListener;

enum class SliderEvent { ValueChanged, TouchDown, TouchUp };

class Slider : public Node {
  public:
    using Callback = std::function<void(Slider* sender, SliderEvent kind)>;

    Slider();
    // From frames of the atlas; a missing frame leaves that part undrawn.
    static std::unique_ptr<Slider> create(const std::string& trackFrame, const std::string& progressFrame,
                                          const std::string& thumbFrame);
    static std::unique_ptr<Slider> create(std::shared_ptr<SpriteFrame> track,
                                          std::shared_ptr<SpriteFrame> progress,
                                          std::shared_ptr<SpriteFrame> thumb);

    void setMinimumValue(float minimum);
    void setMaximumValue(float maximum);
    void setValue(float value);
    float minimumValue() const { return minimum_; }
    float maximumValue() const { return maximum_; }
    float value() const { return value_; }

    // Called with ValueChanged whenever a touch changes the value, with
    // TouchDown when a touch takes hold and TouchUp when it lets go.
    void setCallback(Callback callback) { callback_ = std::move(callback); }

    Sprite* thumb() const { return thumb_; }

    // Stretches the track and the progress to the width; the thumb keeps its size.
    void setContentSize(Size size) override;
    void inspect(NodeInspection& out) const override;

  private:
    void build(std::unique_ptr<Sprite> track, std::unique_ptr<ProgressBar> progress,
               std::unique_ptr<Sprite> thumb);
    void installListener();
    float fraction() const;
    float clamped(float value) const;
    bool touchBegan(const Touch& touch);
    void follow(Vec2 world);
    void report(SliderEvent kind);
    void place();

    float minimum_ = 0;
    float maximum_ = 1;
    float value_ = 0;
    float grab_ = 0;  // where on the thumb the finger holds it, from its centre
    Callback callback_;
    Sprite* track_ = nullptr;
    ProgressBar* progress_ = nullptr;
    Sprite* thumb_ = nullptr;
    std::shared_ptr<TouchListener> listener_;
};

}  // namespace engine
