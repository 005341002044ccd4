#include "engine/Texture.h"

#include <SDL_image.h>

#include <mutex>
#include <unordered_set>

#include "engine/Log.h"

namespace engine {

namespace {

// Every live picture, so that a renderer going away can take its copies back.
std::mutex registryMutex;

std::unordered_set<Texture*>& registry() {
    static auto* textures = new std::unordered_set<Texture*>();
    return *textures;
}

}  // namespace

Texture::Texture(SDL_Surface* surface) : surface_(surface) {
    std::lock_guard lock(registryMutex);
    registry().insert(this);
}

std::shared_ptr<Texture> Texture::fromSurface(SDL_Surface* surface) {
    if (!surface) return nullptr;
    if (surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(surface);
        if (!converted) return nullptr;
        surface = converted;
    }
    return std::shared_ptr<Texture>(new Texture(surface));
}

std::shared_ptr<Texture> Texture::fromFile(const std::string& path) {
    SDL_Surface* surface = IMG_Load(path.c_str());
    if (!surface) {
        log(LogLevel::Warning, "texture", "cannot load " + path + ": " + IMG_GetError());
        return nullptr;
    }
    return fromSurface(surface);
}

std::shared_ptr<Texture> Texture::solid(int width, int height, uint32_t argb) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return nullptr;
    SDL_FillRect(surface, nullptr, argb);
    return fromSurface(surface);
}

Texture::~Texture() {
    {
        std::lock_guard lock(registryMutex);
        registry().erase(this);
    }
    if (uploaded_) SDL_DestroyTexture(uploaded_);
    SDL_FreeSurface(surface_);
}

uint32_t Texture::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return 0;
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

SDL_Texture* Texture::uploadedFor(SDL_Renderer* renderer) {
    if (uploaded_ && uploadedTo_ == renderer) return uploaded_;
    if (uploaded_) SDL_DestroyTexture(uploaded_);
    uploaded_ = SDL_CreateTextureFromSurface(renderer, surface_);
    uploadedTo_ = renderer;
    if (uploaded_) {
        SDL_SetTextureBlendMode(uploaded_, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(uploaded_, SDL_ScaleModeLinear);
    }
    return uploaded_;
}

}  // namespace engine
