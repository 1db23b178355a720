/*
 * Moves a puzzle piece along a list of places. init loads the picture, turns the entry's fractions
 * into points and picks the starting place; slide and slideUpOrDown then change the index and hand
 * over to moveToPlace. The index changes at once, while the temporary flag and the caller's
 * call-back follow when the move has ended. A piece without places stays put, and its call-back
 * still comes.
 */
#include "SliderSprite.h"

#include <algorithm>

#include "Common.h"
#include "DataManager.h"
#include "PieceCode.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"

namespace {

constexpr float kMoveSeconds = 0.3f;

}  // namespace

SliderSprite* SliderSprite::create(engine::ValueMap entry, engine::Value answer, std::string name,
                                   int number) {
    return engine::createAutoreleased<SliderSprite>(entry, answer, name, number);
}

bool SliderSprite::init(engine::ValueMap entry, engine::Value answer, std::string name, int number) {
    // Piece 2 of the name "box" uses "box_2.png". The picture comes first because the places are
    // measured in its size.
    if (!initWithSpriteFrameName(name + "_" + std::to_string(number) + ".png"))
        return false;
    setDuration(kMoveSeconds);
    // Needed before setDefaultPosition, which uses the number for the flag key and for the piece's
    // part of the answer.
    setNumber(number);
    addPositions(engine::valueAt(entry, "positions").asValueVector());
    setDefaultPosition(answer);

    DataManager* data = DataManager::sharedManager();
    // Each key is a flag ID with a list of frames; the frames are laid over the middle of the
    // piece if that flag is already on. This is checked here only, so a flag set later does not
    // change an existing piece.
    for (const auto& [flagKey, frames] : engine::valueAt(entry, "supplements").asValueMap()) {
        if (!data->getEnableFlagWithFlagID(static_cast<int>(engine::parseLeadingInteger(flagKey))))
            continue;
        for (const engine::Value& frame : frames.asValueVector()) {
            engine::log("name %s", frame.asString().c_str());
            if (auto* picture = engine::Sprite::createWithSpriteFrameName(frame.asString())) {
                picture->setPosition(getContentSize().width / 2, getContentSize().height / 2);
                addChild(picture);
            }
        }
    }
    return true;
}

void SliderSprite::addPositions(engine::ValueVector list) {
    const engine::Size size = getContentSize();
    // For a picture of 80 by 60 the fractions 1.5 and 0.5 give the point (120, 30).
    for (const engine::Value& place : list)
        positions.emplace_back(size.width * place["x"].asFloat(), size.height * place["y"].asFloat());
}

void SliderSprite::setDefaultPosition(engine::Value answer) {
    int place = 0;
    const engine::Value remembered = DataManager::sharedManager()->getTemporaryFlag(getTemporaryKey());
    if (!remembered.isNull())
        place = remembered.asInt();
    // A solved puzzle overrides the remembered place, and both override place 0.
    if (PieceCode::isSolved(answer))
        place = PieceCode::numberAt(answer["answer"].asString(), Number);
    if (positions.empty()) {
        engine::log("SliderSprite: piece %d has no places; it stays where it is", Number);
        return;
    }
    // A stored or derived number may not fit the list: with three places, 5 is refused and the
    // piece starts at 0.
    if (place < 0 || place >= static_cast<int>(positions.size())) {
        engine::log("SliderSprite: piece %d has no place %d; it starts at place 0", Number, place);
        place = 0;
    }
    setPosIndex(place);
    setPosition(positions[place]);
}

std::string SliderSprite::getTemporaryKey() const {
    return "slide_" + std::to_string(DataManager::sharedManager()->getNowBack()) + "_" +
           std::to_string(Number);
}

void SliderSprite::slide(Callback done) {
    // Also keeps the remainder below from dividing by zero.
    if (positions.empty()) {
        if (done)
            done(nullptr);
        return;
    }
    // With three places the index runs 0, 1, 2, 0.
    setPosIndex((PosIndex + 1) % static_cast<int>(positions.size()));
    moveToPlace(std::move(done));
}

void SliderSprite::slideUpOrDown(bool up, Callback done) {
    const int old = PosIndex;
    const int last = static_cast<int>(positions.size()) - 1;
    setPosIndex(up ? std::min(PosIndex + 1, last) : std::max(PosIndex - 1, 0));
    // At either end the index stays the same and the call-back comes at once, without sound or
    // move. An empty list makes `last` -1, so going up yields -1; the old index is put back for
    // that case.
    if (PosIndex == old || positions.empty()) {
        setPosIndex(old);
        if (done)
            done(nullptr);
        return;
    }
    moveToPlace(std::move(done));
}

void SliderSprite::moveToPlace(Callback done) {
    if (!PlaySE.empty())
        Common::playSE(PlaySE.c_str());
    // The key of the view the move started in: the view may change before the move ends.
    const std::string key = getTemporaryKey();
    // The index must be valid here; both callers have ruled out an empty list.
    runAction(engine::Sequence::create(engine::MoveTo::create(Duration, positions[PosIndex]),
                                       engine::CallFunc::create([this, key, done] {
                                           DataManager::sharedManager()->setTemporaryFlag(key, PosIndex);
                                           if (done)
                                               done(nullptr);
                                       })));
}

int SliderSprite::getNumber() const {
    return Number;
}

// The number is part of the flag key, so a later change makes the piece read and write another
// flag.
void SliderSprite::setNumber(int value) {
    Number = value;
}

int SliderSprite::getPosIndex() const {
    return PosIndex;
}

// Changes the index alone; the picture does not move and no flag is written.
void SliderSprite::setPosIndex(int value) {
    PosIndex = value;
}

float SliderSprite::getDuration() const {
    return Duration;
}

void SliderSprite::setDuration(float value) {
    Duration = value;
}

std::string SliderSprite::getPlaySE() const {
    return PlaySE;
}

// An empty name makes the moves silent.
void SliderSprite::setPlaySE(std::string value) {
    PlaySE = std::move(value);
}
