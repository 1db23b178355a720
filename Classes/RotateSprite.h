// The rotating puzzle piece: a picture that turns by a fixed angle at each tap and counts its
// turns as an index, the piece's part of the passcode. It can remember the index in a temporary
// flag and shows its part of the solution once the puzzle is solved. Room scripts may also
// animate it as a plain sprite; that changes neither the index nor the flag.
#pragma once

#include <functional>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/base/Value.h"
#include "engine/scene/Sprite.h"

class RotateSprite : public engine::Sprite {
public:
    using Callback = std::function<void(engine::Ref*)>;

    // Null when the entry's frame does not exist.
    static RotateSprite* create(engine::ValueMap entry, engine::Value answer, int number);

    using engine::Sprite::init;
    bool init(engine::ValueMap entry, engine::Value answer, int number);

    virtual int getNumber() const;
    virtual void setNumber(int number);
    virtual float getDuration() const;
    virtual void setDuration(float duration);
    virtual std::string getSE() const;
    virtual void setSE(std::string se);
    virtual float getAngle() const;
    virtual void setAngle(float angle);
    virtual int getIndex() const;
    virtual void setIndex(int index);
    virtual int getMaxIndex() const;
    virtual void setMaxIndex(int maxIndex);
    virtual bool getMemory() const;
    virtual void setMemory(bool memory);
    virtual std::string getFilename() const;
    virtual void setFilename(std::string filename);
    virtual std::string getFlashFileName() const;
    virtual void setFlashFileName(std::string flashFileName);
    virtual std::string getCustumFlagKey() const;
    virtual void setCustumFlagKey(std::string custumFlagKey);

    // Pivot and placement as fractions of the picture's own size: the picture's lower-left
    // corner lies at the parent's origin.
    void setDefaultPosition(engine::Vec2 point);
    // Turns one step and calls `done` with null when the step has ended.
    void rotate(Callback done);
    // Writes the index to the temporary flag when the piece has memory.
    void save();
    // The custom key when there is one, else "rotate_<name>".
    std::string getTemporaryKey(std::string name) const;

protected:
    engine::ValueMap autoReverse;
    int Number = 0;
    float Duration = 0;
    std::string SE;
    float Angle = 0;
    int Index = 0;
    int MaxIndex = 0;
    bool Memory = false;
    std::string Filename;
    std::string FlashFileName;
    std::string CustumFlagKey;
};
