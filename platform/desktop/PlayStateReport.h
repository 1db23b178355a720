// The runner's `state` line: one line of JSON with the scene stack (class names, bottom to
// top; a plain scene that holds a screen's layer is named after that layer) and, once the game's play state
// exists, its fields. The play state adds itself through setPlayStateWriter; parts that do not exist are left
// out.
#pragma once

#include <functional>
#include <string>
#include <typeinfo>

namespace engine {
class Scene;
}

namespace desktop {

class PlayStateReport {
public:
    // Answers the play state's members as JSON text without braces ("\"nowBack\": 3, ..."),
    // or "" when there is no play state yet.
    using Writer = std::function<std::string()>;
    static void setPlayStateWriter(Writer writer);

    static std::string describe();
    // The class name as the game names it, without a namespace.
    static std::string className(const std::type_info& type);
    static std::string screenName(const engine::Scene& scene);
    static std::string quoted(const std::string& text);
};

}  // namespace desktop
