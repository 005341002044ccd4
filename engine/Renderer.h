#pragma once
// The narrow door between the node tree and the pixels. Nodes draw in world
// design points (origin bottom left, y up); the renderer maps the design space
// onto its output, stretched both ways (exact fit).

#include <memory>
#include <string>

#include "engine/Geometry.h"

namespace engine {

class Texture;

class Renderer {
  public:
    virtual ~Renderer() = default;

    // The part of the design space the output shows; nodes outside it are culled.
    virtual Rect viewport() const = 0;
    virtual void setDesignSize(Size size) = 0;
    // The part of the design space that can still be painted: the viewport
    // within the current clip.
    virtual Rect cullRect() const = 0;

    virtual void beginFrame(Color clear) = 0;
    // Draws the source rectangle (texture pixels, y down) into the world
    // rectangle. A rotated source is stored turned a quarter clockwise.
    virtual void drawTexture(Texture& texture, const Rect& source, bool rotated, const Rect& destination,
                             Color tint) = 0;
    virtual void fillRect(const Rect& destination, Color color) = 0;
    // Clipping nests: each clip is intersected with the one around it.
    virtual void pushClip(const Rect& world) = 0;
    virtual void popClip() = 0;
    virtual void endFrame() = 0;

    // The last finished frame as a PNG file.
    virtual bool savePng(const std::string& path) = 0;
    // One pixel (ARGB) of the last finished frame, in output pixels from the top left.
    virtual uint32_t readPixel(int x, int y) = 0;
    virtual int outputWidth() const = 0;
    virtual int outputHeight() const = 0;
};

}  // namespace engine
