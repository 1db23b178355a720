// The hint offer of the menu: one button per hint of the current goal (the last one "Answer"
// when there are several) and a close button in the panel's corner.
#pragma once

#include <string>
#include <vector>

#include "CustomAlert.h"

class PromoteHintLayer : public CustomAlert {
public:
    static constexpr const char* kCloseButtonName = "close";

    static PromoteHintLayer* create(Callback callback);
    ~PromoteHintLayer() override;

    bool init() override;
    using CustomAlert::init;
    virtual bool init(Callback callback);
    virtual bool getIsTapCancel() const;
    virtual void setIsTapCancel(bool tapCancel);

    std::string createMessage();
    std::vector<std::string> createButtonTexts();
    void createCloseButton();

private:
    bool isTapCancel = false;
};
