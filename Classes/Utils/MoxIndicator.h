// A busy indicator: one picture turned 30 degrees every 0.1 s, or a numbered picture sequence
// played in a loop, for as long as it stays in the scene.
#pragma once

#include <string>

#include "SwithInfo.h"
#include "engine/scene/Sprite.h"

class MoxIndicator : public engine::Sprite {
public:
    enum Mode { kTurning = 0, kSequence = 1 };

    // The turning "loading.png".
    static MoxIndicator* create();
    static MoxIndicator* create(const std::string& frameName);
    static MoxIndicator* create(const SwithInfo& info);

    bool init() override;
    virtual bool init(const std::string& frameName);
    virtual bool init(const SwithInfo& info);

    void rotateIndicator(float dt);
    void switchIndicator(int index, SwithInfo info);

    int getMode() const { return mode_; }

    MoxIndicator() = default;
    ~MoxIndicator() override;

private:
    int mode_ = kTurning;
};
