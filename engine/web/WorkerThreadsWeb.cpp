#include "engine/core/WorkerThreads.h"

namespace engine {

// The page is built without threads: a std::async here would wait for itself forever.
bool canStartWorkerThreads() {
    return false;
}

} // namespace engine
