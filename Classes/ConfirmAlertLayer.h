// The notice of the title and the menu: an "INFORMATION" alert with a message and either the one
// button "CLOSE" or the two buttons "CLOSE" and "OK".
#pragma once

#include <string>

#include "CustomAlert.h"

enum ConfirmAlertType : int {
    ConfirmAlertTypeClose = 1,       // "CLOSE" only
    ConfirmAlertTypeCloseAndOK = 2,  // "CLOSE" (0) and "OK" (1); so is any other value
};

class ConfirmAlertLayer : public CustomAlert {
public:
    static ConfirmAlertLayer* create(ConfirmAlertType type, std::string message, Callback callback);
    ~ConfirmAlertLayer() override;

    using CustomAlert::init;
    bool init(ConfirmAlertType type, std::string message, Callback callback);
};
