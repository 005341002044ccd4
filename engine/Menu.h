#pragma once
// Buttons. A MenuItem shows a normal, a selected (while pressed) and a
// disabled picture and calls back with itself as the sender. A Menu holds
// items and tracks one touch: the item under the finger shows its selected
// picture, and the callback fires when the finger is lifted inside it. In a
// scroll view (anywhere below one) it fires only for a tap: a release more
// than ScrollView::kDragThreshold points along either axis from where the
// touch went down fires nothing, whether or not the list scrolled.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Node.h"

namespace engine {

class Sprite;
class TouchListener;
struct Touch;

class MenuItem : public Node {
  public:
    using Callback = std::function<void(Node* sender)>;

    MenuItem();
    // Pictures are atlas frame names; an empty name falls back to the normal picture.
    static std::unique_ptr<MenuItem> create(const std::string& normalFrame, const std::string& selectedFrame,
                                            const std::string& disabledFrame, Callback callback);
    // The same with picture files.
    static std::unique_ptr<MenuItem> createFromFiles(const std::string& normalFile,
                                                     const std::string& selectedFile,
                                                     const std::string& disabledFile, Callback callback);
    // Any nodes as pictures (the selected and disabled ones may be null).
    static std::unique_ptr<MenuItem> create(std::unique_ptr<Node> normal, std::unique_ptr<Node> selected,
                                            std::unique_ptr<Node> disabled, Callback callback);

    void setCallback(Callback callback) { callback_ = std::move(callback); }
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    // Fires the callback (when enabled).
    void activate();

    Node* normalImage() const { return normal_; }
    Node* selectedImage() const { return selected_image_; }
    Node* disabledImage() const { return disabled_; }

    void inspect(NodeInspection& out) const override;

  private:
    void setImages(std::unique_ptr<Node> normal, std::unique_ptr<Node> selected,
                   std::unique_ptr<Node> disabled);
    void showState();

    Node* normal_ = nullptr;
    Node* selected_image_ = nullptr;
    Node* disabled_ = nullptr;
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

class Menu : public Node {
  public:
    Menu();
    ~Menu() override;
    static std::unique_ptr<Menu> create();
    static std::unique_ptr<Menu> create(std::unique_ptr<MenuItem> item);

    MenuItem* addItem(std::unique_ptr<MenuItem> item) { return addChild(std::move(item)); }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // Lines the items up left to right around the menu's origin.
    void alignItemsHorizontally(float padding = 5);

    void onExit() override;
    void inspect(NodeInspection& out) const override { out.type = "Menu"; }

  private:
    MenuItem* itemAt(Vec2 world);
    bool holds(const MenuItem* item);
    bool touchBegan(Vec2 world);
    void touchMoved(Vec2 world);
    void touchEnded(const Touch& touch);
    bool wasScrolling(const Touch& touch) const;
    void touchCancelled();

    std::shared_ptr<TouchListener> listener_;
    MenuItem* tracked_ = nullptr;
    bool enabled_ = true;
};

}  // namespace engine
