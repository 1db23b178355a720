// The Tokyo room's own steps: view decorations with the mouse's wheel, tap steps with the piano
// code and its blind, the ending with the helicopter, and the clear step.
// A stateless singleton: what a step needs later is captured in its actions' call-backs.
#pragma once

#include <functional>
#include <string>

class MainSprite;

namespace engine {
class Node;
class Sprite;
}  // namespace engine

class TokyoActionManager {
public:
    static TokyoActionManager* manager;
    static TokyoActionManager* getInstance();

    void backAction(std::string key, MainSprite* view);
    void touchAction(std::string key, MainSprite* view, const std::function<void(bool)>& done);
    void clearAction(std::string key, engine::Sprite* successSprite);

    // The mouse runs in the wheel of the decoration "wheel": without end, or once to reveal the
    // screen, ending with the success finish.
    void startWheel(bool reveal, MainSprite* view, const std::function<void(bool)>& done);
    // The blind opens after the piano's code; then done(true).
    void blindAction(MainSprite* view, const std::function<void(bool)>& done);

private:
    void longLightDecoration(MainSprite* view);
    void holeDecoration(MainSprite* view);
    void wheelDecoration(MainSprite* view);
    void wheelOutDecoration(MainSprite* view);
    void ufoDecoration(MainSprite* view);

    void printerStep(MainSprite* view, const std::function<void(bool)>& done);
    void lightStep(int light, MainSprite* view, const std::function<void(bool)>& done);
    void catfoodStep(MainSprite* view, const std::function<void(bool)>& done);
    void driverStep(MainSprite* view, const std::function<void(bool)>& done);
    void pianoStep(int key, MainSprite* view, const std::function<void(bool)>& done);

    // The ending: the alarm, the helicopter coming and going, four stories, the clear scene.
    void startEnding(MainSprite* view);
    void endingHelicopter(MainSprite* view, engine::Node* alarm);
    void endingDeparture(MainSprite* view, engine::Sprite* helicopter, engine::Node* cover);
};
