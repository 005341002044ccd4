#pragma once
// The root of what the screen shows. A scene and a layer are plain nodes
// sized to the visible area of the design space.

#include <memory>

#include "engine/Node.h"

namespace engine {

class Scene : public Node {
  public:
    Scene();
    static std::unique_ptr<Scene> create() { return std::make_unique<Scene>(); }
    void inspect(NodeInspection& out) const override { out.type = "Scene"; }
};

class Layer : public Node {
  public:
    Layer();
    static std::unique_ptr<Layer> create() { return std::make_unique<Layer>(); }
    void inspect(NodeInspection& out) const override { out.type = "Layer"; }
};

// A layer filled with one colour.
class ColorLayer : public Layer {
  public:
    explicit ColorLayer(Color color) : color_(color) {}
    static std::unique_ptr<ColorLayer> create(Color color) { return std::make_unique<ColorLayer>(color); }
    void setColor(Color color) { setDrawn(color_, color); }
    Color color() const { return color_; }
    void draw(Renderer& renderer, const Transform& nodeToWorld) override;
    void inspect(NodeInspection& out) const override { out.type = "ColorLayer"; }

  protected:
    bool drawsContent() const override { return true; }

  private:
    Color color_;
};

}  // namespace engine
