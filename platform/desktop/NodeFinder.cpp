#include "platform/desktop/NodeFinder.h"

#include <algorithm>
#include <vector>

#include "engine/scene/Node.h"

namespace desktop {

namespace {

// The shown nodes in the order they are drawn: children below zero, the node, the rest.
void collectShown(engine::Node* node, std::vector<engine::Node*>& out) {
    if (!node->isVisible())
        return;
    const auto& children = node->getChildrenInDrawOrder();
    std::size_t next = 0;
    for (; next < children.size() && children[next]->getLocalZOrder() < 0; ++next)
        collectShown(children[next], out);
    out.push_back(node);
    for (; next < children.size(); ++next)
        collectShown(children[next], out);
}

}  // namespace

engine::Node* NodeFinder::frontMostShown(engine::Node* root, const std::string& name) {
    if (!root)
        return nullptr;
    std::vector<engine::Node*> drawn;
    collectShown(root, drawn);
    // Drawn last is front-most; a higher global z is drawn after everything below it.
    std::stable_sort(drawn.begin(), drawn.end(), [](const engine::Node* a, const engine::Node* b) {
        return a->getGlobalZOrder() < b->getGlobalZOrder();
    });
    for (auto it = drawn.rbegin(); it != drawn.rend(); ++it) {
        if ((*it)->getName() == name)
            return *it;
    }
    return nullptr;
}

engine::Vec2 NodeFinder::worldCentre(const engine::Node* node) {
    const engine::Size& size = node->getContentSize();
    return node->getNodeToWorldTransform().apply(engine::Vec2(size.width / 2, size.height / 2));
}

}  // namespace desktop
