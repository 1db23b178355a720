#include "CountUpLabel.h"

#include <algorithm>

#include "Common.h"
#include "DataManager.h"
#include "PieceCode.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"

namespace {

constexpr const char* kDefaultFont = "fonts/TanukiMagic.ttf";
constexpr float kLargestFontFraction = 1;

std::vector<std::string> textsOf(const engine::Value& list) {
    std::vector<std::string> texts;
    for (const engine::Value& text : list.asValueVector())
        texts.push_back(text.asString());
    return texts;
}

// The texts of a dial that names none.
std::vector<std::string> digitTexts() {
    std::vector<std::string> digits;
    for (int digit = 0; digit <= 9; ++digit)
        digits.push_back(std::to_string(digit));
    return digits;
}

}  // namespace

CountUpLabel* CountUpLabel::create(engine::ValueMap entry, engine::Value answer, engine::Size ownerSize,
                                   CountLabelType countLabelType, int number) {
    return engine::createAutoreleased<CountUpLabel>(entry, answer, ownerSize, countLabelType, number);
}

bool CountUpLabel::init(engine::ValueMap entry, engine::Value answer, engine::Size ownerSize,
                        CountLabelType type, int position) {
    float fraction = engine::valueAt(entry, "fontSize").asFloat();
    // Glyphs larger than the dial's owner are damage, and their pictures would take gigabytes.
    if (!(fraction <= kLargestFontFraction)) {
        engine::log("%s: a dial's \"fontSize\" %g is above %g, its owner's width; %g is used",
                    type == CountLabelTypeView ? "back.plist" : "item.plist", fraction, kLargestFontFraction,
                    kLargestFontFraction);
        fraction = kLargestFontFraction;
    }
    const float fontSize = fraction * ownerSize.width;
    const engine::Value& fontPath = engine::valueAt(entry, "fontPath");
    const std::string font = fontPath.isNull() ? kDefaultFont : fontPath.asString();
    if (!initWithTTF("0", font, fontSize, engine::Size::ZERO, engine::TextHAlignment::LEFT,
                     engine::TextVAlignment::TOP))
        return false;
    setPosition(engine::valueAt(entry, "x").asFloat() * ownerSize.width,
                engine::valueAt(entry, "y").asFloat() * ownerSize.width);
    countLabelType = type;
    number = position;
    setTextColor(engine::valueAt(entry, "textColor").asString() == "white" ? engine::Color4B::WHITE
                                                                           : engine::Color4B::BLACK);
    if (showSolvedText(entry, answer))
        return true;

    DataManager* data = DataManager::sharedManager();
    std::vector<std::string> list;
    const engine::Value& stringsWithFlag = engine::valueAt(entry, "stringsWithFlag");
    if (!stringsWithFlag.isNull() && data->getEnableFlagWithFlagID(stringsWithFlag["flag"].asInt()))
        list = textsOf(stringsWithFlag["values"]);
    if (list.empty()) {
        const engine::Value& strings = engine::valueAt(entry, "strings");
        list = strings.isNull() ? digitTexts() : textsOf(strings);
    }
    setStrings(list);
    memory = engine::valueAt(entry, "memory").asBool();
    if (memory)
        checkMemory();
    return true;
}

bool CountUpLabel::showSolvedText(const engine::ValueMap& entry, const engine::Value& answer) {
    DataManager* data = DataManager::sharedManager();
    const engine::Value& secure = engine::valueAt(entry, "secure");
    if (!secure.isNull()) {
        // An entry with its own secure record is decided by that record alone; while its flag is
        // unset, the puzzle's answer is not consulted.
        if (!data->getEnableFlagWithFlagID(secure["flag"].asInt()))
            return false;
        setString(secure["text"].asString());
        return true;
    }
    if (answer.isNull() || !answer["secure"].asBool() ||
        !data->getEnableFlagWithFlagID(answer["enFlagID"].asInt()))
        return false;
    // A code shorter than the dials leaves the later dials empty.
    const std::string code = answer["answer"].asString();
    // Each dial shows the character at its own number: for the code "407", dial 1 shows "0" and
    // dial 3 shows nothing.
    setString(number >= 0 && number < static_cast<int>(code.size()) ? code.substr(number, 1) : "");
    return true;
}

void CountUpLabel::countUp() {
    // A solved dial has no list: its group should be disabled, but a tap must not break it.
    if (strings.empty()) {
        engine::log("CountUpLabel: dial %d has no texts to step through", number);
        return;
    }
    // With the digits 0 to 9, "9" is at index 9 and (9 + 1) % 10 leads back to "0". A shown text
    // that is not in the list counts as index 10, so the step goes to index 1. The texts should
    // differ from each other, since the search stops at the first match.
    const auto shown = std::find(strings.begin(), strings.end(), getString());
    const std::size_t next = (static_cast<std::size_t>(shown - strings.begin()) + 1) % strings.size();
    setString(strings[next]);
    if (!playSE.empty())
        Common::playSE(playSE.c_str());
    if (memory)
        DataManager::sharedManager()->setTemporaryFlag(getTemporaryKey(), static_cast<int>(next));
}

void CountUpLabel::setStrings(std::vector<std::string> list) {
    strings = std::move(list);
    if (!strings.empty())
        setString(strings.front());
}

void CountUpLabel::checkMemory() {
    const engine::Value remembered = DataManager::sharedManager()->getTemporaryFlag(getTemporaryKey());
    if (remembered.isNull())
        return;
    const int index = remembered.asInt();
    // An index kept from a longer list (one chosen through another flag) is not shown.
    if (index < 0 || index >= static_cast<int>(strings.size())) {
        engine::log("CountUpLabel: remembered index %d is past the %zu texts of %s", index, strings.size(),
                    getTemporaryKey().c_str());
        return;
    }
    setString(strings[index]);
}

std::string CountUpLabel::getTemporaryKey() const {
    DataManager* data = DataManager::sharedManager();
    // The key follows what is open at the moment of the call: number 2 of a dial on view 3 gives
    // "label_0_3_2". Reading and writing must therefore happen while the same view or item is
    // current.
    const int owner = countLabelType == CountLabelTypePopUp ? data->getShowingItemID() : data->getNowBack();
    return "label_" + std::to_string(static_cast<int>(countLabelType)) + "_" + std::to_string(owner) + "_" +
           std::to_string(number);
}

int CountUpLabel::getNumber() const {
    return number;
}

void CountUpLabel::setNumber(int value) {
    // Later positions go under the new number; one already remembered stays under the old key.
    number = value;
}

bool CountUpLabel::getMemory() const {
    return memory;
}

void CountUpLabel::setMemory(bool value) {
    memory = value;
}

CountLabelType CountUpLabel::getCountLabelType() const {
    return countLabelType;
}

void CountUpLabel::setCountLabelType(CountLabelType value) {
    countLabelType = value;
}

std::string CountUpLabel::getPlaySE() const {
    return playSE;
}

void CountUpLabel::setPlaySE(std::string value) {
    playSE = std::move(value);
}
