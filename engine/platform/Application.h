// The game's application delegate: the platform calls it when the app has launched, goes to
// the background and comes back. The game derives one; constructing it makes it the instance.
#pragma once

namespace engine {

class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The one live delegate; null when none exists.
    static Application* getInstance();

    // Before the drawing view exists: the place to choose its context attributes.
    virtual void initContextAttributes() {}
    // Builds the first scene; false stops the launch.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
};

}  // namespace engine
