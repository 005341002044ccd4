#pragma once
// The two outlined label styles of the game and a deep search by tag.
// A light label is cream with a dark-brown outline (for dark art), a dark
// label dark brown with a cream outline (for light art); both use the
// figures font and keep the engine's default anchor, the centre.

#include <memory>
#include <string>

#include "engine/Geometry.h"
#include "engine/Label.h"

// The tag is set only when it is not 0, so a label made with 0 keeps the
// engine's "no tag".
std::unique_ptr<engine::Label> createLightLabel(const std::string& text, float fontSize,
                                                engine::Vec2 position, int tag = 0);
std::unique_ptr<engine::Label> createDarkLabel(const std::string& text, float fontSize, engine::Vec2 position,
                                               int tag = 0);

// Sets the node smaller, evenly, until it is no wider than `room`; one that
// fits keeps (or gets back) its own size. For figures and captions, which
// must be read whole rather than cut.
void fitWidth(engine::Node& node, float room);

// The first node with the tag below `node`: a direct child wins over any
// deeper node; otherwise each child's subtree is searched in child order.
// Null when there is none (or no node).
engine::Node* getChildByTagRecursive(engine::Node* node, int tag);
