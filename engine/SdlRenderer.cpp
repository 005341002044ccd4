/*
 * Turns design-point boxes (y up) into output pixels (y down) and draws them through one SDL
 * renderer, with toPixels as the single conversion for textures, fills and clips. A frame runs
 * from beginFrame through draws and paired pushClip and popClip calls to endFrame. Two clip stacks
 * move in step: pixel boxes for SDL and design-point boxes for cullRect. Pixels are read back from
 * the off-screen surface if there is one, otherwise from the copy that endFrame keeps on request.
 */
#include "engine/SdlRenderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Texture.h"

namespace engine {

std::unique_ptr<SdlRenderer> SdlRenderer::forWindow(SDL_Window* window) {
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        log(LogLevel::Error, "renderer", std::string("cannot create a renderer: ") + SDL_GetError());
        return nullptr;
    }
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(renderer, nullptr));
}

// SDL's software renderer draws into the surface without owning it, so the surface is freed here
// on failure and otherwise by the destructor.
std::unique_ptr<SdlRenderer> SdlRenderer::offscreen(int width, int height) {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!target) return nullptr;
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    if (!renderer) {
        SDL_FreeSurface(target);
        log(LogLevel::Error, "renderer",
            std::string("cannot create the software renderer: ") + SDL_GetError());
        return nullptr;
    }
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(renderer, target));
}

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SDL_Surface* target) : renderer_(renderer), target_(target) {
    SDL_GetRendererOutputSize(renderer_, &width_, &height_);
}

// Uploaded textures belong to the renderer and the renderer draws into the target, so they are
// released in that order.
SdlRenderer::~SdlRenderer() {
    Texture::releaseUploadsFor(renderer_);
    SDL_DestroyRenderer(renderer_);
    if (target_) SDL_FreeSurface(target_);
    if (frame_) SDL_FreeSurface(frame_);
}

// With a 768 × 1024 viewport on a 384 × 512 output, x from 10 to 21 becomes 5 to 11 (10.5 rounds
// up), and y from 0 to 100 becomes 462 to 512. The viewport's sides must not be zero.
SDL_FRect SdlRenderer::toPixels(const Rect& world) const {
    float kx = width_ / viewport_.size.width;
    float ky = height_ / viewport_.size.height;
    // Each edge is rounded to the nearest pixel on its own, so that boxes
    // that meet in design points meet in pixels too, with no gap or overlap.
    float left = std::round((world.minX() - viewport_.minX()) * kx);
    float right = std::round((world.maxX() - viewport_.minX()) * kx);
    float top = std::round(height_ - (world.maxY() - viewport_.minY()) * ky);
    float bottom = std::round(height_ - (world.minY() - viewport_.minY()) * ky);
    return {left, top, right - left, bottom - top};
}

// Undoes the scaling of toPixels without rounding: on that same output, pixel (192, 128) gives
// (384, 768). An output side of 0 counts as 1 to avoid dividing by zero.
Vec2 SdlRenderer::toDesign(float pixelX, float pixelY) const {
    float kx = viewport_.size.width / std::max(width_, 1);
    float ky = viewport_.size.height / std::max(height_, 1);
    return {viewport_.minX() + pixelX * kx, viewport_.minY() + (height_ - pixelY) * ky};
}

void SdlRenderer::beginFrame(Color clear) {
    // The output may have changed size since the last frame, and toPixels scales by these values.
    SDL_GetRendererOutputSize(renderer_, &width_, &height_);
    clips_.clear();
    worldClips_.clear();
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(renderer_);
}

void SdlRenderer::drawTexture(Texture& texture, const Rect& source, bool rotated, const Rect& destination,
                              Color tint) {
    SDL_Texture* uploaded = texture.uploadedFor(renderer_);
    if (!uploaded || tint.a == 0) return;
    // SDL keeps these on the texture between draws, so they are set each time, or the last tint
    // would carry over.
    SDL_SetTextureColorMod(uploaded, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(uploaded, tint.a);
    SDL_Rect src{static_cast<int>(source.minX()), static_cast<int>(source.minY()),
                 static_cast<int>(source.size.width), static_cast<int>(source.size.height)};
    SDL_FRect dst = toPixels(destination);
    if (!rotated) {
        SDL_RenderCopyF(renderer_, uploaded, &src, &dst);
        return;
    }
    // The source is stored turned clockwise: draw it into a box of swapped
    // sides around the same centre and turn it back.
    std::swap(src.w, src.h);
    // A 40 × 20 box at (0, 0) becomes a 20 × 40 box at (10, -10). Both have their centre at (20,
    // 10), so the quarter turn lands exactly on the destination.
    SDL_FRect turned{dst.x + (dst.w - dst.h) / 2, dst.y + (dst.h - dst.w) / 2, dst.h, dst.w};
    SDL_RenderCopyExF(renderer_, uploaded, &src, &turned, -90.0, nullptr, SDL_FLIP_NONE);
}

void SdlRenderer::fillRect(const Rect& destination, Color color) {
    SDL_FRect dst = toPixels(destination);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    SDL_RenderFillRectF(renderer_, &dst);
}

void SdlRenderer::pushClip(const Rect& world) {
    SDL_FRect f = toPixels(world);
    SDL_Rect clip{static_cast<int>(std::floor(f.x)), static_cast<int>(std::floor(f.y)),
                  static_cast<int>(std::ceil(f.x + f.w) - std::floor(f.x)),
                  static_cast<int>(std::ceil(f.y + f.h) - std::floor(f.y))};
    if (!clips_.empty()) {
        SDL_Rect outer = clips_.back();
        SDL_Rect inner;
        // Boxes that do not meet leave an empty clip, which applyClip turns into one that hides
        // everything.
        if (!SDL_IntersectRect(&outer, &clip, &inner)) inner = SDL_Rect{0, 0, 0, 0};
        clip = inner;
    }
    clips_.push_back(clip);
    // Read before the push below, so this is still the enclosing clip, or the viewport for the
    // outermost one.
    Rect outerWorld = cullRect();
    float x0 = std::max(outerWorld.minX(), world.minX()), y0 = std::max(outerWorld.minY(), world.minY());
    float x1 = std::min(outerWorld.maxX(), world.maxX()), y1 = std::min(outerWorld.maxY(), world.maxY());
    // For an outer clip ending at 100 and a box starting at 150, the width would be -50; it is
    // held at 0.
    worldClips_.push_back(Rect(x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)));
    applyClip();
}

// A pop too many leaves both stacks empty and clipping off.
void SdlRenderer::popClip() {
    if (!clips_.empty()) clips_.pop_back();
    if (!worldClips_.empty()) worldClips_.pop_back();
    applyClip();
}

// SDL holds one clip at a time, so the top of the stack is set again after each push and pop.
void SdlRenderer::applyClip() {
    if (clips_.empty()) {
        SDL_RenderSetClipRect(renderer_, nullptr);
    } else if (clips_.back().w <= 0 || clips_.back().h <= 0) {
        // SDL treats an empty clip as "no clip"; a clip off the output hides all.
        SDL_Rect nothing{-2, -2, 1, 1};
        SDL_RenderSetClipRect(renderer_, &nothing);
    } else {
        SDL_RenderSetClipRect(renderer_, &clips_.back());
    }
}

void SdlRenderer::endFrame() {
    // An off-screen target already holds its pixels and needs no copy.
    if (captureRequested_ && !target_) {
        // A new capture replaces the last one; if its surface cannot be made, frame_ is null and
        // hasCapture turns false.
        if (frame_) SDL_FreeSurface(frame_);
        frame_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
        if (frame_)
            SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, frame_->pixels, frame_->pitch);
    }
    captureRequested_ = false;
    SDL_RenderPresent(renderer_);
}

// In a window this fails until a requested frame has been through endFrame.
bool SdlRenderer::savePng(const std::string& path) {
    SDL_Surface* source = target_ ? target_ : frame_;
    if (!source) return false;
    if (IMG_SavePNG(source, path.c_str()) != 0) {
        log(LogLevel::Warning, "renderer", "cannot write " + path + ": " + IMG_GetError());
        return false;
    }
    return true;
}

// Gives 0xAARRGGBB, so opaque red is 0xFFFF0000. Points outside the picture, or having no picture,
// give 0, which a fully transparent black pixel gives too.
uint32_t SdlRenderer::readPixel(int x, int y) {
    SDL_Surface* source = target_ ? target_ : frame_;
    if (!source || x < 0 || y < 0 || x >= source->w || y >= source->h) return 0;
    // The pitch counts bytes and may exceed width × 4, so the row is found in bytes before the
    // cast.
    auto* row = static_cast<const uint8_t*>(source->pixels) + y * source->pitch;
    return reinterpret_cast<const uint32_t*>(row)[x];
}

}  // namespace engine
