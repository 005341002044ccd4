#pragma once
// Packs the atlas frames into one texture and writes its property list.
// Frames go onto shelves, tallest first, in a texture of fixed width; no
// frame is rotated or trimmed, and two pixels of clear space around each
// keep the filtering of one frame from bleeding into its neighbours.

#include <cairo.h>

#include <memory>
#include <string>
#include <vector>

namespace assetgen {

struct PackedFrame {
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;
};

class Atlas {
  public:
    explicit Atlas(int width = 2048) : width_(width) {}
    ~Atlas();
    Atlas(const Atlas&) = delete;
    Atlas& operator=(const Atlas&) = delete;

    // Takes a reference on the picture; frames keep the order they came in.
    void add(const std::string& name, cairo_surface_t* picture);
    // Places every frame; false when one is wider than the texture.
    bool pack(std::string& error);

    const std::vector<PackedFrame>& frames() const { return placed_; }
    int height() const { return height_; }
    // The texture with every frame drawn at its place.
    bool writeTexture(const std::string& path) const;
    // The property list in the XML form the engine reads (format 2).
    std::string plist(const std::string& textureName) const;

  private:
    struct Entry {
        std::string name;
        cairo_surface_t* picture;
    };

    int width_;
    int height_ = 0;
    std::vector<Entry> entries_;
    std::vector<PackedFrame> placed_;
};

}  // namespace assetgen
