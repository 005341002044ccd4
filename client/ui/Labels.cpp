/*
 * Builds both label styles through one helper that swaps fill and outline colours, and adds two
 * helpers for any node: a tag search and a shrink to a given width.
 */
#include "ui/Labels.h"

#include "ui/Look.h"

namespace {

std::unique_ptr<engine::Label> outlinedLabel(const std::string& text, float fontSize, engine::Vec2 position,
                                             int tag, engine::Color fill, engine::Color outline) {
    auto label = engine::Label::create(text, ui::kFigureFont, fontSize);
    label->setTextColor(fill);
    label->enableOutline(outline, 2);
    label->setPosition(position);
    if (tag != 0) label->setTag(tag);
    return label;
}

// Tests all direct children before going deeper, then finishes one child's subtree before the
// next. The starting node itself is never tested.
engine::Node* findInSubtrees(engine::Node& node, int tag) {
    for (const auto& child : node.children()) {
        if (child->tag() == tag) return child.get();
    }
    for (const auto& child : node.children()) {
        if (engine::Node* found = findInSubtrees(*child, tag)) return found;
    }
    return nullptr;
}

}  // namespace

std::unique_ptr<engine::Label> createLightLabel(const std::string& text, float fontSize,
                                                engine::Vec2 position, int tag) {
    return outlinedLabel(text, fontSize, position, tag, ui::kCream, ui::kDarkBrown);
}

std::unique_ptr<engine::Label> createDarkLabel(const std::string& text, float fontSize, engine::Vec2 position,
                                               int tag) {
    return outlinedLabel(text, fontSize, position, tag, ui::kDarkBrown, ui::kCream);
}

engine::Node* getChildByTagRecursive(engine::Node* node, int tag) {
    return node ? findInSubtrees(*node, tag) : nullptr;
}

// The scale is set outright, replacing one set earlier. A width of 300 with room for 200 gives
// 2/3; a room of zero or less gives 1, not a vanished or mirrored node.
void fitWidth(engine::Node& node, float room) {
    const float width = node.contentSize().width;
    node.setScale(width > room && room > 0 ? room / width : 1);
}
