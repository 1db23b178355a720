// A dial: a label that shows one text of a list and steps to the next on each tap of its area.
// It can remember its position in a temporary flag and shows the solved text once its puzzle is
// solved. Room scripts set and read the shown text with setString and getString.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/base/Value.h"
#include "engine/scene/Label.h"

// Who owns a dial; part of its temporary-flag key.
enum CountLabelType : int {
    CountLabelTypeView = 0,   // a dial on a view
    CountLabelTypePopUp = 1,  // a dial in the item close-up
};

class CountUpLabel : public engine::Label {
public:
    // Null when the label cannot be made with the entry's font.
    static CountUpLabel* create(engine::ValueMap entry, engine::Value answer, engine::Size ownerSize,
                                CountLabelType countLabelType, int number);

    using engine::Label::init;
    bool init(engine::ValueMap entry, engine::Value answer, engine::Size ownerSize,
              CountLabelType countLabelType, int number);

    virtual int getNumber() const;
    virtual void setNumber(int number);
    virtual bool getMemory() const;
    virtual void setMemory(bool memory);
    virtual CountLabelType getCountLabelType() const;
    virtual void setCountLabelType(CountLabelType countLabelType);
    virtual std::string getPlaySE() const;
    virtual void setPlaySE(std::string playSE);

    // Shows the next text of the list, plays the step sound and remembers the position.
    void countUp();
    // Replaces the list and shows its first text.
    void setStrings(std::vector<std::string> strings);
    // Shows the remembered text, when there is one.
    void checkMemory();
    // "label_<type>_<view or item>_<number>", the owner read when the key is made.
    std::string getTemporaryKey() const;

protected:
    int number = 0;
    bool memory = false;
    CountLabelType countLabelType = CountLabelTypeView;
    std::string playSE;
    std::vector<std::string> strings;

private:
    // Shows the solved text when the puzzle is solved; answers whether it did.
    bool showSolvedText(const engine::ValueMap& entry, const engine::Value& answer);
};
