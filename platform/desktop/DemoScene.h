// The scene both desktop programs show until the game's own screens start: every kind of node
// the engine draws, at the load of a play screen (a full-screen back picture, 60 overlay
// sprites, 6 labels, a 200-particle system), with a button that clicks and a door that answer
// taps.
#pragma once

#include "engine/scene/Scene.h"

namespace desktop {

class DemoScene : public engine::Scene {
public:
    static constexpr const char* ATLAS_FILE = "engine_demo.plist";
    static constexpr const char* PARTICLE_FILE = "engine_demo_particle.plist";
    static constexpr const char* CLICK_SOUND = "engine_demo_click.wav";
    static constexpr const char* FONT_FILE = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr int OVERLAY_SPRITES = 60;
    static constexpr int PARTICLES = 200;

    // Pieces whose art is missing are left out with a log line; the scene is built anyway.
    static DemoScene* create();
    bool init() override;

    int getButtonTaps() const { return buttonTaps_; }
    int getDoorTaps() const { return doorTaps_; }

private:
    void addPictures();
    void addTexts();
    void addShapes();
    void addScrollingNotes();
    void addParticles();
    void addButton();

    int buttonTaps_ = 0;
    int doorTaps_ = 0;
};

}  // namespace desktop
