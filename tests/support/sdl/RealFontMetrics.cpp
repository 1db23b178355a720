// Linked into the suites that link the desktop backends: every HeadlessApp of the program
// measures labels with SDL_ttf and the installed fonts, as the player and the runner draw them.
// SDL_ttf needs no display, so this runs in CI as it is.

#include <memory>

#include "engine/render/FontLibrary.h"
#include "engine/render/TtfFontMeasurer.h"
#include "tests/support/HeadlessApp.h"

namespace {

[[maybe_unused]] const bool realFontMetricsByDefault = [] {
    testing_support::HeadlessApp::setDefaultFontMeasurerFactory(
        [] { return std::make_shared<engine::TtfFontMeasurer>(std::make_shared<engine::FontLibrary>()); });
    return true;
}();

}  // namespace
