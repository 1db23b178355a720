#include "platform/desktop/GameDelegate.h"

#include "engine/platform/FileUtils.h"

// The game's delegate arrives with its screens; until then this build has none.
#if __has_include("Classes/AppDelegate.h")
#include "Classes/AppDelegate.h"
#define ESCAPE_HAS_GAME_DELEGATE 1
#endif

namespace desktop {

namespace {

// A data folder holds a game when it holds a title catalogue; the engine demo holds none.
constexpr const char* kCatalogueFile = "Version/version.plist";

}  // namespace

std::unique_ptr<engine::Application> createGameDelegate() {
#ifdef ESCAPE_HAS_GAME_DELEGATE
    if (engine::FileUtils::getInstance()->isFileExist(kCatalogueFile))
        return std::make_unique<AppDelegate>();
#endif
    return nullptr;
}

}  // namespace desktop
