#pragma once
// A sprite frame drawn into any size as a nine-patch: the picture is cut into
// three columns and three rows by its insets, the four corners keep their
// natural size, the edges stretch along their length and the centre both
// ways. Text fields and dialog frames are drawn this way, so one small
// picture serves every size of box without blurring its border.
//
// Insets are in pixels of the untrimmed picture and default to a third of
// each side. A box smaller than two corners shrinks the corners in
// proportion and drops the middle. Trimmed and rotated atlas frames are cut
// as their untrimmed picture would be; a missing frame draws nothing.

#include <memory>
#include <string>

#include "engine/Node.h"

namespace engine {

struct SpriteFrame;

class NinePatch : public Node {
  public:
    struct Insets {
        float left = 0, top = 0, right = 0, bottom = 0;
        constexpr bool operator==(const Insets&) const = default;
    };

    NinePatch();
    // From a frame of the atlas.
    static std::unique_ptr<NinePatch> create(const std::string& frameName);
    static std::unique_ptr<NinePatch> create(std::shared_ptr<SpriteFrame> frame);

    // A patch that has no size yet takes the frame's natural size.
    void setFrame(std::shared_ptr<SpriteFrame> frame);
    const std::string& frameName() const { return frameName_; }
    bool hasFrame() const { return frame_ != nullptr; }

    // Negative or not-a-number insets count as 0; insets wider or taller than
    // the picture are scaled down to fit it.
    void setInsets(Insets insets);
    // Back to a third of each side.
    void clearInsets() { setDrawn(explicitInsets_, false); }
    // The insets in use for the current frame.
    Insets insets() const;

    void draw(Renderer& renderer, const Transform& nodeToWorld) override;
    void inspect(NodeInspection& out) const override;

  protected:
    bool drawsContent() const override;

  private:
    std::shared_ptr<SpriteFrame> frame_;
    std::string frameName_;
    Insets insets_;
    bool explicitInsets_ = false;
};

}  // namespace engine
