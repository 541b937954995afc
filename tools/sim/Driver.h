#pragma once

#include "GameRecord.h"
#include "InputScript.h"
#include "SimOptions.h"
#include "engine/core/Types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class AppDelegate;
namespace host {
class InputTap;
}

namespace sim {

// A game as the host would record it: its input from the host's first frame on,
// the frame it ended at, and the state the host dumps at that frame.
struct Recording {
    std::vector<host::InputEvent> events;
    unsigned long long endFrame = 0;
    std::string finalState;
};

// The game application, headless and undrawn, stepped a frame at a time as the
// host steps it. Each game starts the puzzle scene afresh from the start save and
// plays it with touches only, so everything that happens is the game's own doing.
class Driver {
public:
    // Launches the application in a private folder; on a fault, error says why.
    explicit Driver(const SimOptions& options);
    ~Driver();
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    // A game from the start save.
    GameRecord play(long long index, std::uint32_t seed, Recording* recording = nullptr);
    // A game from the save in `folder` (a career's save between games).
    GameRecord playFrom(const std::string& folder, long long index, std::uint32_t seed,
                        Recording* recording = nullptr);
    // Saves the state the last game left, as changed since, into `folder`: the next game's start.
    [[nodiscard]] bool keepSave(const std::string& folder);
    // Between games: opens the unit scene and, when its unlock gauge offers a video (five
    // unlock unit 1, one at most every 300 s of the game's clock), presses it and waits the
    // video out. What it came to: whether a video was counted, and the bridge's count after.
    struct UnitVideo {
        bool watched = false;
        int count = 0;
    };
    UnitVideo watchUnitVideo();
    // The game's wall clock starts again at the same moment: a career, or a lone game, begins.
    void restartClock();
    // The bot and the policies of the games that follow.
    void setPlayer(BotKind bot, SkillPolicy skills, ContinuePolicy continues) {
        options_.bot = bot;
        options_.skills.fill(skills);
        options_.continues = continues;
    }

    // How often a career's player watches the unlock video (see SimOptions::videos).
    void setVideos(int every) { options_.videos = every; }
    // Whether the player of the next games watches the header's skill-point video whenever its
    // cool-down is over.
    void setWatching(bool watching) { watching_ = watching; }

    // The folder every game starts from (the save the host must be given for a replay).
    const std::string& startFolder() const { return startDir_; }
    // A folder of this driver's own that goes when it does (a career's save between games).
    std::string scratchFolder(const std::string& name) const { return rootDir_ + "/" + name; }

    // Where the time of the games went, in seconds: starting a game (save copy, state load,
    // scene set-up), the scene's frames, the bot's choices, and the rest (reading the scene).
    struct Timing {
        double start = 0;
        double frames = 0;
        double bot = 0;
        double total = 0;
    };
    const Timing& timing() const { return timing_; }

private:
    bool makeStartSave();
    bool launch();
    void resetState(const std::string& from, std::uint32_t seed);
    void tap(engine::Vec2 at);

    SimOptions options_;
    std::string error_;
    std::string rootDir_;
    std::string startDir_;
    std::string workDir_;
    std::unique_ptr<AppDelegate> app_;
    std::unique_ptr<host::InputTap> tap_;
    // The host frame at which the puzzle scene is made, once the splash and loading are over.
    unsigned long long firstFrame_ = 0;
    // The director's time at which the game's wall clock last started again.
    double clockBase_ = 0;
    bool watching_ = false;
    Timing timing_;
};

// The resident memory of this process in kilobytes (VmRSS), -1 when unknown.
long residentKb();

} // namespace sim
