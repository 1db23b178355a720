/*
 * Lays out a row of five stars and fills them from the left to a rating that need not be whole.
 * Each star is a grey frame with a coloured rectangle above it, clipped to the star's shape, so a
 * partial star is just a narrower rectangle. The rating comes either from a caller through setRate
 * or from readAverageRate, which turns the cloud's five vote counters into an average and passes
 * it to the same setRate. The cloud's answer may come after the widget has gone, so the destructor
 * and the callback share a liveness flag.
 */
#include "StarsSprite.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <vector>

#include "EscapeDataManager.h"
#include "FireBaseBridge.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/ClippingNode.h"

namespace {

constexpr int kStarCount = 5;
constexpr const char* kFrameName = "starframe.png";
constexpr const char* kFillName = "mask";
const engine::Color3B kFrameColor(200, 200, 200);
constexpr float kPulseScale = 1.2f;
constexpr float kPulseHalf = 0.1f;

}  // namespace

StarsSprite* StarsSprite::create(float width) {
    return engine::createAutoreleased<StarsSprite>(width);
}

// The flag is cleared before the observers are removed, so a callback arriving from then on
// returns without touching the widget. The path is empty unless readAverageRate has run, and then
// there is nothing to remove.
StarsSprite::~StarsSprite() {
    *alive_ = false;
    engine::log("スターを解放::%s:::文字列は%d", observedPath_.c_str(),
                static_cast<int>(observedPath_.size()));
    if (!observedPath_.empty())
        FireBaseBridge::getInstance()->removeAllObserver(observedPath_.c_str());
}

// The first letter is raised to upper case, so "room" gives "Release/Stars/Room/". The cast to
// unsigned char is needed because toupper is undefined for negative char values, which the bytes
// of a non-ASCII name can be.
std::string StarsSprite::starsPath(const std::string& titleName) {
    std::string name = titleName;
    if (!name.empty())
        name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return std::string("Release/") + "Stars" + "/" + name + "/";
}

std::string StarsSprite::counterKey(int stars) {
    return std::to_string(stars) + "Stars";
}

// With a width of 400 each star is 70 wide and the gap is (400 - 350) / 6, about 8.3. Star centres
// then lie at about -157, -78, 0, 78 and 157, which leaves one gap at either end.
bool StarsSprite::init(float width) {
    if (!engine::Node::init())
        return false;
    setAnchorPoint(engine::Vec2(0, 0));
    setTextureRect(engine::Rect(0, 0, width, width / kStarCount));
    setCascadeOpacityEnabled(true);
    starSize_ = width * 0.175f;
    gap_ = (width - kStarCount * starSize_) / (kStarCount + 1);

    for (int i = 0; i < kStarCount; ++i) {
        auto* frame = engine::Sprite::createWithSpriteFrameName(kFrameName);
        auto* stencil = engine::Sprite::createWithSpriteFrameName(kFrameName);
        if (!frame || !stencil)
            continue;
        const float scale = starSize_ / frame->getContentSize().width;
        const engine::Vec2 position((starSize_ + gap_) * static_cast<float>(i - 2), 0);
        frame->setScale(scale);
        frame->setPosition(position);
        frame->setColor(kFrameColor);
        addChild(frame);
        stencil->setScale(scale);
        stencil->setPosition(position);

        // A threshold of 0 makes the stencil's transparent pixels cut the fill; otherwise the
        // whole rectangle of the picture would show yellow.
        auto* clipping = engine::ClippingNode::create(stencil);
        clipping->setAlphaThreshold(0);
        clipping->setInverted(false);
        clipping->setCascadeOpacityEnabled(true);
        auto* fill = engine::Sprite::create();
        fill->setTextureRect(engine::Rect(0, 0, starSize_, starSize_));
        fill->setColor(engine::Color3B::YELLOW);
        // Anchored at its left edge and placed at the star's left edge, the fill loses width from
        // the right when setRate narrows it.
        fill->setAnchorPoint(engine::Vec2(0, 0.5f));
        fill->setName(kFillName);
        fill->setPosition(position.x - starSize_ / 2, position.y);
        clipping->addChild(fill);
        addChild(clipping);

        // The three vectors grow together, so one index means the same star in each, even when a
        // star was skipped above.
        frames_.push_back(frame);
        frameScales_.push_back(scale);
        fills_.push_back(fill);
    }
    setRate(0);
    return true;
}

// Star i shows the part of the rating above i, capped at one. A rate of 3.4 fills three stars and
// 0.4 of the fourth; the fifth gets -0.6 and is hidden.
void StarsSprite::setRate(float rate) {
    rate_ = rate;
    for (std::size_t i = 0; i < fills_.size(); ++i) {
        const float part = std::min(rate - static_cast<float>(i), 1.0f);
        fills_[i]->setVisible(part > 0);
        fills_[i]->setTextureRect(engine::Rect(0, 0, part > 0 ? starSize_ * part : 0, starSize_));
    }
}

// Without animation the frames keep their colours. With it, each frame that the rate reaches takes
// the fill colour and swells to 1.2 times its size and back in 0.2 s, and the others turn grey.
// The pulse ends at the stored scale, not the current one, so quick repeated taps cannot make a
// star grow for good.
void StarsSprite::setRate(float rate, bool animate) {
    setRate(rate);
    if (!animate)
        return;
    std::vector<engine::FiniteTimeAction*> pulses;
    for (std::size_t i = 0; i < frames_.size(); ++i) {
        engine::Sprite* frame = frames_[i];
        if (static_cast<float>(i) < rate) {
            frame->setColor(getStarColor());
            const float base = frameScales_[i];
            pulses.push_back(engine::TargetedAction::create(
                frame, engine::Sequence::create(engine::ScaleTo::create(kPulseHalf, base * kPulseScale),
                                                engine::ScaleTo::create(kPulseHalf, base))));
        } else {
            frame->setColor(kFrameColor);
        }
    }
    if (!pulses.empty())
        runAction(engine::Spawn::create(pulses));
}

// Frames take the new colour only at the next animated setRate.
void StarsSprite::setStarColor(engine::Color3B color) {
    for (engine::Sprite* fill : fills_)
        fill->setColor(color);
}

engine::Color3B StarsSprite::getStarColor() const {
    return fills_.empty() ? engine::Color3B::YELLOW : fills_.front()->getColor();
}

void StarsSprite::readAverageRate(int titleIndex) {
    const std::string path = starsPath(EscapeDataManager::getInstance()->getTitleNameWithIndex(titleIndex));
    observedPath_ = path;
    engine::log("読み取りを始めます%s", path.c_str());
    // The callback holds the flag weakly and checks it before using the captured this, which would
    // dangle once the widget is destroyed.
    std::weak_ptr<bool> alive = alive_;
    FireBaseBridge::getInstance()->loadingMap(
        path.c_str(), [this, alive](bool, std::map<std::string, int> counters) {
            const auto living = alive.lock();
            if (!living || !*living)
                return;
            engine::log("読み取り完了しました");
            // Wide sums: the counters are the whole world's votes.
            long long total = 0;
            long long weighted = 0;
            for (int n = 1; n <= kStarCount; ++n) {
                const auto found = counters.find(counterKey(n));
                const long long count = found == counters.end() ? 0 : found->second;
                engine::log("ユーザー%lld人が星%dつを付けました", count, n);
                total += count;
                weighted += n * count;
            }
            // Without votes the division becomes 0 / 1 and the stars stay empty. With three votes
            // of 4 and one of 5 it is 17 / 4 = 4.25.
            if (total == 0)
                total = 1;
            const float average = static_cast<float>(weighted) / static_cast<float>(total);
            engine::log("平均は%f点", average);
            setRate(average, false);
        });
}
