/*
 * Marks itself done before firing, so a nested advance cannot fire again.
 */
#include "engine/action/ActionInstant.h"

namespace engine {

double ActionInstant::advance(double seconds) {
    if (!isDone()) {
        markDone();
        update(1.0f);
    }
    return seconds;
}

}  // namespace engine
