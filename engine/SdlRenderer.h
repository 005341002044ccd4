#pragma once
// The renderer on SDL's 2D API. In a window it draws with the window's
// renderer (accelerated where the system offers it); headless it draws with
// SDL's software renderer into an off-screen picture of the window size, so
// that tests and scripts see exactly what a player would.

#include <SDL.h>

#include <vector>

#include "engine/Renderer.h"

namespace engine {

class SdlRenderer : public Renderer {
  public:
    // Draws into the window; null when SDL cannot make a renderer for it.
    static std::unique_ptr<SdlRenderer> forWindow(SDL_Window* window);
    // Draws into a picture of width × height pixels.
    static std::unique_ptr<SdlRenderer> offscreen(int width, int height);

    ~SdlRenderer() override;

    Rect viewport() const override { return viewport_; }
    void setDesignSize(Size size) override { viewport_ = Rect(0, 0, size.width, size.height); }
    Rect cullRect() const override { return worldClips_.empty() ? viewport_ : worldClips_.back(); }

    void beginFrame(Color clear) override;
    void drawTexture(Texture& texture, const Rect& source, bool rotated, const Rect& destination,
                     Color tint) override;
    void fillRect(const Rect& destination, Color color) override;
    void pushClip(const Rect& world) override;
    void popClip() override;
    void endFrame() override;

    bool savePng(const std::string& path) override;
    uint32_t readPixel(int x, int y) override;
    int outputWidth() const override { return width_; }
    int outputHeight() const override { return height_; }

    // A window's pixels can only be read before they are shown: ask for the
    // next frame to be kept.
    void captureNextFrame() { captureRequested_ = true; }
    bool hasCapture() const { return frame_ != nullptr; }

    // Design point to output pixel (y down) and back.
    SDL_FRect toPixels(const Rect& world) const;
    Vec2 toDesign(float pixelX, float pixelY) const;

  private:
    SdlRenderer(SDL_Renderer* renderer, SDL_Surface* target);
    void applyClip();

    SDL_Renderer* renderer_;
    SDL_Surface* target_;           // the off-screen picture; null in a window
    SDL_Surface* frame_ = nullptr;  // kept copy of a window frame
    bool captureRequested_ = false;
    Rect viewport_{0, 0, 768, 1024};
    int width_ = 0;
    int height_ = 0;
    std::vector<SDL_Rect> clips_;
    std::vector<Rect> worldClips_;  // the same clips in design points
};

}  // namespace engine
