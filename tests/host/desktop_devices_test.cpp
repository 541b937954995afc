/*
 * Runs the desktop driver choice over a table of device combinations and checks the two SDL driver
 * variables and the number of lines reported. Each case first puts both variables into a known
 * state through guards that restore them afterwards, so neither the caller's environment nor an
 * earlier case can affect the result.
 */
#include "DesktopDevices.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

// Sets or clears one variable for the test's life, and puts the old value back.
class ScopedEnv {
public:
    // Reads the old value before overwriting it. An empty optional clears the variable, which
    // differs from setting it to an empty string. Only the name's pointer is kept, so the name
    // must outlive the object, as a literal does.
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        value ? setenv(name, value->c_str(), 1) : unsetenv(name);
    }
    ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

std::string envOr(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value ? value : fallback;
}

struct DriverCase {
    const char* name;
    bool headless;
    host::DesktopDevices devices;
    // Value of SDL_VIDEODRIVER before the choice is made; nullopt removes even one inherited from
    // the shell.
    std::optional<std::string> presetVideo;
    const char* wantVideo; // "-" for left unset
    const char* wantAudio;
    size_t wantLines;
};

class DesktopDriversTest : public ::testing::TestWithParam<DriverCase> {};

TEST_P(DesktopDriversTest, ChoosesDriversAndSaysOneLineAboutEachMissingDevice) {
    const DriverCase& c = GetParam();
    ScopedEnv video("SDL_VIDEODRIVER", c.presetVideo);
    ScopedEnv audio("SDL_AUDIODRIVER", std::nullopt);
    std::vector<std::string> lines;
    // The choice is made through the process environment, so its results are read back from there
    // while both guards are still alive.
    host::chooseDesktopDrivers(c.headless, c.devices,
                               [&lines](const std::string& line) { lines.push_back(line); });
    EXPECT_EQ(envOr("SDL_VIDEODRIVER", "-"), c.wantVideo);
    EXPECT_EQ(envOr("SDL_AUDIODRIVER", "-"), c.wantAudio);
    EXPECT_EQ(lines.size(), c.wantLines);
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, DesktopDriversTest,
    ::testing::Values(DriverCase{"displayAndSound", false, {true, true}, std::nullopt, "-", "-", 0},
                      DriverCase{"noDisplay", false, {false, true}, std::nullopt, "offscreen", "-", 1},
                      DriverCase{"noSound", false, {true, false}, std::nullopt, "-", "dummy", 1},
                      DriverCase{"neither", false, {false, false}, std::nullopt, "offscreen", "dummy", 2},
                      // Headless asks for silence and needs no display: nothing to report.
                      DriverCase{"headless", true, {false, false}, std::nullopt, "-", "dummy", 0},
                      // A driver the user named is theirs to keep.
                      DriverCase{"namedDriver", false, {false, true}, std::string("x11"), "x11", "-", 0}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
