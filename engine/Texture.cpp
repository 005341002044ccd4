/*
 * Owns decoded pixels in ARGB8888 and one renderer copy made from them. A picture comes either
 * from a finished surface or, through whenDecoded, from a future that settle empties on the first
 * use of the pixels. Every Texture registers itself while it lives, so releaseUploadsFor can find
 * the copies of a renderer about to go. The registry mutex guards only the set and that sweep; the
 * lazy pixel and upload state has no lock of its own.
 */
#include "engine/Texture.h"

#include <SDL_image.h>

#include <cstring>
#include <fstream>
#include <mutex>
#include <unordered_set>

#include "engine/Log.h"

namespace engine {

namespace {

// Every live picture, so that a renderer going away can take its copies back.
std::mutex registryMutex;

// The set is never deleted, so a texture destroyed while the program exits can still remove
// itself.
std::unordered_set<Texture*>& registry() {
    static auto* textures = new std::unordered_set<Texture*>();
    return *textures;
}

// A surface in ARGB8888; when `owner` is set, the surface shows its pixels.
struct Argb {
    SDL_Surface* surface = nullptr;
    SDL_Surface* owner = nullptr;
};

// IMG_Load gives RGBA pictures as ABGR8888. Swapping their red and blue
// bytes where they lie, under an ARGB8888 surface that shows the same
// memory, spares the atlas the new picture (and its page faults) that
// SDL's general conversion makes, which is most of that conversion's time.
Argb swapRedAndBlue(SDL_Surface* surface) {
    // SDL neither copies nor frees pixels passed in this way, so the original surface must outlive
    // the view and is returned as its owner.
    SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(surface->pixels, surface->w, surface->h, 32,
                                                           surface->pitch, SDL_PIXELFORMAT_ARGB8888);
    // Nothing has been swapped yet, so the caller can still convert the untouched surface.
    if (!view) return {};
    for (int y = 0; y < surface->h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < surface->w; ++x) {
            uint32_t v = row[x];
            // Alpha and green stay and the outer two colour bytes trade places: 0x80112233 becomes
            // 0x80332211.
            row[x] = (v & 0xff00ff00u) | (v & 0xffu) << 16 | (v >> 16 & 0xffu);
        }
    }
    return {view, surface};
}

// Takes ownership of the surface and gives it back in ARGB8888; a null
// surface when it cannot.
Argb toArgb(SDL_Surface* surface) {
    if (!surface || surface->format->format == SDL_PIXELFORMAT_ARGB8888) return {surface, nullptr};
    // A surface that must be locked does not offer its pixels for direct access, so it takes the
    // general conversion.
    if (surface->format->format == SDL_PIXELFORMAT_ABGR8888 && !SDL_MUSTLOCK(surface)) {
        Argb swapped = swapRedAndBlue(surface);
        if (swapped.surface) return swapped;
    }
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(surface);
    return {converted, nullptr};
}

// The bytes 00 00 01 2C give 300. Each is widened to unsigned first, since shifting a promoted int
// of 0x80 or more by 24 would reach the sign bit.
uint32_t bigEndian32(const unsigned char* bytes) {
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
}

}  // namespace

Texture::Texture(SDL_Surface* surface, SDL_Surface* owner, int width, int height)
    : surface_(surface), owner_(owner), width_(width), height_(height) {
    std::lock_guard lock(registryMutex);
    registry().insert(this);
}

std::shared_ptr<Texture> Texture::fromSurface(SDL_Surface* surface) {
    Argb argb = toArgb(surface);
    if (!argb.surface) return nullptr;
    return std::shared_ptr<Texture>(new Texture(argb.surface, argb.owner, argb.surface->w, argb.surface->h));
}

Texture::Decoded Texture::decodeFile(const std::string& path) {
    Decoded decoded;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        // SDL keeps its error text per thread, so it is copied here, on the thread that decoded.
        decoded.error = IMG_GetError();
        return decoded;
    }
    Argb argb = toArgb(loaded);
    decoded.surface.reset(argb.surface);
    decoded.owner.reset(argb.owner);
    if (!decoded.surface) decoded.error = SDL_GetError();
    return decoded;
}

std::shared_ptr<Texture> Texture::fromFile(const std::string& path) {
    return fromDecoded(decodeFile(path), path);
}

std::shared_ptr<Texture> Texture::fromDecoded(Decoded decoded, const std::string& name) {
    if (!decoded.surface) {
        log(LogLevel::Warning, "texture", "cannot load " + name + ": " + decoded.error);
        return nullptr;
    }
    // Read before the release calls below, which leave the pointers null; the order in which
    // arguments are evaluated is not fixed.
    int width = decoded.surface->w, height = decoded.surface->h;
    return std::shared_ptr<Texture>(
        new Texture(decoded.surface.release(), decoded.owner.release(), width, height));
}

std::shared_ptr<Texture> Texture::whenDecoded(const std::string& name, int width, int height,
                                              std::future<Decoded> pixels) {
    // Without a valid future settle would have nothing to take, and the picture would stay without
    // pixels.
    if (width <= 0 || height <= 0 || !pixels.valid()) return nullptr;
    std::shared_ptr<Texture> texture(new Texture(nullptr, nullptr, width, height));
    texture->pending_ = std::move(pixels);
    texture->name_ = name;
    return texture;
}

bool Texture::pngSize(const std::string& path, int& width, int& height) {
    // The signature, then the header chunk: its length, "IHDR", the width
    // and the height, both big-endian.
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // 8 bytes of signature, 4 of length, 4 of chunk type, then 4 each for width and height: hence
    // the offsets 12, 16 and 20.
    unsigned char head[24];
    std::ifstream in(path, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return false;
    if (std::memcmp(head, kSignature, sizeof kSignature) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0)
        return false;
    uint32_t w = bigEndian32(head + 16), h = bigEndian32(head + 20);
    // The limit of 65536 a side also keeps the casts to int in range. The outputs are written only
    // on success.
    if (w == 0 || h == 0 || w > 1u << 16 || h > 1u << 16) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

std::shared_ptr<Texture> Texture::solid(int width, int height, uint32_t argb) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return nullptr;
    SDL_FillRect(surface, nullptr, argb);
    return fromSurface(surface);
}

Texture::~Texture() {
    {
        // Leaving the registry comes first, so a sweep in releaseUploadsFor cannot meet a
        // half-destroyed texture.
        std::lock_guard lock(registryMutex);
        registry().erase(this);
    }
    if (uploaded_) SDL_DestroyTexture(uploaded_);
    // The view goes before the owner whose memory it shows; SDL_FreeSurface ignores null.
    SDL_FreeSurface(surface_);
    SDL_FreeSurface(owner_);
}

// get() leaves the future invalid even when it throws, so the work below happens once and later
// calls return at the first line.
void Texture::settle() const {
    if (!pending_.valid()) return;
    Decoded decoded;
    try {
        decoded = pending_.get();
    } catch (const std::future_error&) {
        decoded.error = "decoding was given up";  // the decoder stopped first
    }
    // Width and height were promised from the header and frames may already be cut to them, so
    // pixels of another size are dropped.
    if (decoded.surface && (decoded.surface->w != width_ || decoded.surface->h != height_)) {
        decoded.error = "the picture changed size";
        decoded.surface.reset();
    }
    SDL_Surface* surface = decoded.surface.release();
    if (surface) {
        owner_ = decoded.owner.release();
    } else {
        log(LogLevel::Warning, "texture", "cannot load " + name_ + ": " + decoded.error);
        // Transparent, so that frames already cut from it stay in bounds.
        surface = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
        if (surface) SDL_FillRect(surface, nullptr, 0);
    }
    surface_ = surface;
}

SDL_Surface* Texture::surface() const {
    settle();
    return surface_;
}

uint32_t Texture::pixel(int x, int y) const {
    // The bounds are tested first, so a point outside answers without waiting for the decoder. The
    // call to surface() must precede any use of surface_, which is null until settle has run.
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || !surface()) return 0;
    auto* row = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch;
    return reinterpret_cast<const uint32_t*>(row)[x];
}

void Texture::releaseUploadsFor(SDL_Renderer* renderer) {
    std::lock_guard lock(registryMutex);
    for (Texture* texture : registry()) {
        if (texture->uploadedTo_ != renderer || !texture->uploaded_) continue;
        SDL_DestroyTexture(texture->uploaded_);
        texture->uploaded_ = nullptr;
        texture->uploadedTo_ = nullptr;
    }
}

// Holds one copy at a time: a call for another renderer destroys the previous copy and uploads
// again. A failed upload leaves uploaded_ null, so the next call tries once more.
SDL_Texture* Texture::uploadedFor(SDL_Renderer* renderer) {
    if (uploaded_ && uploadedTo_ == renderer) return uploaded_;
    if (uploaded_) SDL_DestroyTexture(uploaded_);
    uploaded_ = SDL_CreateTextureFromSurface(renderer, surface());
    uploadedTo_ = renderer;
    if (uploaded_) {
        SDL_SetTextureBlendMode(uploaded_, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(uploaded_, SDL_ScaleModeLinear);
    }
    return uploaded_;
}

}  // namespace engine
