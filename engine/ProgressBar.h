#pragma once
// A bar that fills from left to right: one sprite frame of which only the
// left share, the bar's percentage of the frame's width, is drawn. Resource
// stocks and building queues show their level with it. Like a sprite, the
// bar is as large as its frame, anchored at its centre, and a missing frame
// leaves an empty bar that draws nothing.
//
// Trimmed frames fill by the share of their untrimmed width, so that the
// transparent margins count as they do in the artist's picture. Rotated
// frames (stored turned a quarter in the atlas) are cut the same way.

#include <memory>
#include <string>

#include "engine/Node.h"

namespace engine {

struct SpriteFrame;

class ProgressBar : public Node {
  public:
    ProgressBar();
    // From a frame of the atlas.
    static std::unique_ptr<ProgressBar> create(const std::string& frameName);
    static std::unique_ptr<ProgressBar> create(std::shared_ptr<SpriteFrame> frame);

    void setFrame(std::shared_ptr<SpriteFrame> frame);
    const std::string& frameName() const { return frameName_; }
    bool hasFrame() const { return frame_ != nullptr; }

    // Kept within 0 to 100; not-a-number counts as 0.
    void setPercent(float percent);
    float percent() const { return percent_; }

    void draw(Renderer& renderer, const Transform& nodeToWorld) override;
    void inspect(NodeInspection& out) const override;

  protected:
    bool drawsContent() const override { return frame_ != nullptr && percent_ > 0; }

  private:
    std::shared_ptr<SpriteFrame> frame_;
    std::string frameName_;
    float percent_ = 0;
};

}  // namespace engine
