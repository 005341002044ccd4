/*
 * Fills a map of named frames from property-list text and answers lookups by name.
 * addFramesFromFile finds the list and its texture, then hands both to addFramesFromText, which
 * runs each entry through parseFrame. An entry that does not parse or does not fit the texture is
 * skipped without failing the rest. Frames are shared, so replacing or clearing an entry leaves
 * holders of the old frame with a valid one.
 */
#include "engine/SpriteFrameCache.h"

#include <pugixml.hpp>

#include <cstdlib>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"

namespace engine {

namespace {

// Property-list values are nested as <dict><key>k</key><value/>...</dict>.
pugi::xml_node valueFor(const pugi::xml_node& dict, const char* key) {
    for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key")) {
        if (std::string(k.child_value()) == key) return k.next_sibling();
    }
    // A missing key gives pugixml's empty node, whose name and text are empty strings, so the
    // helpers below can chain lookups without checking.
    return {};
}

std::string textOf(const pugi::xml_node& dict, const char* key) { return valueFor(dict, key).child_value(); }

// A property list writes a boolean as an empty element, true or false, so the answer is in the
// element's name and not its text.
bool boolOf(const pugi::xml_node& dict, const char* key) {
    return std::string(valueFor(dict, key).name()) == "true";
}

// "{{x,y},{w,h}}", "{x,y}" and "{w,h}" all come down to a list of numbers.
int numbersIn(const std::string& text, float* out, int max) {
    int count = 0;
    const char* p = text.c_str();
    while (*p && count < max) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '.') {
            char* end = nullptr;
            out[count++] = std::strtof(p, &end);
            // A lone '-' or '.' is no number and leaves end at p. Without this stop the loop would
            // stay on that character and fill the remaining slots with zeros.
            if (end == p) break;
            p = end;
        } else {
            ++p;
        }
    }
    return count;
}

// Format 3 uses its own key names; any other number takes the older ones, and only format 2 among
// those can be rotated. The rectangle is required. A missing offset stays at zero, which means
// centred, and a missing source size falls back to the rectangle's size, which means untrimmed.
std::shared_ptr<SpriteFrame> parseFrame(const std::string& name, const pugi::xml_node& dict, int format,
                                        const std::shared_ptr<Texture>& texture) {
    float rect[4] = {}, offset[2] = {}, source[2] = {};
    bool rotated = false;
    if (format == 3) {
        if (numbersIn(textOf(dict, "textureRect"), rect, 4) != 4) return nullptr;
        numbersIn(textOf(dict, "spriteOffset"), offset, 2);
        numbersIn(textOf(dict, "spriteSourceSize"), source, 2);
        rotated = boolOf(dict, "textureRotated");
    } else {
        if (numbersIn(textOf(dict, "frame"), rect, 4) != 4) return nullptr;
        numbersIn(textOf(dict, "offset"), offset, 2);
        numbersIn(textOf(dict, "sourceSize"), source, 2);
        rotated = format == 2 && boolOf(dict, "rotated");
    }
    if (rect[2] <= 0 || rect[3] <= 0) return nullptr;
    auto frame = std::make_shared<SpriteFrame>();
    frame->name = name;
    frame->texture = texture;
    frame->rect = Rect(rect[0], rect[1], rect[2], rect[3]);
    frame->rotated = rotated;
    frame->offset = Vec2(offset[0], offset[1]);
    frame->originalSize =
        source[0] > 0 && source[1] > 0 ? Size(source[0], source[1]) : Size(rect[2], rect[3]);
    // A frame that reaches past its texture would read outside the picture.
    float w = rotated ? rect[3] : rect[2], h = rotated ? rect[2] : rect[3];
    // The rotated sides are swapped for this test: a 40 by 60 frame at x = 80 ends at 120 when
    // upright but at 140 when rotated, so a texture 128 wide takes only the first.
    if (rect[0] < 0 || rect[1] < 0 || rect[0] + w > texture->width() || rect[1] + h > texture->height()) {
        log(LogLevel::Warning, "atlas", "frame " + name + " lies outside its texture");
        return nullptr;
    }
    return frame;
}

}  // namespace

SpriteFrameCache& SpriteFrameCache::instance() {
    static SpriteFrameCache cache;
    return cache;
}

bool SpriteFrameCache::addFramesFromFile(const std::string& plistName, const std::string& textureName) {
    // Read directly rather than through readAsset, which would log the
    // missing file a second time under its own tag.
    FileUtils& files = FileUtils::instance();
    std::string path = files.fullPathFor(plistName);
    std::string text;
    if (path.empty() || !files.readFile(path, text) || text.empty()) {
        logOnce(LogLevel::Warning, "atlas", "atlas not found: " + plistName);
        return false;
    }
    std::string name = textureName;
    if (name.empty()) {
        pugi::xml_document doc;
        if (doc.load_string(text.c_str())) {
            pugi::xml_node meta = valueFor(doc.child("plist").child("dict"), "metadata");
            name = textOf(meta, "textureFileName");
        }
        // For "ui/main.plist", a listed "main.png" becomes "ui/main.png", a listed name with a
        // slash is used as it stands, and no listed name gives "ui/main.png". Without a slash in
        // plistName, find_last_of gives npos, and adding 1 wraps to 0, so dir is empty.
        std::string dir = plistName.substr(0, plistName.find_last_of('/') + 1);
        if (name.empty())
            name = plistName.substr(0, plistName.rfind('.')) + ".png";
        else if (name.find('/') == std::string::npos)
            name = dir + name;
    }
    std::shared_ptr<Texture> texture = TextureCache::instance().get(name);
    if (!texture) return false;
    return addFramesFromText(text, texture);
}

bool SpriteFrameCache::addFramesFromText(const std::string& plist, std::shared_ptr<Texture> texture) {
    pugi::xml_document doc;
    if (!texture || !doc.load_string(plist.c_str())) {
        log(LogLevel::Warning, "atlas", "the atlas is not a property list");
        return false;
    }
    pugi::xml_node root = doc.child("plist").child("dict");
    pugi::xml_node frames = valueFor(root, "frames");
    // A list without a format reads as 0, which parseFrame treats as the older layout without
    // rotation.
    int format = std::atoi(textOf(valueFor(root, "metadata"), "format").c_str());
    size_t added = 0;
    for (pugi::xml_node k = frames.child("key"); k; k = k.next_sibling("key")) {
        std::string name = k.child_value();
        // The value must be the element right after the key: searching on
        // for a dict would give a malformed entry the next frame's rectangle.
        pugi::xml_node value = k.next_sibling();
        if (std::string(value.name()) != "dict") continue;
        auto frame = parseFrame(name, value, format, texture);
        if (!frame) continue;
        frames_[name] = frame;
        ++added;
    }
    return added > 0;
}

void SpriteFrameCache::addFrame(std::shared_ptr<SpriteFrame> frame) {
    // std::move is only a cast, so frame->name is still readable when the key is looked up; the
    // pointer is emptied later, by the assignment itself.
    if (frame) frames_[frame->name] = std::move(frame);
}

std::shared_ptr<SpriteFrame> SpriteFrameCache::frame(const std::string& name) const {
    auto it = frames_.find(name);
    if (it != frames_.end()) return it->second;
    logOnce(LogLevel::Warning, "atlas", "sprite frame not found: " + name);
    return nullptr;
}

}  // namespace engine
