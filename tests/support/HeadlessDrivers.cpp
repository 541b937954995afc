#include <cstdlib>

namespace {

// Test binaries never open the real sound card or a window, however they are
// started: the sound server's client alone writes into the home folder. A driver
// named in the environment still wins.
const bool kHeadless = [] {
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    return true;
}();

} // namespace
