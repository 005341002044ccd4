/*
 * Walks the node tree recursively to find what a player can see and to write it out as JSON. The
 * visible walk tests only isVisible, so a caller that cares about position combines it with the
 * screen test. The JSON dump takes its own path through the children, so hidden nodes appear in it
 * too, with their visible value recorded.
 */
#include "engine/NodeTree.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace engine {

void forEachVisibleNode(Node& root, const std::function<void(Node&)>& visit) {
    if (!root.isVisible()) return;
    const auto& children = root.children();
    size_t i = 0;
    // Relies on the children standing in ascending z order: with z values -2, -1, 0 and 3, two
    // children are visited before the node itself and two after it. The index carries over between
    // the loops, so visit must not add or remove children.
    for (; i < children.size() && children[i]->localZOrder() < 0; ++i)
        forEachVisibleNode(*children[i], visit);
    visit(root);
    for (; i < children.size(); ++i) forEachVisibleNode(*children[i], visit);
}

bool isShownOnScreen(const Node& node, Size screen) {
    Rect box = node.worldBoundingBox();
    if (!box.intersects(Rect(0, 0, screen.width, screen.height))) return false;
    // Starts at the parent, so a node that clips its children is not tested against itself.
    for (const Node* p = node.parent(); p; p = p->parent()) {
        if (p->clipsChildren() && !box.intersects(p->worldBoundingBox())) return false;
    }
    return true;
}

Node* touchableAncestor(Node& node) {
    for (Node* n = &node; n; n = n->parent()) {
        NodeInspection info;
        n->inspect(info);
        if (info.touchable) return n;
    }
    return nullptr;
}

namespace {

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

void writeText(Writer& w, const char* key, const std::optional<std::string>& value) {
    // An absent value leaves out the key as well, while a present but empty text is still written.
    if (!value) return;
    w.Key(key);
    w.String(value->c_str(), static_cast<rapidjson::SizeType>(value->size()));
}

void writeNumber(Writer& w, const char* key, const std::optional<float>& value) {
    if (!value) return;
    w.Key(key);
    w.Double(*value);
}

void writeNode(Writer& w, Node& node) {
    NodeInspection info;
    node.inspect(info);
    w.StartObject();
    w.Key("type");
    w.String(info.type.c_str());
    w.Key("tag");
    w.Int(node.tag());
    w.Key("name");
    w.String(node.name().c_str());
    writeText(w, "text", info.text);
    writeText(w, "frame", info.frame);
    writeText(w, "html", info.html);
    writeNumber(w, "value", info.value);
    writeNumber(w, "min", info.min);
    writeNumber(w, "max", info.max);
    writeNumber(w, "percent", info.percent);
    w.Key("visible");
    w.Bool(node.isVisible());
    if (info.enabled) {
        w.Key("enabled");
        w.Bool(*info.enabled);
    }
    w.Key("z");
    w.Int(node.localZOrder());
    Rect box = node.worldBoundingBox();
    w.Key("box");
    w.StartArray();
    for (float v : {box.minX(), box.minY(), box.size.width, box.size.height}) w.Double(v);
    w.EndArray();
    w.Key("children");
    w.StartArray();
    for (const auto& child : node.children()) writeNode(w, *child);
    w.EndArray();
    w.EndObject();
}

}  // namespace

std::string dumpNodeTree(Node& root) {
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writeNode(writer, root);
    return std::string(buffer.GetString(), buffer.GetSize());
}

}  // namespace engine
