#pragma once
// A picture in memory. The pixels stay on the CPU side (an SDL surface in
// ARGB8888) so that the same picture can be drawn by a window's renderer or
// by the off-screen software renderer; each renderer uploads it once, on
// first use, and keeps its copy until the picture changes or goes away.
//
// A picture may be handed out before its pixels exist: its file is decoded
// on a worker thread (decodeFile is the only part that may run off the main
// thread), its size is known from the file's header, and the first use of
// its pixels (drawing, pixel(), surface()) waits for the decoding to end.

#include <SDL.h>

#include <future>
#include <memory>
#include <string>

namespace engine {

class Texture {
  public:
    struct SurfaceDeleter {
        void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
    };
    using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

    // What decoding a file gave: pixels in ARGB8888, or none and why. When
    // there is an owner, the surface shows pixels that the owner holds.
    struct Decoded {
        SurfacePtr surface;
        SurfacePtr owner;
        std::string error;
    };

    // Takes ownership of the surface, converting it to ARGB8888 if needed.
    // Returns null for a null surface.
    static std::shared_ptr<Texture> fromSurface(SDL_Surface* surface);
    // Loads a PNG (or any format SDL_image reads); null when it cannot.
    static std::shared_ptr<Texture> fromFile(const std::string& path);
    // The picture decodeFile gave; null, with a warning naming it, when it
    // gave none.
    static std::shared_ptr<Texture> fromDecoded(Decoded decoded, const std::string& name);
    // A picture of the given size whose pixels are still being decoded. Pixels
    // that do not come (a damaged file, decoding given up) or come in another
    // size leave a transparent picture of that size, and a warning naming it.
    static std::shared_ptr<Texture> whenDecoded(const std::string& name, int width, int height,
                                                std::future<Decoded> pixels);
    // A picture of one colour, used by tests and solid fills.
    static std::shared_ptr<Texture> solid(int width, int height, uint32_t argb);

    // Reads a picture file into ARGB8888 pixels. Touches nothing but the file
    // and the new surface, so any thread may call it.
    static Decoded decodeFile(const std::string& path);
    // The size a PNG file's header gives; false for a file that does not
    // start as a PNG does.
    static bool pngSize(const std::string& path, int& width, int& height);

    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    // The pixels; waits for them while they are being decoded.
    SDL_Surface* surface() const;
    // The ARGB value of one pixel; 0 outside the picture.
    uint32_t pixel(int x, int y) const;

    // The renderer's own copy; made on first use for that renderer.
    SDL_Texture* uploadedFor(SDL_Renderer* renderer);
    // Forgets every copy made for the renderer; called just before it is
    // destroyed (which destroys the copies), since pictures often outlive it
    // and a later renderer may be given the same address.
    static void releaseUploadsFor(SDL_Renderer* renderer);

  private:
    Texture(SDL_Surface* surface, SDL_Surface* owner, int width, int height);
    // Takes the decoded pixels, once they are there.
    void settle() const;

    mutable SDL_Surface* surface_;
    mutable SDL_Surface* owner_;  // of the pixels surface_ shows, when not itself
    int width_;
    int height_;
    mutable std::future<Decoded> pending_;
    std::string name_;  // of a picture still being decoded, for the warning
    SDL_Renderer* uploadedTo_ = nullptr;
    SDL_Texture* uploaded_ = nullptr;
};

}  // namespace engine
