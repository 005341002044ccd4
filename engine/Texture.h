#pragma once
// A picture in memory. The pixels stay on the CPU side (an SDL surface in
// ARGB8888) so that the same picture can be drawn by a window's renderer or
// by the off-screen software renderer; each renderer uploads it once, on
// first use, and keeps its copy until the picture changes or goes away.

#include <SDL.h>

#include <memory>
#include <string>

namespace engine {

class Texture {
  public:
    // Takes ownership of the surface, converting it to ARGB8888 if needed.
    // Returns null for a null surface.
    static std::shared_ptr<Texture> fromSurface(SDL_Surface* surface);
    // Loads a PNG (or any format SDL_image reads); null when it cannot.
    static std::shared_ptr<Texture> fromFile(const std::string& path);
    // A picture of one colour, used by tests and solid fills.
    static std::shared_ptr<Texture> solid(int width, int height, uint32_t argb);

    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int width() const { return surface_->w; }
    int height() const { return surface_->h; }
    SDL_Surface* surface() const { return surface_; }
    // The ARGB value of one pixel; 0 outside the picture.
    uint32_t pixel(int x, int y) const;

    // The renderer's own copy; made on first use for that renderer.
    SDL_Texture* uploadedFor(SDL_Renderer* renderer);
    // Forgets every copy made for the renderer; called just before it is
    // destroyed (which destroys the copies), since pictures often outlive it
    // and a later renderer may be given the same address.
    static void releaseUploadsFor(SDL_Renderer* renderer);

  private:
    explicit Texture(SDL_Surface* surface);

    SDL_Surface* surface_;
    SDL_Renderer* uploadedTo_ = nullptr;
    SDL_Texture* uploaded_ = nullptr;
};

}  // namespace engine
