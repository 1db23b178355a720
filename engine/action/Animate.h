// Runs a frame animation on a sprite: frame k shows from the time the frames before it add up
// to, loop after loop. Loops are counted like the passes of a repeat, so a loop count of
// 2^32 - 1 keeps exact time. Stopped or finished, it puts back the frame the sprite showed at
// the start when the animation asks for that.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/action/ActionInterval.h"
#include "engine/action/Animation.h"

namespace engine {

class Sprite;
class SpriteFrame;

class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    bool init(Animation* animation);
    ~Animate() override;
    Animate* clone() const override;

    void startWithTarget(Node* target) override;
    void stop() override;
    double advance(double seconds) override;
    void update(float progress) override;

    Animation* getAnimation() const { return animation_.get(); }
    Animate();

private:
    std::size_t frameIndexAt(double loopTime) const;
    void showFrame(std::size_t index);

    RefPtr<Animation> animation_;
    // Start time of each frame within a loop.
    std::vector<double> frameStarts_;
    double loopDuration_ = 0;
    Sprite* sprite_ = nullptr;
    RefPtr<SpriteFrame> originalFrame_;
    unsigned int loopsDone_ = 0;
    double loopTime_ = 0;
    std::size_t shownIndex_ = 0;
    bool frameShown_ = false;
};

}  // namespace engine
