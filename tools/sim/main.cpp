// velquor-sim: bots play whole games through the real puzzle scene and report on them.
#include "Career.h"
#include "CareerReport.h"
#include "Driver.h"
#include "GameRecord.h"
#include "InputScript.h"
#include "Report.h"
#include "SimOptions.h"
#include "Sweep.h"
#include "SweepReport.h"
#include "Tunables.h"
#include "rules/Tuning.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <limits>
#include <malloc.h>
#include <memory>
#include <sstream>
#include <string>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using sim::GameRecord;

// Messages go to stderr because stdout carries the run's results: JSON or CSV game lines, or the
// rows of a sweep.
void logLine(const std::string& text) {
    std::fprintf(stderr, "velquor-sim: %s\n", text.c_str());
}

// The seed depends only on the game's index, so a game is the same whichever job takes it. The
// 32-bit sum wraps: seed 4294967295 with index 1 gives 0.
std::uint32_t seedOf(const sim::SimOptions& options, long long index) {
    return options.seed + static_cast<std::uint32_t>(index);
}

// Plays games [begin, end) in this process; each line goes to `sink` as soon as it is known.
bool playRange(sim::Driver& driver, const sim::SimOptions& options, long long begin, long long end,
               std::vector<GameRecord>& out, const std::function<void(const GameRecord&)>& sink) {
    if (!driver.ok()) {
        logLine(driver.error());
        return false;
    }
    const auto& t = driver.timing();
    // A copy taken before the first game. Subtracting it below leaves the time of this call alone,
    // which matters when a sweep hands the same driver in once per grid point.
    const sim::Driver::Timing before = t;
    const long soakBase = -1;
    long after100 = soakBase;
    out.reserve(out.size() + static_cast<std::size_t>(end - begin));
    for (long long i = begin; i < end; ++i) {
        out.push_back(driver.play(i, seedOf(options, i)));
        // The sink gets the record before a soak clears its kills, so the printed line is complete
        // even though the kept record is not.
        sink(out.back());
        if (options.soak > 0) {
            // The soak keeps only what the summary reads, so its own bookkeeping stays flat too.
            out.back().kills.clear();
        }
        const long long played = i - begin + 1;
        // Game 100 sets the baseline, so its own line reports +0 kB. With 50000 kB at game 100 and
        // 50300 kB at game 200, the second line reports +300 kB.
        if (options.soak > 0 && played % 100 == 0) {
            const long rss = sim::residentKb();
            if (played == 100) {
                after100 = rss;
            }
            std::fprintf(stderr,
                         "velquor-sim: soak %lld games, resident %ld kB, %+ld kB since game 100 (heap in use "
                         "%zu kB)\n",
                         played, rss, after100 < 0 ? 0 : rss - after100, mallinfo2().uordblks / 1024);
        }
    }
    const double total = t.total - before.total;
    // Skips the shares when no time was added, as with an empty range, which would divide by zero.
    // The last share is what the other three leave: with a total of 10 s, 6 s of frames, 2 s of
    // bot and 1 s of start, reading the scene gets 10 %.
    if (total > 0) {
        std::fprintf(
            stderr,
            "velquor-sim: time in this process: scene frames %.0f %%, bot %.0f %%, game start %.0f %%, "
            "reading the scene %.0f %%\n",
            100 * (t.frames - before.frames) / total, 100 * (t.bot - before.bot) / total,
            100 * (t.start - before.start) / total,
            100 * (total - (t.frames - before.frames) - (t.bot - before.bot) - (t.start - before.start)) /
                total);
    }
    return true;
}

// The next unit of work from the queue the jobs share: a counter in a file, under a lock.
long long takeNext(int fd) {
    // The read and the write of the counter must sit under one lock, or two jobs could both read 7
    // and play the same unit. The lock belongs to the open file description, so it keeps jobs
    // apart because each one opens the file itself; a descriptor inherited through fork would
    // share the lock.
    flock(fd, LOCK_EX);
    long long next = 0;
    if (pread(fd, &next, sizeof next, 0) != static_cast<ssize_t>(sizeof next)) {
        next = 0;
    }
    const long long after = next + 1;
    const bool written = pwrite(fd, &after, sizeof after, 0) == static_cast<ssize_t>(sizeof after);
    flock(fd, LOCK_UN);
    // If the counter could not be moved on, the number just read may be handed out again, so the
    // caller gets a value past any queue total and its loop ends without playing it.
    return written ? next : std::numeric_limits<long long>::max();
}

// Plays one unit of work: a game, or a whole career.
bool playUnit(sim::Driver& driver, const sim::SimOptions& options, long long unit,
              const std::function<void(const GameRecord&)>& sink) {
    // In career mode the unit is a career's number and can send many records through the sink;
    // otherwise it is a game's index and sends exactly one. Only the career branch can return
    // false.
    if (options.careerMode()) {
        std::string error;
        if (!sim::playCareer(driver, options, unit, sink, error)) {
            logLine(error);
            return false;
        }
        return true;
    }
    sink(driver.play(unit, seedOf(options, unit)));
    return true;
}

// A job: takes games (or careers) from the shared queue until none is left.
int runQueueJob(const sim::SimOptions& options) {
    std::ofstream out(options.queueOut, std::ios::trunc);
    // Opened without O_CREAT: the starting process writes the counter before it forks, so a
    // missing queue file is an error here and not an empty queue.
    const int fd = open(options.queueFile.c_str(), O_RDWR);
    if (fd < 0 || !out) {
        logLine("cannot open the jobs' queue " + options.queueFile);
        return 1;
    }
    sim::Driver driver(options);
    if (!driver.ok()) {
        logLine(driver.error());
        close(fd);
        return 1;
    }
    bool ok = true;
    // With 3 units the jobs together draw 0, 1 and 2; every later draw is 3 or more and ends the
    // loop of the job that made it. The counter therefore runs past the total, which does no harm.
    for (long long unit = takeNext(fd); ok && unit < options.queueTotal; unit = takeNext(fd)) {
        // Each line is flushed at once, so games finished before a job dies are still in its file
        // for the merge.
        ok = playUnit(driver, options, unit, [&](const GameRecord& r) {
            out << sim::toJson(r) << "\n" << std::flush;
        });
    }
    close(fd);
    // The stream is tested again after the last game: a failed write, such as on a full disk,
    // leaves it in a failed state and the job must not report success.
    return ok && out ? 0 : 1;
}

// Runs the games in `jobs` processes of this program, which take them from one queue as each
// is free, and merges their lines in seed order.
bool playInProcesses(const sim::SimOptions& options, const std::vector<std::string>& args,
                     std::vector<GameRecord>& out) {
    // mkdtemp replaces the X characters in place, so this has to be a writable array. The unique
    // name keeps runs that go on at the same time out of each other's queues.
    char pattern[] = "/tmp/velquor-sim-jobs-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        logLine("cannot make a folder for the jobs' output");
        return false;
    }
    const fs::path dir = pattern;
    const long long units = options.units();
    // No more jobs than units: 8 jobs asked for 3 games start only 3 processes.
    const int jobs = static_cast<int>(std::min<long long>(options.jobs, units));
    const fs::path queue = dir / "queue";
    {
        // The counter is a raw long long, the form takeNext reads and writes. The inner block
        // closes the stream before the first fork, so the bytes are in the file before any job can
        // ask for a unit.
        const long long zero = 0;
        std::ofstream counter(queue, std::ios::binary);
        counter.write(reinterpret_cast<const char*>(&zero), sizeof zero);
    }
    std::vector<pid_t> children;
    std::vector<fs::path> files;
    for (int k = 0; k < jobs; ++k) {
        files.push_back(dir / ("job-" + std::to_string(k) + ".jsonl"));
        std::vector<std::string> argsK = args;
        // The run's own arguments come first, then --queue with its three values: the counter
        // file, the number of units and this job's output file. A set queue file sends the child's
        // main into runQueueJob.
        for (const std::string& extra : {std::string("--jobs"), std::string("1"), std::string("--queue"),
                                         queue.string(), std::to_string(units), files.back().string()}) {
            argsK.push_back(extra);
        }
        const pid_t pid = fork();
        if (pid < 0) {
            logLine("cannot start a job");
            return false;
        }
        if (pid == 0) {
            // A job ends with the run that started it.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            std::vector<char*> argv;
            // This path names the binary now running, so the jobs are the same program whatever
            // folder or PATH it was started from.
            static const std::string self = "/proc/self/exe";
            argv.push_back(const_cast<char*>(self.c_str()));
            // argv only points into the strings of argsK, which must stay alive and unchanged
            // until execv. The list has to end with a null pointer.
            for (auto& a : argsK) {
                argv.push_back(a.data());
            }
            argv.push_back(nullptr);
            execv(self.c_str(), argv.data());
            // Reached only when execv fails. _exit skips the exit handlers and buffered output
            // copied from the parent, and the nonzero status makes the wait below count the job as
            // failed.
            _exit(127);
        }
        children.push_back(pid);
    }
    bool ok = true;
    // Waits for each child even after one has failed: the files are complete only once their
    // writers have ended, and the folder is deleted further down.
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        // A job killed by a signal has no exit status, so it is caught by the first test and
        // counts as failed too.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            ok = false;
        }
    }
    // The files are read even when a job failed, so the games that did finish still reach the
    // summary. A line that cannot be parsed is skipped, but it fails the run.
    for (const fs::path& file : files) {
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) {
            std::string error;
            auto record = sim::fromJson(line, error);
            if (!record) {
                logLine(file.string() + ": " + error);
                ok = false;
                continue;
            }
            out.push_back(*record);
        }
    }
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    // Jobs take units as they become free, so one file may hold games 0, 2 and 5 and another 1, 3
    // and 4. Sorting by index makes the output independent of that timing.
    std::sort(out.begin(), out.end(),
              [](const GameRecord& a, const GameRecord& b) { return a.index < b.index; });
    // A last check for records lost although each job reported success: 3 careers of 20 games must
    // give 60 records.
    const long long games = options.careerMode() ? units * options.career : units;
    if (ok && static_cast<long long>(out.size()) != games) {
        logLine("the jobs returned " + std::to_string(out.size()) + " of " + std::to_string(games) +
                " games");
        ok = false;
    }
    return ok;
}

// Every game of the run, in this process or in jobs; lines go to `sink` as they are known
// in this process, and in seed order once the jobs are done.
bool playAll(const sim::SimOptions& options, const std::vector<std::string>& args,
             std::unique_ptr<sim::Driver>& driver, std::vector<GameRecord>& records,
             const std::function<void(const GameRecord&)>& sink) {
    // Records from a partly failed run still go to the sink; the caller learns of the failure from
    // the result.
    if (options.jobs > 1) {
        const bool ok = playInProcesses(options, args, records);
        for (const auto& r : records) {
            sink(r);
        }
        return ok;
    }
    // The driver is built on first need and stays with the caller, so later sweep points and the
    // replays reuse it. With several jobs it stays null here.
    if (!driver) {
        driver = std::make_unique<sim::Driver>(options);
    }
    if (!options.careerMode()) {
        return playRange(*driver, options, 0, options.games, records, sink);
    }
    // playRange makes this check itself; the career loop does not go through it and needs its own.
    if (!driver->ok()) {
        logLine(driver->error());
        return false;
    }
    for (long long c = 0; c < options.careers; ++c) {
        if (!playUnit(*driver, options, c, [&](const GameRecord& r) {
                records.push_back(r);
                sink(r);
            })) {
            return false;
        }
    }
    return true;
}

// The arguments without the sweep, for the runs of each of its values.
std::vector<std::string> withoutSweep(const std::vector<std::string>& args) {
    std::vector<std::string> kept;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Drops the option and the value after it: "--jobs 4 --sweep S --set T" becomes "--jobs 4
        // --set T".
        if (args[i] == "--sweep") {
            ++i;
            continue;
        }
        kept.push_back(args[i]);
    }
    return kept;
}

int runSweep(sim::SimOptions options, const std::vector<std::string>& args, const rules::Tuning& base) {
    std::vector<sim::Sweep> sweeps;
    std::string error;
    for (const std::string& text : options.sweeps) {
        sim::Sweep sweep;
        if (!sim::parseSweep(text, base, sweep, error)) {
            logLine(error + " (see --help)");
            return 2;
        }
        // Both sweeps would write the same number, and the second would overwrite the first at
        // each grid point.
        if (!sweeps.empty() && sweeps.front().name == sweep.name) {
            logLine("--sweep names " + sweep.name + " twice: a grid wants two different numbers");
            return 2;
        }
        sweeps.push_back(sweep);
    }
    std::cout << sim::sweepHeader(sweeps.size()) << "\n" << std::flush;
    // Declared outside the loop so that one driver serves all the points played in this process.
    std::unique_ptr<sim::Driver> driver;
    std::vector<std::vector<sim::FigureMean>> cells;
    for (const sim::GridPoint& point : sim::gridOf(sweeps)) {
        // Each point starts from the base again, so no value of the previous point carries over.
        rules::Tuning numbers = base;
        std::vector<std::string> argsV = withoutSweep(args);
        std::string label;
        for (const auto& [name, value] : point) {
            if (!sim::setTunable(numbers, name, value, error)) {
                logLine(error);
                return 2;
            }
            // Jobs are new processes and do not see the useTuning call below, so the point's
            // values also travel as --set options. They stand behind the run's own --set options.
            argsV.push_back("--set");
            argsV.push_back(name + "=" + value);
            label += (label.empty() ? "" : ", ") + name + " = " + value;
        }
        rules::useTuning(numbers);
        const auto started = std::chrono::steady_clock::now();
        std::vector<GameRecord> records;
        // The sink does nothing: a sweep prints one row per point in place of the game lines.
        if (!playAll(options, argsV, driver, records, [](const GameRecord&) {})) {
            return 1;
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        // Cells are stored in the order of gridOf. The tables and the report receive no other key
        // to match a cell to its point, so this order must be kept.
        cells.push_back(sim::sweepFigures(records));
        std::cout << sim::sweepRow(point, records, cells.back()) << "\n" << std::flush;
        logLine(label + ": " + std::to_string(records.size()) + " games in " +
                std::to_string(static_cast<long long>(seconds)) + " s");
    }
    rules::useTuning(base);
    // The tables go to stderr so that stdout holds only the header and the rows.
    std::cerr << sim::gridTables(sweeps, cells);
    if (!options.report.empty()) {
        std::ostringstream title;
        if (options.careerMode()) {
            title << options.careers << " careers of " << options.career << " games";
        } else {
            title << options.games << " games";
        }
        title << " a point, bot " << sim::botLabel(options) << ", seeds from " << options.seed;
        if (!sim::drawSweepReport(sweeps, cells, title.str(), options.report, error)) {
            logLine(error);
            return 1;
        }
    }
    return 0;
}

bool writeFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

// Plays a game again with its input recorded; the lines must agree, or the run was not reproducible.
bool writeReplay(sim::Driver& driver, const GameRecord& game, const fs::path& dir, const std::string& name) {
    sim::Recording recording;
    const GameRecord again = driver.play(game.index, game.seed, &recording);
    // The whole JSON line is compared, so a difference in any field it holds counts. Without this
    // check the recorded input could belong to a game that ended otherwise than the header text
    // says.
    if (sim::toJson(again) != sim::toJson(game)) {
        logLine("the " + name + " game (seed " + std::to_string(game.seed) +
                ") came out differently when played again");
        return false;
    }
    std::string text = host::formatHeader(game.seed, 600, 1300);
    text += "# velquor-sim: the " + name + " game: " + sim::toJson(game) + "\n";
    text += "# replay it from a copy of " + name + "-start/ (the save it starts from)\n";
    for (const auto& event : recording.events) {
        text += host::formatEvent(event) + "\n";
    }
    text += host::formatEnd(recording.endFrame) + "\n";
    std::error_code ec;
    const fs::path start = dir / (name + "-start");
    // A folder left by an earlier run has to go first: this copy has no overwrite option and
    // reports an error for a file that already exists. The copy then sets ec anew, so only its own
    // result is tested.
    fs::remove_all(start, ec);
    fs::copy(driver.startFolder(), start, fs::copy_options::recursive, ec);
    if (ec || !writeFile(dir / (name + ".txt"), text) ||
        !writeFile(dir / (name + "-state.json"), recording.finalState)) {
        logLine("cannot write the replays into " + dir.string());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    const auto parsed = sim::parseOptions(args, error);
    if (!parsed) {
        logLine(error + " (see --help)");
        // Exit code 2 means bad options or tuning values; 1 means the run, a report or a replay
        // failed.
        return 2;
    }
    sim::SimOptions options = *parsed;
    if (options.help) {
        std::fputs(sim::usage("velquor-sim").c_str(), stdout);
        return 0;
    }
    // The rule numbers of the whole run: the game's own, then the file's, then each --set.
    rules::Tuning numbers;
    if (!options.tuningFile.empty() && !sim::readTuningFile(options.tuningFile, numbers, error)) {
        logLine(error);
        return 2;
    }
    for (const std::string& change : options.tuningChanges) {
        if (!sim::applyTuningChange(numbers, change, error)) {
            logLine("--set " + error);
            return 2;
        }
    }
    // This stands before the branch for jobs, so a job, which gets the same tuning options,
    // applies the same numbers before it builds its driver.
    rules::useTuning(numbers);
    if (options.printTuning) {
        // Prints the numbers after all changes, in the form of a tuning file, so the output can be
        // saved and read back with the tuning file option.
        std::fputs(sim::formatTuning(numbers).c_str(), stdout);
        return 0;
    }
    if (!options.queueFile.empty()) {
        return runQueueJob(options);
    }
    if (!options.sweeps.empty()) {
        return runSweep(options, args, numbers);
    }

    // A soak watches the memory of one process over many games, so the games must not be spread
    // over jobs.
    if (options.soak > 0) {
        options.games = options.soak;
        options.jobs = 1;
    }
    const auto started = std::chrono::steady_clock::now();
    std::vector<GameRecord> records;
    if (options.csv) {
        std::cout << sim::csvHeader() << "\n";
    }
    auto print = [&](const GameRecord& r) {
        std::cout << (options.csv ? sim::toCsv(r) : sim::toJson(r)) << "\n" << std::flush;
    };
    // One application per process: the singletons cannot be launched twice.
    std::unique_ptr<sim::Driver> driver;
    const bool ok = playAll(options, args, driver, records, print);
    std::cout.flush();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // The summary is printed before the result is tested, so a failed run still reports the games
    // it did play.
    std::cerr << sim::summarise(records, seconds, options.jobs);
    if (options.careerMode() && !records.empty()) {
        std::cerr << sim::summariseCareers(records, options.career);
    }
    if (!ok) {
        return 1;
    }

    if (!options.report.empty()) {
        std::ostringstream title;
        if (options.careerMode()) {
            title << options.careers << " careers of " << options.career;
        } else {
            title << records.size();
        }
        title << " games, bot " << sim::botLabel(options) << ", skills "
              << sim::skillPlanName(options.skills) << ", continue "
              << sim::continuePolicyName(options.continues);
        if (options.videos > 0) {
            title << ", videos every " << (options.videos == 1 ? std::string("game") : std::to_string(options.videos) + " games");
        }
        title << ", seeds from " << options.seed;
        const bool drawn = options.careerMode()
                               ? sim::drawCareerReport(records, options.career, title.str(), options.report, error)
                               : sim::drawReport(records, title.str(), options.report, error);
        if (!drawn) {
            logLine(error);
            return 1;
        }
    }
    // The best and the worst among the games that came to a result; a capped game has none.
    std::vector<GameRecord> finished;
    std::copy_if(records.begin(), records.end(), std::back_inserter(finished),
                 [](const GameRecord& r) { return r.finished(); });
    if (!options.replayOut.empty() && finished.empty()) {
        logLine("no game came to a result: no replay written");
    }
    if (!options.replayOut.empty() && !finished.empty()) {
        std::error_code ec;
        fs::create_directories(options.replayOut, ec);
        // On equal scores the later game ranks lower, so max_element picks the earlier one: if
        // games 3 and 8 both have 500 points, game 3 is the best.
        auto byScore = [](const GameRecord& a, const GameRecord& b) {
            const double sa = a.scoreValue(), sb = b.scoreValue();
            return sa != sb ? sa < sb : a.index > b.index;
        };
        const GameRecord best = *std::max_element(finished.begin(), finished.end(), byScore);
        // Among equal lowest scores, the first game.
        const GameRecord worst =
            *std::min_element(finished.begin(), finished.end(), [](const GameRecord& a, const GameRecord& b) {
                const double sa = a.scoreValue(), sb = b.scoreValue();
                return sa != sb ? sa < sb : a.index < b.index;
            });
        // After a run in several jobs this process has no driver yet; after a run in one process
        // the existing one must be used again.
        if (!driver) {
            driver = std::make_unique<sim::Driver>(options);
        }
        if (!driver->ok()) {
            logLine(driver->error());
            return 1;
        }
        // With a single finished game, best and worst are the same game, and it is written under
        // both names. If the first replay fails, the second is not tried.
        if (!writeReplay(*driver, best, options.replayOut, "best") ||
            !writeReplay(*driver, worst, options.replayOut, "worst")) {
            return 1;
        }
    }
    return 0;
}
