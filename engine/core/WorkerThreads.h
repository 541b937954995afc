#pragma once

namespace engine {

// Whether work may be handed to a thread of its own. Where there is none to start (a page
// built without threads), callers do the work on their own thread instead.
bool canStartWorkerThreads();

} // namespace engine
