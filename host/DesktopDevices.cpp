/*
 * Decides from environment variables and file names which SDL drivers suit this machine. The probe
 * fills a DesktopDevices, and the choice then writes SDL's driver variables, so both have to run
 * before SDL is initialised.
 */
#include "DesktopDevices.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace host {

namespace {

// A variable set to an empty string counts as unset.
bool hasEnv(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

bool pathExists(const std::filesystem::path& path) {
    std::error_code ignored;
    // A path that cannot be examined counts as missing instead of throwing.
    return std::filesystem::exists(path, ignored);
}

// A sound server (PulseAudio, PipeWire) or a playback device of the kernel's.
bool hasSoundDevice() {
    if (hasEnv("PULSE_SERVER"))
        return true;
    if (hasEnv("XDG_RUNTIME_DIR")) {
        const std::filesystem::path runtime = std::getenv("XDG_RUNTIME_DIR");
        if (pathExists(runtime / "pulse" / "native") || pathExists(runtime / "pipewire-0"))
            return true;
    }
    std::error_code error;
    // If /dev/snd cannot be opened, the iterator equals the end and the loop is skipped.
    for (const auto& entry : std::filesystem::directory_iterator("/dev/snd", error)) {
        const std::string name = entry.path().filename().string();
        // ALSA names playback nodes like pcmC0D0p and capture nodes like pcmC0D0c, so a microphone
        // alone does not count.
        if (name.rfind("pcmC", 0) == 0 && name.back() == 'p')
            return true;
    }
    return false;
}

} // namespace

DesktopDevices probeDesktopDevices() {
    DesktopDevices devices;
    devices.display = hasEnv("DISPLAY") || hasEnv("WAYLAND_DISPLAY");
    devices.sound = hasSoundDevice();
    return devices;
}

void chooseDesktopDrivers(bool headless, const DesktopDevices& devices,
                          const std::function<void(const std::string&)>& log) {
    if (!hasEnv("SDL_VIDEODRIVER") && !headless && !devices.display) {
        // Overwriting matters for a variable that exists but is empty, which hasEnv() treats as
        // unset.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        log("no display: the game runs in an offscreen window (--screenshot FILE shows its last frame)");
    }
    // A headless run gets the silent driver even where sound exists, and without a log line.
    if (!hasEnv("SDL_AUDIODRIVER") && (headless || !devices.sound)) {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (!headless)
            log("no sound device: the game plays silently");
    }
}

} // namespace host
