#include "engine/TextureCache.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Texture.h"

namespace engine {

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

std::shared_ptr<Texture> TextureCache::get(const std::string& name) {
    auto it = textures_.find(name);
    if (it != textures_.end()) return it->second;
    std::string path = FileUtils::instance().fullPathFor(name);
    std::shared_ptr<Texture> texture;
    if (path.empty()) {
        logOnce(LogLevel::Warning, "texture", "picture not found: " + name);
    } else {
        texture = Texture::fromFile(path);
    }
    // Remember failures too, so a missing file is looked for only once.
    textures_[name] = texture;
    return texture;
}

}  // namespace engine
