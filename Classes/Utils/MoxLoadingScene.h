// A dim layer with a busy indicator and a line of text under it. It swallows the touches that
// land inside its rectangle and lets the others reach the nodes below.
#pragma once

#include <string>

#include "engine/base/Types.h"
#include "engine/scene/LayerColor.h"

namespace engine {
class Label;
class Scene;
}  // namespace engine

class MoxLoadingScene : public engine::LayerColor {
public:
    static MoxLoadingScene* create(const engine::Size& size, const std::string& text);
    // A new scene holding one overlay as large as the running scene, with no text.
    static engine::Scene* createScene();

    using engine::LayerColor::init;
    bool init(const engine::Size& size, const std::string& text);

    void setShowText(const std::string& text);
    void createListener();
    void createIndicator();

    MoxLoadingScene() = default;
    ~MoxLoadingScene() override;

private:
    std::string showText_;
    engine::Label* showLabel_ = nullptr;
};
