#include "engine/ProgressBar.h"

#include <algorithm>
#include <cmath>

#include "engine/Renderer.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"

namespace engine {

ProgressBar::ProgressBar() { setAnchor(Vec2(0.5f, 0.5f)); }

std::unique_ptr<ProgressBar> ProgressBar::create(const std::string& frameName) {
    auto bar = std::make_unique<ProgressBar>();
    bar->setFrame(SpriteFrameCache::instance().frame(frameName));
    bar->frameName_ = frameName;
    return bar;
}

std::unique_ptr<ProgressBar> ProgressBar::create(std::shared_ptr<SpriteFrame> frame) {
    auto bar = std::make_unique<ProgressBar>();
    bar->setFrame(std::move(frame));
    return bar;
}

void ProgressBar::setFrame(std::shared_ptr<SpriteFrame> frame) {
    setDrawn(frame_, frame);
    frameName_ = frame_ ? frame_->name : std::string();
    if (frame_) setContentSize(frame_->originalSize);
}

void ProgressBar::setPercent(float percent) {
    setDrawn(percent_, std::isnan(percent) ? 0 : std::clamp(percent, 0.f, 100.f));
}

void ProgressBar::draw(Renderer& renderer, const Transform& nodeToWorld) {
    const SpriteFrame& f = *frame_;
    if (!f.texture || f.originalSize.width <= 0 || f.originalSize.height <= 0) return;
    // Where the trimmed pixels lie in the untrimmed picture, in frame pixels.
    float w = f.rect.size.width, h = f.rect.size.height;
    float left = (f.originalSize.width - w) / 2 + f.offset.x;
    float bottom = (f.originalSize.height - h) / 2 + f.offset.y;
    float fillEnd = f.originalSize.width * percent_ / 100;
    float shown = std::min(w, fillEnd - left);
    if (shown <= 0) return;
    // The left columns of a frame stored turned a quarter clockwise are the
    // top rows of its place in the atlas; the renderer is handed the source
    // in the frame's own orientation either way.
    Rect source(f.rect.minX(), f.rect.minY(), shown, h);
    Size size = contentSize();
    float kx = size.width / f.originalSize.width, ky = size.height / f.originalSize.height;
    Rect local(left * kx, bottom * ky, shown * kx, h * ky);
    renderer.drawTexture(*f.texture, source, f.rotated, nodeToWorld.apply(local), Color());
}

void ProgressBar::inspect(NodeInspection& out) const {
    out.type = "ProgressBar";
    out.percent = percent_;
    out.frame = frameName_;
}

}  // namespace engine
