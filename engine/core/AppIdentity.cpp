/*
 * Keeps one process-wide identity behind a mutex; readers get a copy, which a later set does not
 * change.
 */
#include "engine/core/AppIdentity.h"

#include <mutex>
#include <utility>

namespace engine {

namespace {

struct IdentityState {
    std::mutex mutex;
    AppIdentity identity;
};

IdentityState& state() {
    // Never deleted, so static destructors can still read it at exit.
    static IdentityState* s = new IdentityState;
    return *s;
}

} // namespace

void setAppIdentity(AppIdentity identity) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().identity = std::move(identity);
}

AppIdentity appIdentity() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().identity;
}

} // namespace engine
