#pragma once

#include <functional>
#include <string>

namespace host {

// What this desktop offers the game: a display to open a window on, a sound device to play on.
struct DesktopDevices {
    bool display = false;
    bool sound = false;
};

// Looks at the environment and the device folders without opening anything.
DesktopDevices probeDesktopDevices();

// Chooses SDL's drivers before SDL starts. A missing display gives an offscreen window and a
// missing sound device the silent driver, each with one line to `log`, so SDL's own probing of
// X11, Wayland and ALSA does not fill the terminal. Drivers named in the environment are kept.
void chooseDesktopDrivers(bool headless, const DesktopDevices& devices,
                          const std::function<void(const std::string&)>& log);

} // namespace host
