// velquor-sim: bots play whole games through the real puzzle scene and report on them.
#include "Driver.h"
#include "GameRecord.h"
#include "InputScript.h"
#include "Report.h"
#include "SimOptions.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <iostream>
#include <sstream>
#include <string>
#include <csignal>
#include <malloc.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using sim::GameRecord;

void logLine(const std::string& text) {
    std::fprintf(stderr, "velquor-sim: %s\n", text.c_str());
}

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
    const sim::Driver::Timing before = t;
    const long soakBase = -1;
    long after100 = soakBase;
    out.reserve(out.size() + static_cast<std::size_t>(end - begin));
    for (long long i = begin; i < end; ++i) {
        out.push_back(driver.play(i, seedOf(options, i)));
        sink(out.back());
        if (options.soak > 0) {
            // The soak keeps only what the summary reads, so its own bookkeeping stays flat too.
            out.back().kills.clear();
        }
        const long long played = i - begin + 1;
        if (options.soak > 0 && played % 100 == 0) {
            const long rss = sim::residentKb();
            if (played == 100) {
                after100 = rss;
            }
            std::fprintf(stderr,
                         "velquor-sim: soak %lld games, resident %ld kB, %+ld kB since game 100 (heap in use %zu kB)\n",
                         played, rss, after100 < 0 ? 0 : rss - after100, mallinfo2().uordblks / 1024);
        }
    }
    const double total = t.total - before.total;
    if (total > 0) {
        std::fprintf(stderr,
                     "velquor-sim: time in this process: scene frames %.0f %%, bot %.0f %%, game start %.0f %%, "
                     "reading the scene %.0f %%\n",
                     100 * (t.frames - before.frames) / total, 100 * (t.bot - before.bot) / total,
                     100 * (t.start - before.start) / total,
                     100 * (total - (t.frames - before.frames) - (t.bot - before.bot) - (t.start - before.start)) /
                         total);
    }
    return true;
}

// Runs the games in `jobs` processes of this program and merges their lines in seed order.
bool playInProcesses(const sim::SimOptions& options, const std::vector<std::string>& args,
                     std::vector<GameRecord>& out) {
    char pattern[] = "/tmp/velquor-sim-jobs-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        logLine("cannot make a folder for the jobs' output");
        return false;
    }
    const fs::path dir = pattern;
    const long long games = options.games;
    const int jobs = static_cast<int>(std::min<long long>(options.jobs, games));
    std::vector<pid_t> children;
    std::vector<fs::path> files;
    for (int k = 0; k < jobs; ++k) {
        const long long begin = games * k / jobs;
        const long long end = games * (k + 1) / jobs;
        files.push_back(dir / ("shard-" + std::to_string(k) + ".jsonl"));
        std::vector<std::string> argsK = args;
        for (const std::string& extra : {std::string("--jobs"), std::string("1"), std::string("--shard"),
                                         std::to_string(begin), std::to_string(end), files.back().string()}) {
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
            static const std::string self = "/proc/self/exe";
            argv.push_back(const_cast<char*>(self.c_str()));
            for (auto& a : argsK) {
                argv.push_back(a.data());
            }
            argv.push_back(nullptr);
            execv(self.c_str(), argv.data());
            _exit(127);
        }
        children.push_back(pid);
    }
    bool ok = true;
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            ok = false;
        }
    }
    for (const fs::path& file : files) {
        std::ifstream in(file);
        // The forecast's counts are not part of a game's line: they come beside it, one line a game.
        std::ifstream counts(file.string() + ".forecast");
        for (std::string line; std::getline(in, line);) {
            std::string error;
            auto record = sim::fromJson(line, error);
            if (!record) {
                logLine(file.string() + ": " + error);
                ok = false;
                continue;
            }
            counts >> record->forecastChecks >> record->forecastMisses;
            out.push_back(*record);
        }
    }
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    std::sort(out.begin(), out.end(), [](const GameRecord& a, const GameRecord& b) { return a.index < b.index; });
    if (ok && static_cast<long long>(out.size()) != games) {
        logLine("the jobs returned " + std::to_string(out.size()) + " of " + std::to_string(games) + " games");
        ok = false;
    }
    return ok;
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
    if (sim::toJson(again) != sim::toJson(game)) {
        logLine("the " + name + " game (seed " + std::to_string(game.seed) + ") came out differently when played again");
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
    fs::remove_all(start, ec);
    fs::copy(driver.startFolder(), start, fs::copy_options::recursive, ec);
    if (ec || !writeFile(dir / (name + ".txt"), text) || !writeFile(dir / (name + "-state.json"), recording.finalState)) {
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
        return 2;
    }
    sim::SimOptions options = *parsed;
    if (options.help) {
        std::fputs(sim::usage("velquor-sim").c_str(), stdout);
        return 0;
    }

    if (options.shardBegin >= 0) {
        std::ofstream out(options.shardOut, std::ios::trunc);
        std::ofstream counts(options.shardOut + ".forecast", std::ios::trunc);
        std::vector<GameRecord> records;
        sim::Driver driver(options);
        const bool ok = playRange(driver, options, options.shardBegin, options.shardEnd, records,
                                  [&](const GameRecord& r) {
                                      out << sim::toJson(r) << "\n" << std::flush;
                                      counts << r.forecastChecks << " " << r.forecastMisses << "\n";
                                  });
        return ok && out && counts ? 0 : 1;
    }

    if (options.soak > 0) {
        options.games = options.soak;
        options.jobs = 1;
    }
    const auto started = std::chrono::steady_clock::now();
    std::vector<GameRecord> records;
    bool ok = false;
    // One application per process: the singletons cannot be launched twice.
    std::unique_ptr<sim::Driver> driver;
    if (options.jobs > 1) {
        ok = playInProcesses(options, args, records);
        for (const auto& r : records) {
            std::cout << sim::toJson(r) << "\n";
        }
    } else {
        driver = std::make_unique<sim::Driver>(options);
        ok = playRange(*driver, options, 0, options.games, records,
                       [](const GameRecord& r) { std::cout << sim::toJson(r) << "\n" << std::flush; });
    }
    std::cout.flush();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cerr << sim::summarise(records, seconds, options.jobs);
    if (!ok) {
        return 1;
    }

    if (!options.report.empty()) {
        std::ostringstream title;
        title << records.size() << " games, bot " << sim::botName(options.bot) << ", skills "
              << sim::skillPolicyName(options.skills) << ", continue " << sim::continuePolicyName(options.continues)
              << ", seeds from " << options.seed;
        if (!sim::drawReport(records, title.str(), options.report, error)) {
            logLine(error);
            return 1;
        }
    }
    if (!options.replayOut.empty() && !records.empty()) {
        std::error_code ec;
        fs::create_directories(options.replayOut, ec);
        auto byScore = [](const GameRecord& a, const GameRecord& b) {
            const double sa = a.scoreValue(), sb = b.scoreValue();
            return sa != sb ? sa < sb : a.index > b.index;
        };
        const GameRecord best = *std::max_element(records.begin(), records.end(), byScore);
        // Among equal lowest scores, the first game.
        const GameRecord worst = *std::min_element(records.begin(), records.end(), [](const GameRecord& a, const GameRecord& b) {
            const double sa = a.scoreValue(), sb = b.scoreValue();
            return sa != sb ? sa < sb : a.index < b.index;
        });
        if (!driver) {
            driver = std::make_unique<sim::Driver>(options);
        }
        if (!driver->ok()) {
            logLine(driver->error());
            return 1;
        }
        if (!writeReplay(*driver, best, options.replayOut, "best") ||
            !writeReplay(*driver, worst, options.replayOut, "worst")) {
            return 1;
        }
    }
    return 0;
}
