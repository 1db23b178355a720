// A settings dialog over a scene: delete the downloaded title data after a confirmation, and
// one toggle that mutes music and sound effects together. Only its close button closes it.
#pragma once

#include "CustomAlert.h"

namespace engine {
class MenuItemToggle;
}

class MenuItemScale;

class SettingLayer : public CustomAlert {
public:
    static constexpr float kConfirmCloseDuration = 0.3f;

    static SettingLayer* create();
    ~SettingLayer() override;

    using CustomAlert::init;
    bool init() override;
    void createMenues();

    MenuItemScale* getDeleteButton() const { return deleteButton_; }
    engine::MenuItemToggle* getSoundToggle() const { return soundToggle_; }

private:
    void onSoundToggled(engine::Ref* sender);
    void onDeleteTapped();

    MenuItemScale* deleteButton_ = nullptr;
    engine::MenuItemToggle* soundToggle_ = nullptr;
};
