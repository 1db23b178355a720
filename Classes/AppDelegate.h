// The game's application delegate: the launch (drawing set-up, the atlases, the platform
// services, the logo scene) and the announcements of going to the background and returning.
#pragma once

#include "engine/platform/Application.h"

class AppDelegate : public engine::Application {
public:
    AppDelegate() = default;
    ~AppDelegate() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void initContextAttributes() override;

private:
    void setUpDrawingView();
    void loadAtlases();
    void startPlatformServices();
    void requestAds();
};
