// The view's seven built-in puzzle kinds, run for a key that begins with one of their prefixes:
// the tapped piece moves, the pieces of its kind are joined into the passcode, and a code that
// equals its group's answer goes on through the view's manageAnswer. A move that solves nothing
// ends the tap.
#pragma once

#include <string>

#include "MainSprite.h"

class PuzzleEvaluation {
public:
    using Callback = MainSprite::Callback;

    explicit PuzzleEvaluation(MainSprite& view);

    // Runs the kind of the first prefix the key begins with and answers true; false, with nothing
    // done, for a key of no built-in kind.
    bool manage(const std::string& key, const Callback& next);

private:
    void manageInput(const std::string& key, Callback next);
    void manageRotate(const std::string& key, Callback next);
    void manageLabel(const std::string& key, Callback next);
    void manageSwitch(const std::string& key, Callback next);
    void manageOrder(const std::string& key, Callback next);
    void manageDrag(const std::string& key, Callback next);
    void manageSlider(const std::string& key, Callback next);
    // A disabled rotate or slider group lets the tap go on at once, without a move.
    static bool goesOnWhenDisabled(const engine::ValueMap& group, const Callback& next);
    // A blocking layer on the view itself, which the piece's move lifts when it ends.
    engine::RefPtr<engine::LayerColor> blockTheView();
    // Logs the passcode, then hands a solved code to manageAnswer; a wrong one ends the tap.
    void judgeCode(const char* logFormat, const engine::Value& answer, Callback next);

    MainSprite& view_;
};
