// One slot of an ordering puzzle: it shows one of several numbered contents, or nothing for
// index 0. The player lifts a slot and taps another to swap them, or places a held item into an
// empty slot. Every change of the content is kept in a temporary flag.
#pragma once

#include <string>

#include "engine/base/Types.h"
#include "engine/base/Value.h"
#include "engine/scene/Sprite.h"

class OrderSprite : public engine::Sprite {
public:
    // Null when the picture of a non-empty starting content does not exist.
    static OrderSprite* create(engine::ValueMap entry, engine::Value answer, std::string name, int number,
                               engine::Size viewSize);

    using engine::Sprite::init;
    bool init(engine::ValueMap entry, engine::Value answer, std::string name, int number,
              engine::Size viewSize);

    virtual int getNumber() const;
    virtual void setNumber(int number);
    virtual int getIndex() const;
    virtual void setIndex(int index);
    virtual bool getIsSelected() const;
    virtual void setIsSelected(bool isSelected);
    virtual engine::Vec2 getDefaultPos();
    virtual void setDefaultPos(engine::Vec2 defaultPos);
    virtual engine::Vec2 getDistance();
    virtual void setDistance(engine::Vec2 distance);
    virtual std::string getPlaySE() const;
    virtual void setPlaySE(std::string playSE);
    virtual std::string getCustumFlagKey() const;
    virtual void setCustumFlagKey(std::string custumFlagKey);
    virtual int getSelectedZOrder() const;
    virtual void setSelectedZOrder(int selectedZOrder);

    // Lifts the slot, unless it is empty.
    void up();
    // Puts the slot back.
    void down();
    // Puts the slot back showing content `index`.
    void change(int index);
    // Places the selected item into the empty slot when `setItem` names it; true when placed.
    bool useItem(engine::Value setItem);
    void saveIndex();
    // The custom key when there is one, else "order_<name>".
    std::string getTemporaryKey(std::string name) const;

protected:
    int Number = 0;
    int Index = 0;
    bool IsSelected = false;
    engine::Vec2 DefaultPos;
    engine::Vec2 Distance;
    std::string PlaySE;
    std::string CustumFlagKey;
    int SelectedZOrder = 0;

private:
    // Back at its place, not lifted, at local z-order 0.
    void rest();
    void playMoveSound();
};
