#pragma once
// Picture files loaded once and shared. Names are resolved through the asset
// search paths; a file that cannot be found or read is logged once and gives
// null, never a crash.
//
// A picture asked for ahead (preload) is decoded on one of two worker
// threads, in the order asked. get() then hands it out at once, its size
// read from the file's header, and the first use of its pixels waits for
// what is left of the decoding; a screen can so be built, and its requests
// sent, while its pictures decode. A preloaded file that turns out damaged
// gives a transparent picture of its size instead of null. The workers only
// decode pixels; textures are made on the main thread.

#include <map>
#include <memory>
#include <string>

namespace engine {

class Texture;

class TextureCache {
  public:
    static TextureCache& instance();
    TextureCache();
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // Starts decoding the picture in the background. Nothing happens for a
    // picture already loaded or on its way, or for a name that is not found
    // (get() will say so).
    void preload(const std::string& name);
    std::shared_ptr<Texture> get(const std::string& name);
    // Forgets every picture; decoding under way ends first, and decoding
    // not yet begun is given up.
    void clear();

  private:
    class Decoder;
    struct Pending;

    std::map<std::string, std::shared_ptr<Texture>> textures_;
    std::map<std::string, Pending> pending_;
    std::unique_ptr<Decoder> decoder_;
};

}  // namespace engine
