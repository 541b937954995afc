#include "engine/core/Ref.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>

namespace engine {

Ref::~Ref() = default;

void Ref::retain() {
    assert(refCount_ > 0 && "retain of a destroyed object");
    ++refCount_;
}

void Ref::release() {
    if (refCount_ == 0) {
        writeLog(LogChannel{"engine", "engine: "}, "release of an object with no references");
        std::abort();
    }
    if (--refCount_ == 0) {
        delete this;
    }
}

Ref* Ref::autorelease() {
    ReleasePool::getInstance()->add(this);
    return this;
}

ReleasePool* ReleasePool::getInstance() {
    // Never destroyed: objects may still be queued when the process exits.
    static ReleasePool* pool = new ReleasePool();
    return pool;
}

void ReleasePool::add(Ref* object) {
    objects_.push_back(object);
}

void ReleasePool::drain() {
    // Destructors may queue more (a node's RefPtr members); loop until quiet.
    while (!objects_.empty()) {
        std::vector<Ref*> batch;
        batch.swap(objects_);
        for (Ref* object : batch) {
            object->release();
        }
    }
}

bool ReleasePool::contains(const Ref* object) const {
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

} // namespace engine
