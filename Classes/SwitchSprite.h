// A switch: a puzzle piece with a fixed number of states, each drawn by its own picture, that
// moves to the next state on each tap. It can show nothing in state 0, fade between states,
// refuse to go back, wait disabled for a flag, show extra pictures by state and remember its
// state in a temporary flag.
#pragma once

#include <functional>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Value.h"
#include "engine/scene/Sprite.h"

class SwitchSprite : public engine::Sprite {
public:
    using Callback = std::function<void(engine::Ref*)>;

    // Null when the sprite cannot be made.
    static SwitchSprite* create(engine::ValueMap entry, engine::Value answer, std::string fileName,
                                int number);

    using engine::Sprite::init;
    bool init(engine::ValueMap entry, engine::Value answer, std::string fileName, int number);

    virtual bool getNoReverse() const;
    virtual void setNoReverse(bool noReverse);
    virtual int getDefaultIndex() const;
    virtual void setDefaultIndex(int defaultIndex);
    virtual int getIndex() const;
    virtual void setIndex(int index);
    virtual std::string getFileName() const;
    virtual void setFileName(std::string fileName);
    virtual int getMaxCount() const;
    virtual void setMaxCount(int maxCount);
    virtual bool getDefaultEmpty() const;
    virtual void setDefaultEmpty(bool defaultEmpty);
    virtual bool getMemory() const;
    virtual void setMemory(bool memory);
    virtual std::string getPlaySE() const;
    virtual void setPlaySE(std::string playSE);
    virtual std::string getCustumFlagKey() const;
    virtual void setCustumFlagKey(std::string custumFlagKey);
    virtual bool getEnabled() const;
    virtual void setEnabled(bool enabled);

    // Moves to the next state and always ends by calling `switched` with null, at once or after
    // the fade.
    void switching(Callback switched);
    // Rebuilds the extra pictures of the current state.
    void addSupplements();
    // The custom key when there is one, else "switch_<name>".
    std::string getTemporaryKey(std::string name) const;
    // Writes the state to the temporary flag when the switch has memory.
    void save();

protected:
    bool noReverse = false;
    int defaultIndex = 0;
    int index = 0;
    std::string fileName;
    int maxCount = 0;
    bool defaultEmpty = false;
    bool memory = false;
    std::string playSE;
    std::string custumFlagKey;
    bool enabled = false;
    engine::ValueMap animate;
    engine::ValueMap supplements;

private:
    void playAnimateSE();
};
