/*
 * Shows one SpriteFrame as a node, scaled to the node's content size. The create functions go
 * through setFile or setFrame, which swap the frame, take over its untrimmed size and ask for a
 * redraw. When the lookup fails, the requested name is still kept for inspect and the previous
 * content size stays.
 */
#include "engine/Sprite.h"

#include "engine/Renderer.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"

namespace engine {

Sprite::Sprite() { setAnchor(Vec2(0.5f, 0.5f)); }

std::unique_ptr<Sprite> Sprite::create(const std::string& fileName) {
    auto sprite = std::make_unique<Sprite>();
    sprite->setFile(fileName);
    return sprite;
}

std::unique_ptr<Sprite> Sprite::createWithFrame(const std::string& frameName) {
    auto sprite = std::make_unique<Sprite>();
    sprite->setFrame(frameName);
    return sprite;
}

std::unique_ptr<Sprite> Sprite::createWithFrame(std::shared_ptr<SpriteFrame> frame) {
    auto sprite = std::make_unique<Sprite>();
    sprite->setFrame(std::move(frame));
    return sprite;
}

void Sprite::setFile(const std::string& fileName) {
    markNeedsRedraw();
    pictureName_ = fileName;
    frame_.reset();
    frame_ = SpriteFrame::wholeTexture(TextureCache::instance().get(fileName), fileName);
    if (frame_) setContentSize(frame_->originalSize);
}

void Sprite::setFrame(const std::string& frameName) {
    if (frameName != pictureName_ || !frame_) markNeedsRedraw();
    pictureName_ = frameName;
    frame_ = SpriteFrameCache::instance().frame(frameName);
    if (frame_) setContentSize(frame_->originalSize);
}

void Sprite::setFrame(std::shared_ptr<SpriteFrame> frame) {
    if (frame != frame_) markNeedsRedraw();
    frame_ = std::move(frame);
    pictureName_ = frame_ ? frame_->name : std::string();
    if (frame_) setContentSize(frame_->originalSize);
}

void Sprite::draw(Renderer& renderer, const Transform& nodeToWorld) {
    // frame_ must not be null here; drawsContent() answers false for a sprite without one.
    const SpriteFrame& f = *frame_;
    // The trimmed pixels sit inside the untrimmed box, moved by the offset.
    Size size = contentSize();
    float kx = f.originalSize.width > 0 ? size.width / f.originalSize.width : 1;
    float ky = f.originalSize.height > 0 ? size.height / f.originalSize.height : 1;
    float x = (f.originalSize.width - f.rect.size.width) / 2 + f.offset.x;
    float y = (f.originalSize.height - f.rect.size.height) / 2 + f.offset.y;
    // An untrimmed 100 by 80 picture with 60 by 40 pixels left and offset (5, -10) gives x = 25
    // and y = 10. Drawn at 200 by 80, kx is 2 and ky is 1, so local is (50, 10, 120, 40).
    Rect local(x * kx, y * ky, f.rect.size.width * kx, f.rect.size.height * ky);
    renderer.drawTexture(*f.texture, f.rect, f.rotated, nodeToWorld.apply(local), tint_);
}

void Sprite::inspect(NodeInspection& out) const {
    out.type = "Sprite";
    out.frame = pictureName_;
}

}  // namespace engine
