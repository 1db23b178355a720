/*
 * Counts references and deletes an object when its last one goes. autorelease() adds no reference:
 * it passes an existing one to the pool, whose clear() gives it up.
 */
#include "engine/base/Ref.h"

#include <algorithm>

#include "engine/base/Assert.h"
#include "engine/base/MainThread.h"

namespace engine {

Ref::~Ref() = default;

void Ref::retain() {
    ENGINE_ASSERT_MAIN_THREAD();
    ENGINE_ASSERT(referenceCount_ > 0, "retain of a released object");
    ++referenceCount_;
}

void Ref::release() {
    ENGINE_ASSERT_MAIN_THREAD();
    ENGINE_ASSERT(referenceCount_ > 0, "release of a released object");
    if (--referenceCount_ == 0) {
        delete this;
    }
}

Ref* Ref::autorelease() {
    AutoreleasePool::getInstance().addObject(this);
    return this;
}

AutoreleasePool& AutoreleasePool::getInstance() {
    // Never deleted, so the pool outlasts static objects destroyed at exit.
    static AutoreleasePool* pool = new AutoreleasePool();
    return *pool;
}

void AutoreleasePool::addObject(Ref* object) {
    ENGINE_ASSERT_MAIN_THREAD();
    objects_.push_back(object);
}

void AutoreleasePool::clear() {
    ENGINE_ASSERT_MAIN_THREAD();
    std::vector<Ref*> releasing;
    // A release may run a destructor that autoreleases, and growing `objects_` would invalidate
    // the loop.
    releasing.swap(objects_);
    for (Ref* object : releasing) {
        object->release();
    }
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

}  // namespace engine
