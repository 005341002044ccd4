/*
 * Wraps an entire texture as a named frame whose rect and original size agree, so nothing counts
 * as trimmed; the size is read before the pointer moves.
 */
#include "engine/SpriteFrame.h"

#include "engine/Texture.h"

namespace engine {

std::shared_ptr<SpriteFrame> SpriteFrame::wholeTexture(std::shared_ptr<Texture> texture, std::string name) {
    if (!texture) return nullptr;
    auto frame = std::make_shared<SpriteFrame>();
    frame->name = std::move(name);
    frame->rect = Rect(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height()));
    frame->originalSize = frame->rect.size;
    frame->texture = std::move(texture);
    return frame;
}

}  // namespace engine
