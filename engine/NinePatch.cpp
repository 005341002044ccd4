#include "engine/NinePatch.h"

#include <algorithm>
#include <cmath>

#include "engine/Renderer.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"

namespace engine {

namespace {

// One column or row of the patch: where it lies in the untrimmed picture and
// where in the box, both measured from the left or the top.
struct Band {
    float from, to;          // picture pixels
    float drawFrom, drawTo;  // box points
};

// Cuts one side of the picture into its three bands. A box shorter than the
// two corners squeezes them in proportion and leaves no middle.
void cut(float picture, float lead, float trail, float box, Band out[3]) {
    float k = box < lead + trail && lead + trail > 0 ? box / (lead + trail) : 1;
    float drawLead = lead * k, drawTrail = trail * k;
    out[0] = {0, lead, 0, drawLead};
    out[1] = {lead, picture - trail, drawLead, box - drawTrail};
    out[2] = {picture - trail, picture, box - drawTrail, box};
}

// The part of a band that the stored pixels cover, which lie from `begin` to
// `end` in the picture (a trimmed frame lacks its transparent margins).
// False when nothing of the band is stored or the band is empty.
bool clip(Band& band, float begin, float end) {
    float from = std::max(band.from, begin), to = std::min(band.to, end);
    if (to <= from || band.to <= band.from) return false;
    float scale = (band.drawTo - band.drawFrom) / (band.to - band.from);
    float drawFrom = band.drawFrom + (from - band.from) * scale;
    float drawTo = band.drawFrom + (to - band.from) * scale;
    band = {from, to, drawFrom, drawTo};
    return true;
}

float sanitized(float inset) { return std::isnan(inset) || inset < 0 ? 0 : inset; }

// Two insets of one side that together exceed the picture shrink alike.
void fitPair(float& lead, float& trail, float picture) {
    if (lead + trail <= picture || lead + trail <= 0) return;
    float sum = lead + trail;
    lead = lead * picture / sum, trail = trail * picture / sum;
}

// The output's pixel grid, for placing pieces edge to edge. The software
// renderer cuts each rectangle's position and size down to whole pixels on
// its own, so pieces that meet at a fraction of a pixel would leave a
// one-pixel gap between them; pieces whose edges lie on pixel edges (plus a
// hundredth, against rounding) meet exactly, and a renderer that draws
// fractions sees an overlap too small to show.
// A piece given in the frame's own pixels (y down, whole pixels after
// rounding) as the renderer takes it: in the texture, with the frame's own
// width and height. A frame stored turned a quarter clockwise has its left
// column as the top row of its place and its bottom row as the left column.
Rect sourceOf(const SpriteFrame& f, const Rect& piece) {
    float x0 = std::round(piece.minX()), x1 = std::round(piece.maxX());
    float y0 = std::round(piece.minY()), y1 = std::round(piece.maxY());
    if (f.rotated) return Rect(f.rect.minX() + f.rect.size.height - y1, f.rect.minY() + x0, x1 - x0, y1 - y0);
    return Rect(f.rect.minX() + x0, f.rect.minY() + y0, x1 - x0, y1 - y0);
}

class PixelGrid {
  public:
    explicit PixelGrid(const Renderer& renderer)
        : view_(renderer.viewport()), height_(static_cast<float>(renderer.outputHeight())) {
        kx_ = view_.size.width > 0 ? renderer.outputWidth() / view_.size.width : 1;
        ky_ = view_.size.height > 0 ? height_ / view_.size.height : 1;
    }

    // The nearest pixel edge: columns from the left, rows from the top.
    float column(float worldX) const { return std::round((worldX - view_.minX()) * kx_); }
    float row(float worldY) const { return std::round(height_ - (worldY - view_.minY()) * ky_); }

    // The world rectangle that covers exactly the pixels between the edges.
    Rect cover(float left, float right, float top, float bottom) const {
        constexpr float kSlack = 0.01f;
        float x = view_.minX() + (left + kSlack) / kx_;
        float maxY = view_.minY() + (height_ - top - kSlack) / ky_;
        float w = (right - left + kSlack) / kx_, h = (bottom - top + kSlack) / ky_;
        return Rect(x, maxY - h, w, h);
    }

  private:
    Rect view_;
    float height_;
    float kx_, ky_;
};

}  // namespace

NinePatch::NinePatch() { setAnchor(Vec2(0.5f, 0.5f)); }

std::unique_ptr<NinePatch> NinePatch::create(const std::string& frameName) {
    auto patch = std::make_unique<NinePatch>();
    patch->setFrame(SpriteFrameCache::instance().frame(frameName));
    patch->frameName_ = frameName;
    return patch;
}

std::unique_ptr<NinePatch> NinePatch::create(std::shared_ptr<SpriteFrame> frame) {
    auto patch = std::make_unique<NinePatch>();
    patch->setFrame(std::move(frame));
    return patch;
}

void NinePatch::setFrame(std::shared_ptr<SpriteFrame> frame) {
    setDrawn(frame_, frame);
    frameName_ = frame_ ? frame_->name : std::string();
    if (frame_ && contentSize() == Size()) setContentSize(frame_->originalSize);
}

void NinePatch::setInsets(Insets insets) {
    setDrawn(insets_, Insets{sanitized(insets.left), sanitized(insets.top), sanitized(insets.right),
                             sanitized(insets.bottom)});
    setDrawn(explicitInsets_, true);
}

NinePatch::Insets NinePatch::insets() const {
    if (!frame_) return explicitInsets_ ? insets_ : Insets();
    Size picture = frame_->originalSize;
    if (!explicitInsets_) {
        float w = std::floor(picture.width / 3), h = std::floor(picture.height / 3);
        return {w, h, w, h};
    }
    Insets fitted = insets_;
    fitPair(fitted.left, fitted.right, picture.width);
    fitPair(fitted.top, fitted.bottom, picture.height);
    return fitted;
}

bool NinePatch::drawsContent() const {
    return frame_ && frame_->texture && frame_->originalSize.width > 0 && frame_->originalSize.height > 0;
}

void NinePatch::draw(Renderer& renderer, const Transform& nodeToWorld) {
    const SpriteFrame& f = *frame_;
    Size picture = f.originalSize, box = contentSize();
    Insets in = insets();
    Band columns[3], rows[3];
    cut(picture.width, in.left, in.right, box.width, columns);
    cut(picture.height, in.top, in.bottom, box.height, rows);
    // Where the stored pixels lie in the untrimmed picture, y down.
    Rect stored((picture.width - f.rect.size.width) / 2 + f.offset.x,
                (picture.height - f.rect.size.height) / 2 - f.offset.y, f.rect.size.width,
                f.rect.size.height);
    PixelGrid grid(renderer);
    for (Band column : columns) {
        if (!clip(column, stored.minX(), stored.maxX())) continue;
        for (Band row : rows) {
            if (!clip(row, stored.minY(), stored.maxY())) continue;
            Vec2 topLeft = nodeToWorld.apply(Vec2(column.drawFrom, box.height - row.drawFrom));
            Vec2 bottomRight = nodeToWorld.apply(Vec2(column.drawTo, box.height - row.drawTo));
            float left = grid.column(topLeft.x), right = grid.column(bottomRight.x);
            float top = grid.row(topLeft.y), bottom = grid.row(bottomRight.y);
            Rect source = sourceOf(f, Rect(column.from - stored.minX(), row.from - stored.minY(),
                                           column.to - column.from, row.to - row.from));
            if (right <= left || bottom <= top || source.size.width <= 0 || source.size.height <= 0) continue;
            renderer.drawTexture(*f.texture, source, f.rotated, grid.cover(left, right, top, bottom),
                                 Color());
        }
    }
}

void NinePatch::inspect(NodeInspection& out) const {
    out.type = "NinePatch";
    out.frame = frameName_;
}

}  // namespace engine
