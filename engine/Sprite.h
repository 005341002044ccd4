#pragma once
// A picture on screen: a whole picture file or one frame of the atlas. A
// sprite whose picture is missing keeps its place and draws nothing.

#include <memory>
#include <string>

#include "engine/Node.h"

namespace engine {

struct SpriteFrame;
class Texture;

class Sprite : public Node {
  public:
    Sprite();
    // From a picture file found through the asset search paths.
    static std::unique_ptr<Sprite> create(const std::string& fileName);
    // From a frame of the atlas.
    static std::unique_ptr<Sprite> createWithFrame(const std::string& frameName);
    static std::unique_ptr<Sprite> createWithFrame(std::shared_ptr<SpriteFrame> frame);

    void setFile(const std::string& fileName);
    void setFrame(const std::string& frameName);
    void setFrame(std::shared_ptr<SpriteFrame> frame);
    // The file or frame name the sprite was made from.
    const std::string& pictureName() const { return pictureName_; }
    bool hasPicture() const { return frame_ != nullptr; }

    void setColor(Color color) { setDrawn(tint_, Color(color.r, color.g, color.b, tint_.a)); }
    void setOpacity(uint8_t opacity) { setDrawn(tint_.a, opacity); }
    Color tint() const { return tint_; }

    void draw(Renderer& renderer, const Transform& nodeToWorld) override;
    void inspect(NodeInspection& out) const override;

  protected:
    bool drawsContent() const override { return frame_ != nullptr; }

  private:
    std::shared_ptr<SpriteFrame> frame_;
    std::string pictureName_;
    Color tint_;
};

}  // namespace engine
