// The hint view of the menu: the current goal's place as the title, the chosen hint as the
// message, and CLOSE.
#pragma once

#include <string>

#include "CustomAlert.h"

class HintLayer : public CustomAlert {
public:
    static HintLayer* create(Callback callback);
    ~HintLayer() override;

    bool init() override;
    using CustomAlert::init;
    virtual bool init(Callback callback);
    void setHintText(std::string text);
};
