// The kids' room's own steps: propellers, the whiteboard window, the flower, the clocks, the
// trains and the ending when a view is built; the taps with the three ball games, their score
// lamps and stories.
// A stateless singleton: what a step needs later is captured in its actions' call-backs.
#pragma once

#include <functional>
#include <string>

class MainSprite;

class KidsRoomActionManager {
public:
    static KidsRoomActionManager* manager;
    static KidsRoomActionManager* getInstance();

    void backAction(std::string key, MainSprite* view);
    void touchAction(std::string key, MainSprite* view, const std::function<void(bool)>& done);

    // Adds the trains of the current view and starts their tours.
    void trainAnimate(MainSprite* view);
    // Adds the big clock's hands and turns them: without end, or once to rest (`settle`), then
    // done(true).
    void clockAnimate(MainSprite* view, bool settle, const std::function<void(bool)>& done);
    // The score board lights the lamp of the game just played; then its story.
    void lampAnimate(MainSprite* view, const std::function<void(bool)>& done);
    // The story of the ball game of the current view; done(false) when it closes.
    void addStoryAfterGoal(const std::function<void(bool)>& done);

private:
    void propellerDecoration(MainSprite* view);
    void whiteboardDecoration(MainSprite* view);
    void flowerDecoration(MainSprite* view);

    void handleStep(int direction, MainSprite* view, const std::function<void(bool)>& done);
    void propellerSwitchStep(MainSprite* view, const std::function<void(bool)>& done);
    void markerStep(MainSprite* view, const std::function<void(bool)>& done);
    void baseballStep(MainSprite* view, const std::function<void(bool)>& done);
    void eggStep(int egg, MainSprite* view, const std::function<void(bool)>& done);
    void pendulumStep(MainSprite* view, const std::function<void(bool)>& done);
    void basketStep(MainSprite* view, const std::function<void(bool)>& done);
    void soccerStep(MainSprite* view, const std::function<void(bool)>& done);
};
