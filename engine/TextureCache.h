#pragma once
// Picture files loaded once and shared. Names are resolved through the asset
// search paths; a file that cannot be found or read is logged once and gives
// null, never a crash.

#include <map>
#include <memory>
#include <string>

namespace engine {

class Texture;

class TextureCache {
  public:
    static TextureCache& instance();

    std::shared_ptr<Texture> get(const std::string& name);
    void clear() { textures_.clear(); }

  private:
    std::map<std::string, std::shared_ptr<Texture>> textures_;
};

}  // namespace engine
