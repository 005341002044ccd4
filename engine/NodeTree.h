#pragma once
// Reading the node tree as a player sees it: the visible nodes in draw
// order, what each shows, and the whole tree as JSON.

#include <functional>
#include <string>

#include "engine/Node.h"

namespace engine {

// Calls visit for every visible node of the subtree (a hidden node hides its
// children), in draw order: the last visited is drawn on top.
void forEachVisibleNode(Node& root, const std::function<void(Node&)>& visit);

// Whether any of the node's box can be seen: it meets the design space and
// the box of every clipping ancestor (a row scrolled out of its list is not
// shown, though it is visible).
bool isShownOnScreen(const Node& node, Size screen);

// The nearest of the node and its ancestors that takes taps itself, or null.
Node* touchableAncestor(Node& node);

// The subtree as one JSON object per node: type, tag, name, text, frame,
// html, value, min, max, percent, visible, enabled, z, box ([x, y, w, h] in
// world design points) and children.
std::string dumpNodeTree(Node& root);

}  // namespace engine
