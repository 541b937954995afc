/*
 * Says yes without probing anything, so callers may start threads.
 */
#include "engine/core/WorkerThreads.h"

namespace engine {

bool canStartWorkerThreads() {
    return true;
}

} // namespace engine
