#include "platform/desktop/GameDelegate.h"

// The game's delegate arrives with its screens; until then this build has none.
#if __has_include("Classes/AppDelegate.h")
#include "Classes/AppDelegate.h"
#define ESCAPE_HAS_GAME_DELEGATE 1
#endif

namespace desktop {

std::unique_ptr<engine::Application> createGameDelegate() {
#ifdef ESCAPE_HAS_GAME_DELEGATE
    return std::make_unique<AppDelegate>();
#else
    return nullptr;
#endif
}

}  // namespace desktop
