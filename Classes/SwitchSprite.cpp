#include "SwitchSprite.h"

#include <algorithm>

#include "Common.h"
#include "DataManager.h"
#include "PieceCode.h"
#include "engine/action/Actions.h"

namespace {

// The picture of one state: "<stem>_<state>.png".
std::string stateFrame(const std::string& stem, int state) {
    return stem + "_" + std::to_string(state) + ".png";
}

}  // namespace

SwitchSprite* SwitchSprite::create(engine::ValueMap entry, engine::Value answer, std::string fileName,
                                   int number) {
    return engine::createAutoreleased<SwitchSprite>(entry, answer, fileName, number);
}

bool SwitchSprite::init(engine::ValueMap entry, engine::Value answer, std::string name, int number) {
    DataManager* data = DataManager::sharedManager();
    const bool empty = engine::valueAt(entry, "defaultEmpty").asBool();
    int state = engine::valueAt(entry, "index").asInt();
    setCustumFlagKey(engine::valueAt(entry, "temporaryFlagKey").asString());

    const engine::Value remembered = data->getTemporaryFlag(getTemporaryKey(name));
    if (!remembered.isNull())
        state = remembered.asInt();

    const engine::Value& secure = engine::valueAt(entry, "secure");
    if (!secure.isNull()) {
        if (data->getEnableFlagWithFlagID(secure["flag"].asInt()))
            state = secure["index"].asInt();
    } else if (PieceCode::isSolved(answer)) {
        state = PieceCode::numberAt(answer["answer"].asString(), number);
    }

    // A count below 1 would leave no state to move to. A stored state past the count (a key
    // shared with a switch of more states) is kept as it is; without its picture the build fails.
    const int count = std::max(1, engine::valueAt(entry, "count").asInt());

    const bool shown = !empty || state != 0;
    if (!(shown ? initWithSpriteFrameName(stateFrame(name, state)) : engine::Sprite::init()))
        return false;

    setMaxCount(count);
    setFileName(name);
    setIndex(state);
    setDefaultIndex(state);
    setDefaultEmpty(empty);
    setGlobalZOrder(engine::valueAt(entry, "zOrder").asFloat());
    setNoReverse(engine::valueAt(entry, "noReverse").asBool());
    setMemory(engine::valueAt(entry, "memory").asBool());
    setPlaySE(engine::valueAt(entry, "playSE").asString());
    animate = engine::valueAt(entry, "animate").asValueMap();

    const int needFlagID = engine::valueAt(entry, "needFlagID").asInt();
    if (needFlagID > 0 && !data->getEnableFlagWithFlagID(needFlagID)) {
        setEnabled(false);
        setOpacity(0);
    } else {
        setEnabled(true);
    }

    if (!engine::valueAt(entry, "supplements").isNull()) {
        supplements = engine::valueAt(entry, "supplements").asValueMap();
        addSupplements();
    }
    if (enabled)
        save();
    return true;
}

void SwitchSprite::switching(Callback switched) {
    auto finish = [this, switched] {
        addSupplements();
        if (switched)
            switched(nullptr);
    };
    // With noReverse a switch moves once: starting at 0 it goes to 1, and from then on the index
    // differs from the default and further taps only call back.
    if ((noReverse && index != defaultIndex) || !enabled) {
        if (switched)
            switched(nullptr);
        return;
    }
    if (!playSE.empty())
        Common::playSE(playSE.c_str());
    // Wraps round after the last state: with a count of 3 the index runs 0, 1, 2, 0.
    index = (index + 1) % maxCount;
    // Saved before any fade, so the stored state does not depend on the animation reaching its
    // end.
    save();

    const float duration = engine::valueAt(animate, "duration").asFloat();
    // The empty state has no picture to swap in, so the sprite itself turns transparent and keeps
    // its old frame.
    if (index == 0 && defaultEmpty) {
        if (animate.empty()) {
            setOpacity(0);
            finish();
            return;
        }
        playAnimateSE();
        runAction(
            engine::Sequence::create(engine::FadeOut::create(duration), engine::CallFunc::create(finish)));
        return;
    }

    const std::string frame = stateFrame(fileName, index);
    auto* incoming = animate.empty() ? nullptr : engine::Sprite::createWithSpriteFrameName(frame);
    // Reached without an animation, and also when the incoming sprite could not be made; either
    // way the picture changes without a fade.
    if (!incoming) {
        setSpriteFrame(frame);
        setOpacity(255);
        finish();
        return;
    }
    // The new picture fades in as a child over the old one. At the end the switch takes over the
    // same frame before finish removes the child, so no gap shows between them.
    incoming->setOpacity(0);
    incoming->setPosition(getContentSize().width / 2, getContentSize().height / 2);
    addChild(incoming);
    playAnimateSE();
    runAction(
        engine::Sequence::create(engine::TargetedAction::create(incoming, engine::FadeIn::create(duration)),
                                 engine::CallFunc::create([this, frame, finish] {
                                     setSpriteFrame(frame);
                                     setOpacity(255);
                                     finish();
                                 })));
}

void SwitchSprite::addSupplements() {
    // Clears every child, the faded-in picture included, which is why it comes before the check
    // for supplements.
    removeAllChildren();
    if (supplements.empty())
        return;
    DataManager* data = DataManager::sharedManager();
    // Supplements are nested: state number, then flag number, then a list of pictures. Flag 0
    // shows its pictures unconditionally; a picture's own removeFlagID hides it again once that
    // flag is set.
    const engine::Value& byFlag = engine::valueAt(supplements, std::to_string(index));
    for (const auto& [flagKey, pictures] : byFlag.asValueMap()) {
        const int flagID = static_cast<int>(engine::parseLeadingInteger(flagKey));
        if (flagID != 0 && !data->getEnableFlagWithFlagID(flagID))
            continue;
        for (const engine::Value& picture : pictures.asValueVector()) {
            const int removeFlagID = picture["removeFlagID"].asInt();
            if (removeFlagID != 0 && data->getEnableFlagWithFlagID(removeFlagID))
                continue;
            if (auto* sprite = engine::Sprite::createWithSpriteFrameName(picture["name"].asString())) {
                sprite->setPosition(getContentSize().width / 2, getContentSize().height / 2);
                addChild(sprite);
            }
        }
    }
}

// Takes the name as an argument because init needs the key before fileName is set.
std::string SwitchSprite::getTemporaryKey(std::string name) const {
    return custumFlagKey.empty() ? "switch_" + name : custumFlagKey;
}

void SwitchSprite::save() {
    // Memory governs only the writing; init reads the flag either way.
    if (memory)
        DataManager::sharedManager()->setTemporaryFlag(getTemporaryKey(fileName), index);
}

void SwitchSprite::playAnimateSE() {
    const engine::Value& sound = engine::valueAt(animate, "playSE");
    if (!sound.isNull())
        Common::playSE(sound.asString().c_str());
}

bool SwitchSprite::getNoReverse() const {
    return noReverse;
}

void SwitchSprite::setNoReverse(bool value) {
    noReverse = value;
}

int SwitchSprite::getDefaultIndex() const {
    return defaultIndex;
}

void SwitchSprite::setDefaultIndex(int value) {
    defaultIndex = value;
}

int SwitchSprite::getIndex() const {
    return index;
}

// Changes the number alone; the picture, the supplements and the saved flag stay as they are.
void SwitchSprite::setIndex(int value) {
    index = value;
}

std::string SwitchSprite::getFileName() const {
    return fileName;
}

void SwitchSprite::setFileName(std::string value) {
    fileName = std::move(value);
}

int SwitchSprite::getMaxCount() const {
    return maxCount;
}

// Must stay at 1 or more, since switching takes the remainder by it.
void SwitchSprite::setMaxCount(int value) {
    maxCount = value;
}

bool SwitchSprite::getDefaultEmpty() const {
    return defaultEmpty;
}

void SwitchSprite::setDefaultEmpty(bool value) {
    defaultEmpty = value;
}

bool SwitchSprite::getMemory() const {
    return memory;
}

void SwitchSprite::setMemory(bool value) {
    memory = value;
}

std::string SwitchSprite::getPlaySE() const {
    return playSE;
}

void SwitchSprite::setPlaySE(std::string value) {
    playSE = std::move(value);
}

std::string SwitchSprite::getCustumFlagKey() const {
    return custumFlagKey;
}

void SwitchSprite::setCustumFlagKey(std::string value) {
    custumFlagKey = std::move(value);
}

bool SwitchSprite::getEnabled() const {
    return enabled;
}

// Changes only the flag. The opacity of 0 that init gives a disabled switch remains.
void SwitchSprite::setEnabled(bool value) {
    enabled = value;
}
