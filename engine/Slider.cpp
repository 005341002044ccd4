/*
 * Turns touches along a horizontal track into a number, and that number into the positions of
 * thumb and progress. Both create calls pass their parts to build, which attaches the children
 * before setContentSize lays them out. A touch enters at touchBegan and goes on through follow,
 * which converts the finger's position to a value for setValue to clamp and store. place then
 * derives the picture from value_ and the content size. Callback events come from the touch path
 * alone.
 */
#include "engine/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/Director.h"
#include "engine/EventListener.h"
#include "engine/ProgressBar.h"
#include "engine/Sprite.h"

namespace engine {

Slider::Slider() : listener_(TouchListener::create()) { setAnchor(Vec2(0.5f, 0.5f)); }

std::unique_ptr<Slider> Slider::create(const std::string& trackFrame, const std::string& progressFrame,
                                       const std::string& thumbFrame) {
    auto slider = std::make_unique<Slider>();
    slider->build(Sprite::createWithFrame(trackFrame), ProgressBar::create(progressFrame),
                  Sprite::createWithFrame(thumbFrame));
    return slider;
}

std::unique_ptr<Slider> Slider::create(std::shared_ptr<SpriteFrame> track,
                                       std::shared_ptr<SpriteFrame> progress,
                                       std::shared_ptr<SpriteFrame> thumb) {
    auto slider = std::make_unique<Slider>();
    slider->build(Sprite::createWithFrame(std::move(track)), ProgressBar::create(std::move(progress)),
                  Sprite::createWithFrame(std::move(thumb)));
    return slider;
}

void Slider::build(std::unique_ptr<Sprite> track, std::unique_ptr<ProgressBar> progress,
                   std::unique_ptr<Sprite> thumb) {
    // Measured before the moves below empty the pointers; without a track picture the progress
    // part gives the size.
    Size size = track->hasPicture() ? track->contentSize() : progress->contentSize();
    track_ = addChild(std::move(track));
    progress_ = addChild(std::move(progress));
    thumb_ = addChild(std::move(thumb));
    track_->setAnchor(Vec2(0, 0.5f));
    progress_->setAnchor(Vec2(0, 0.5f));
    installListener();
    setContentSize(size);
}

void Slider::installListener() {
    listener_->swallowTouches = true;
    listener_->onBegan = [this](Touch& t, Event&) { return touchBegan(t); };
    listener_->onMoved = [this](Touch& t, Event&) { follow(t.location); };
    listener_->onEnded = [this](Touch& t, Event&) {
        follow(t.location);
        report(SliderEvent::TouchUp);
    };
    // A cancelled touch keeps the value of the last move and still reports TouchUp, so a caller
    // waiting for the release gets one.
    listener_->onCancelled = [this](Touch&, Event&) { report(SliderEvent::TouchUp); };
    Director::instance().eventDispatcher().addListener(listener_, this);
}

// The track and the progress stretch to the new width and keep their height.
void Slider::setContentSize(Size size) {
    Node::setContentSize(size);
    if (!track_) return;  // still being built
    track_->setContentSize(Size(size.width, track_->contentSize().height));
    progress_->setContentSize(Size(size.width, progress_->contentSize().height));
    place();
}

// Passing value_ through setValue again keeps it inside the new range. Set the range before the
// value: with the default 0..1, setValue(30) stores 1, and a later maximum of 50 leaves it at 1.
void Slider::setMinimumValue(float minimum) {
    if (!std::isfinite(minimum)) return;
    minimum_ = minimum;
    setValue(value_);
}

void Slider::setMaximumValue(float maximum) {
    if (!std::isfinite(maximum)) return;
    maximum_ = maximum;
    setValue(value_);
}

// Both special cases come before std::clamp, which would let not-a-number through and is undefined
// when the lower bound exceeds the upper.
float Slider::clamped(float value) const {
    if (std::isnan(value) || maximum_ <= minimum_) return minimum_;
    return std::clamp(value, minimum_, maximum_);
}

void Slider::setValue(float value) {
    value_ = clamped(value);
    if (track_) place();
}

float Slider::fraction() const {
    return maximum_ > minimum_ ? (value_ - minimum_) / (maximum_ - minimum_) : 0;
}

// Where the thumb's centre stands on the track decides the value.
void Slider::place() {
    Size size = contentSize();
    // With a range of 0..50, value 20 and width 200, x is 80 and the progress stands at 40
    // percent.
    float x = fraction() * size.width;
    track_->setPosition(0, size.height / 2);
    progress_->setPosition(0, size.height / 2);
    thumb_->setPosition(x, size.height / 2);
    float progressWidth = progress_->contentSize().width;
    progress_->setPercent(progressWidth > 0 ? x / progressWidth * 100 : 0);
}

bool Slider::touchBegan(const Touch& touch) {
    if (!isVisibleOnScreen()) return false;
    Size size = contentSize(), thumb = thumb_->contentSize();
    if (size.width <= 0) return false;
    Vec2 local = convertToNodeSpace(touch.location);
    float height = std::max(size.height, thumb.height);
    // A 200 by 10 track with a 40 by 30 thumb gives x from -20 to 220 and y from -10 to 20.
    Rect area(-thumb.width / 2, (size.height - height) / 2, size.width + thumb.width, height);
    if (!area.contains(local)) return false;
    // A touch on the thumb holds it where it took it; one on the bare track
    // brings the thumb's centre under the finger.
    float offset = local.x - thumb_->position().x;
    // With the thumb at 80 and 40 wide, a touch at 95 stores 15 and the value stays; one at 150
    // stores 0 and the thumb jumps there.
    grab_ = std::abs(offset) <= thumb.width / 2 ? offset : 0;
    report(SliderEvent::TouchDown);
    follow(touch.location);
    return true;
}

void Slider::follow(Vec2 world) {
    float width = contentSize().width;
    if (width <= 0) return;
    float x = convertToNodeSpace(world).x - grab_;
    float before = value_;
    // In a range of 10..50, x = 150 on a width of 200 gives 10 + 0.75 * 40 = 40. A finger past
    // either end holds the value at that bound.
    setValue(minimum_ + std::clamp(x / width, 0.f, 1.f) * (maximum_ - minimum_));
    if (value_ != before) report(SliderEvent::ValueChanged);
}

void Slider::report(SliderEvent kind) {
    if (!callback_) return;
    Callback callback = callback_;  // the callback may replace itself
    callback(this, kind);
}

void Slider::inspect(NodeInspection& out) const {
    out.type = "Slider";
    out.value = value_;
    out.min = minimum_;
    out.max = maximum_;
    out.touchable = true;
}

}  // namespace engine
