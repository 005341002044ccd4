#pragma once
// The atlas: sprite frames by name, read from a property-list file (the XML
// form) that names each frame's rectangle in one texture. Frames may be
// rotated or trimmed. A frame that is asked for but missing is logged once.

#include <map>
#include <memory>
#include <string>

#include "engine/SpriteFrame.h"

namespace engine {

class SpriteFrameCache {
  public:
    static SpriteFrameCache& instance();

    // Reads the property list and its texture (the given one, else the
    // texture the list names, else the list's name with ".png"). Names are
    // resolved through the asset search paths. False when nothing was read.
    bool addFramesFromFile(const std::string& plistName, const std::string& textureName = "");
    // The same from text already in memory (tests, generated atlases).
    bool addFramesFromText(const std::string& plist, std::shared_ptr<Texture> texture);
    // One frame under its own name, replacing a frame of that name: a
    // picture file that also ships inside the atlas can stand in for it.
    void addFrame(std::shared_ptr<SpriteFrame> frame);

    std::shared_ptr<SpriteFrame> frame(const std::string& name) const;
    bool hasFrame(const std::string& name) const { return frames_.count(name) > 0; }
    size_t frameCount() const { return frames_.size(); }
    void clear() { frames_.clear(); }

  private:
    std::map<std::string, std::shared_ptr<SpriteFrame>> frames_;
};

}  // namespace engine
