#pragma once
// One picture of the atlas: where it lies in the atlas texture and how it
// sits in its untrimmed size.

#include <memory>
#include <string>

#include "engine/Geometry.h"

namespace engine {

class Texture;

struct SpriteFrame {
    // A frame covering the whole texture, untrimmed; null for no texture.
    static std::shared_ptr<SpriteFrame> wholeTexture(std::shared_ptr<Texture> texture, std::string name);

    std::string name;
    std::shared_ptr<Texture> texture;
    // The frame's pixels in the texture (y down), with the frame's own
    // width and height; a rotated frame occupies height × width there.
    Rect rect;
    bool rotated = false;
    // The centre of the trimmed pixels relative to the centre of the
    // untrimmed picture, in pixels, y up.
    Vec2 offset;
    Size originalSize;
};

}  // namespace engine
