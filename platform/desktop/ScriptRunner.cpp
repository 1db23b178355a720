/*
 * Carries out a parsed runner script on a DesktopHost. The run method walks the commands in order
 * and hands each to execute, which turns it into calls on the host and reports failure through its
 * result and an error text. The first failure ends the run, and run puts the script's line in
 * front of the text. Waiting is counted in fixed frames, not wall-clock time.
 */
#include "platform/desktop/ScriptRunner.h"

#include <cmath>

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "platform/desktop/DesktopHost.h"
#include "platform/desktop/NodeFinder.h"
#include "platform/desktop/PlayStateReport.h"

namespace desktop {

using Kind = RunnerCommand::Kind;

// At 1/60 s a frame, 0.5 s gives 30 frames, 0.51 s gives 30.6 and so 31, and zero stays 0 because
// the ceiling of -0.001 is 0.
int ScriptRunner::framesFor(float seconds) {
    // Whole frames covering the time; a sliver of float error does not add a frame.
    return static_cast<int>(std::ceil(seconds / DesktopHost::FRAME - 1e-3f));
}

int ScriptRunner::run(const std::vector<RunnerCommand>& commands, std::ostream& out, std::ostream& errors) {
    for (const RunnerCommand& command : commands) {
        // Quit is caught before execute, so commands after it do not run and the exit code is 0.
        if (command.kind == Kind::Quit)
            return 0;
        std::string error;
        if (!execute(command, out, error)) {
            errors << "line " << command.line << ": " << error << "\n";
            return 1;
        }
    }
    return 0;
}

// Precondition: numbers holds what the kind needs, one value for Wait, two for the taps and four
// for Drag, since they are indexed unchecked.
bool ScriptRunner::execute(const RunnerCommand& command, std::ostream& out, std::string& error) {
    const engine::Size win = host_.getWinSize();
    const auto& n = command.numbers;
    switch (command.kind) {
        case Kind::Wait:
            for (int frame = framesFor(n[0]); frame > 0; --frame)
                host_.frame(DesktopHost::FRAME);
            return true;
        case Kind::Tap:
            host_.tap(engine::Vec2(n[0], n[1]));
            return true;
        case Kind::TapFraction:
            // In a window of 400 by 800, the fractions 0.5 and 0.25 tap the point (200, 200).
            host_.tap(engine::Vec2(n[0] * win.width, n[1] * win.height));
            return true;
        case Kind::Drag:
            host_.drag(engine::Vec2(n[0], n[1]), engine::Vec2(n[2], n[3]));
            return true;
        case Kind::TapNode: {
            // The node is looked up when its command runs, so it is found in the scene that
            // earlier commands led to.
            engine::Node* node =
                NodeFinder::frontMostShown(engine::Director::getInstance()->getRunningScene(), command.text);
            if (!node) {
                error = "no shown node named " + command.text;
                return false;
            }
            host_.tap(NodeFinder::worldCentre(node));
            return true;
        }
        case Kind::Background:
            host_.enterBackground();
            return true;
        case Kind::Foreground:
            host_.enterForeground();
            return true;
        case Kind::Shot:
            if (!host_.writeScreenshot(host_.shotPath(command.text))) {
                error = "cannot write " + host_.shotPath(command.text);
                return false;
            }
            return true;
        case Kind::State:
            // The endl flushes, so a program reading the output through a pipe gets the line at
            // once.
            out << PlayStateReport::describe() << std::endl;
            return true;
        case Kind::Quit:
            return true;
    }
    return true;
}

}  // namespace desktop
