// Five stars that fill to a rating: the star-rating prompt's choice and a title's average
// rating read from the cloud's star counters. The widget draws nothing itself; its position is
// the centre of its middle star.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/scene/Sprite.h"

class StarsSprite : public engine::Sprite {
public:
    static StarsSprite* create(float width);
    ~StarsSprite() override;

    using engine::Sprite::init;
    bool init(float width);

    void setRate(float rate);
    void setRate(float rate, bool animate);
    float getRate() const { return rate_; }
    void setStarColor(engine::Color3B color);
    engine::Color3B getStarColor() const;
    void readAverageRate(int titleIndex);

    float getStarSize() const { return starSize_; }
    float getGap() const { return gap_; }
    const std::vector<engine::Sprite*>& getFrames() const { return frames_; }
    const std::vector<engine::Sprite*>& getFills() const { return fills_; }

    // The cloud folder of a title's star counters, and the counter of a star count.
    static std::string starsPath(const std::string& titleName);
    static std::string counterKey(int stars);

    StarsSprite() = default;

private:
    float rate_ = 0;
    std::vector<engine::Sprite*> frames_;
    std::vector<engine::Sprite*> fills_;
    std::vector<float> frameScales_;
    float starSize_ = 0;
    float gap_ = 0;
    std::string observedPath_;
    // Cleared when the widget goes, so that a late answer of the cloud finds nothing to fill.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
