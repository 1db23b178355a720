// The engine's objects (nodes, actions, reference counts, the release pool, audio, the random
// generator) belong to the main thread: the one that made the director. Whatever arrives on
// another thread (Java, the ad kits, downloads, texture loads) reaches them by posting to the
// main thread (Scheduler::performFunctionInMainThread). Debug builds assert it where such a
// call could come in.
#pragma once

#include "engine/base/Assert.h"

namespace engine {

// Makes the calling thread the main thread; the director does so when it is made.
void markMainThread();
// True on the main thread, and on any thread before one is marked.
bool isMainThread();

}  // namespace engine

#ifdef NDEBUG
#define ENGINE_ASSERT_MAIN_THREAD() ((void)0)
#else
#define ENGINE_ASSERT_MAIN_THREAD() \
    ENGINE_ASSERT(::engine::isMainThread(), "an engine object used off the main thread")
#endif
