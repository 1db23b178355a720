// The slider puzzle piece: a picture that moves through a fixed list of places, one step per
// tap, wrapping from the last to the first. Its place index is its part of the passcode and is
// kept per view in a temporary flag.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/base/Value.h"
#include "engine/scene/Sprite.h"

class SliderSprite : public engine::Sprite {
public:
    using Callback = std::function<void(engine::Ref*)>;

    // Null when the piece's picture does not exist.
    static SliderSprite* create(engine::ValueMap entry, engine::Value answer, std::string name, int number);

    using engine::Sprite::init;
    bool init(engine::ValueMap entry, engine::Value answer, std::string name, int number);

    virtual int getNumber() const;
    virtual void setNumber(int number);
    virtual int getPosIndex() const;
    virtual void setPosIndex(int posIndex);
    virtual float getDuration() const;
    virtual void setDuration(float duration);
    virtual std::string getPlaySE() const;
    virtual void setPlaySE(std::string playSE);

    // Appends one place per element, as fractions of the piece's picture.
    void addPositions(engine::ValueVector list);
    // Chooses the starting place and moves the piece there.
    void setDefaultPosition(engine::Value answer);
    // "slide_<view>_<number>".
    std::string getTemporaryKey() const;
    // Moves to the next place, wrapping; calls `done` with null when the move has ended.
    void slide(Callback done);
    // Moves one place toward the end (up) or the start without wrapping.
    void slideUpOrDown(bool up, Callback done);

protected:
    std::vector<engine::Vec2> positions;
    int Number = 0;
    int PosIndex = 0;
    float Duration = 0;
    std::string PlaySE;

private:
    // Plays the sound, moves to the place PosIndex, then stores it and calls back.
    void moveToPlace(Callback done);
};
