// velquor-screens: drives the real game headless into every screen and window,
// writes one picture per screen and a contact sheet per language, and checks
// that every label can be read.
#include "Check.h"
#include "ContactSheet.h"
#include "Screens.h"
#include "Stage.h"


#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace screens;

// Filled by parse(). Languages and sizes left empty get their defaults there, while an empty
// screen list stays empty and means all of them. A jobs value of 0 lets runAll() choose.
struct Options {
    std::string out = "screens";
    std::vector<std::string> screens; // ids, or prefixes ending in '*'
    std::vector<const Language*> languages;
    std::vector<FrameSize> sizes;
    bool check = false;
    bool pictures = true;
    bool frames = true;
    bool prune = false;
    bool staleOk = false; // a worker of a pruning run: passing entries are no failure
    std::string expected;
    int jobs = 0;
    bool list = false;
    bool help = false;
    // Set for the children of runAll(): main() then goes straight to runOne(), and the expected
    // file is left unchanged.
    bool worker = false;
};

// parse() also accepts --worker and --stale-ok, which runAll() passes to its children.
const char* const kUsage =
    "usage: velquor-screens [options]\n"
    "Drives the game headless into every screen and window and writes\n"
    "OUT/<size>/<language>/<screen>.png and OUT/contact-<language>-<size>.png.\n"
    "\n"
    "  --out DIR          where the pictures go (default ./screens)\n"
    "  --screen ID[,ID]   only these screens; 'unit-*' takes every id starting 'unit-'\n"
    "  --language L[,L]   en, zh-tw, ja, ko (default: all four)\n"
    "  --size WxH[,WxH]   frame sizes (default: 540x960,1080x2340,1536x2048)\n"
    "  --check            check that every label can be read; failures are listed by\n"
    "                     screen and their frames written to OUT/failures/\n"
    "  --expected FILE    failures listed there are expected; one that no longer\n"
    "                     fails is an error, so the list only shrinks\n"
    "  --no-pictures      with --check: write only the failing frames\n"
    "  --no-frames        with --check: write no failing frames either (just the list)\n"
    "  --prune-expected   with --expected: take the entries that now pass off the file\n"
    "  --jobs N           processes side by side (default: one per language and size,\n"
    "                     at most half the cores)\n"
    "  --list             prints the screens and exits\n"
    "  --help             prints this and exits\n";

std::vector<std::string> splitList(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream in(text);
    for (std::string item; std::getline(in, item, ',');) {
        // Empty items are dropped, so "a,,b," gives just a and b.
        if (!item.empty()) {
            out.push_back(item);
        }
    }
    return out;
}

// Stops at the first bad option with error set. Repeated --screen, --language and --size add to
// their lists, whereas a repeated --out or --jobs replaces the earlier value. --help does not end
// the parsing, so a bad option after it is still an error.
bool parse(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            // Moves the loop's own index on, so the value is not read again as an option.
            into = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--list") {
            o.list = true;
        } else if (arg == "--check") {
            o.check = true;
        } else if (arg == "--no-pictures") {
            o.pictures = false;
        } else if (arg == "--no-frames") {
            o.frames = false;
        } else if (arg == "--prune-expected") {
            o.prune = true;
        } else if (arg == "--stale-ok") {
            o.staleOk = true;
        } else if (arg == "--worker") {
            o.worker = true;
        } else if (arg == "--out") {
            if (!value(o.out)) {
                return false;
            }
        } else if (arg == "--expected") {
            if (!value(o.expected)) {
                return false;
            }
        } else if (arg == "--screen") {
            if (!value(v)) {
                return false;
            }
            for (const auto& s : splitList(v)) {
                o.screens.push_back(s);
            }
        } else if (arg == "--language") {
            if (!value(v)) {
                return false;
            }
            for (const auto& s : splitList(v)) {
                const Language* language = findLanguage(s);
                if (language == nullptr) {
                    error = "unknown language " + s + " (en, zh-tw, ja, ko)";
                    return false;
                }
                o.languages.push_back(language);
            }
        } else if (arg == "--size") {
            if (!value(v)) {
                return false;
            }
            for (const auto& s : splitList(v)) {
                FrameSize size{};
                if (!parseFrameSize(s, size)) {
                    error = "bad size " + s + " (WIDTHxHEIGHT)";
                    return false;
                }
                o.sizes.push_back(size);
            }
        } else if (arg == "--jobs") {
            if (!value(v)) {
                return false;
            }
            o.jobs = std::atoi(v.c_str());
            // atoi() gives 0 for text without a leading number, so "abc" is refused together with
            // 0 and negative counts.
            if (o.jobs < 1) {
                error = "--jobs needs a number of at least 1";
                return false;
            }
        } else {
            error = "unknown option " + arg;
            return false;
        }
    }
    // Defaults are filled in after the loop, so that naming one language or size replaces the full
    // set instead of adding to it. The stored pointers refer to the static list and stay valid.
    if (o.languages.empty()) {
        for (const Language& language : languages()) {
            o.languages.push_back(&language);
        }
    }
    if (o.sizes.empty()) {
        o.sizes = frameSizes();
    }
    return true;
}

bool selected(const Options& o, const Screen& screen) {
    if (o.screens.empty()) {
        return true;
    }
    const std::string id = screen.id;
    for (const std::string& want : o.screens) {
        if (!want.empty() && want.back() == '*') {
            // Compares everything before the star: 'unit-*' checks the first five characters of
            // the id, and a lone '*' compares none and takes every screen.
            if (id.compare(0, want.size() - 1, want, 0, want.size() - 1) == 0) {
                return true;
            }
        } else if (id == want) {
            return true;
        }
    }
    return false;
}

// Takes the given lines (numbered from 1) out of the expected list.
bool pruneExpected(const std::string& path, const std::set<int>& lines) {
    // With nothing to take out, the file is not rewritten and no message is printed.
    if (lines.empty()) {
        return true;
    }
    std::ifstream in(path);
    std::ostringstream kept;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        if (lines.count(++number) == 0) {
            kept << line << "\n";
        }
    }
    // The same path is truncated next, so all that is kept must be in memory by now.
    in.close();
    std::ofstream out(path, std::ios::trunc);
    out << kept.str();
    std::printf("%zu entries that now pass taken off %s\n", lines.size(), path.c_str());
    return static_cast<bool>(out);
}

// The line numbers of the "now passes" notices in a report.
void staleLines(const std::string& report, std::set<int>& out) {
    std::istringstream in(report);
    for (std::string line; std::getline(in, line);) {
        int number = 0;
        if (std::sscanf(line.c_str(), "!! line %d:", &number) == 1) {
            out.insert(number);
        }
    }
}

std::string findingLine(const Finding& f) {
    return f.screen + "  " + f.language + "  " + f.size + "  " + f.key + "  " + f.check + "  " + f.detail;
}

// One language at one size, in this process. Returns the exit code.
int runOne(const Options& o, const Language& language, FrameSize size, std::vector<Expected>& expected) {
    const auto started = std::chrono::steady_clock::now();
    // One stage serves all the screens of this run: the window and the loaded atlases are kept,
    // while begin() resets the game for each screen.
    Stage stage(size);
    if (!stage.isOpen()) {
        std::fprintf(stderr, "velquor-screens: no headless view could be opened\n");
        return 1;
    }
    const std::string base = o.out + "/" + size.id() + "/" + language.id;
    const std::string failures = o.check ? o.out + "/failures/" + size.id() + "/" + language.id : "";
    if (o.pictures) {
        // This also creates o.out itself, where the contact sheet is saved at the end.
        std::filesystem::create_directories(base);
    }
    std::vector<Tile> tiles;
    std::map<std::string, std::vector<std::string>> byScreen; // new failures, by screen
    // The map sorts its keys by name; this list keeps the screens in the order their first new
    // failure turned up, for printing.
    std::vector<std::string> order;
    int unreached = 0;
    int checked = 0;
    for (const Screen& screen : catalogue()) {
        if (!selected(o, screen)) {
            continue;
        }
        stage.begin(language);
        std::string why;
        if (!screen.drive(stage, why)) {
            std::fprintf(stderr, "velquor-screens: %s %s %s: not reached: %s\n", screen.id, language.id,
                         size.id().c_str(), why.c_str());
            // The run goes on with the next screen, but any screen missed makes the exit code 1.
            ++unreached;
            continue;
        }
        engine::Image frame;
        if (!stage.grab(frame)) {
            std::fprintf(stderr, "velquor-screens: %s: no frame\n", screen.id);
            ++unreached;
            continue;
        }
        if (o.pictures) {
            if (!frame.savePng(base + "/" + screen.id + ".png")) {
                std::fprintf(stderr, "velquor-screens: cannot write %s/%s.png\n", base.c_str(), screen.id);
                return 1;
            }
            // Only the shrunken copy is kept for the contact sheet, so full frames do not pile up
            // in memory.
            tiles.push_back(Tile{screen.id, shrink(frame, 180)});
        }
        if (!o.check) {
            continue;
        }
        ++checked;
        // The check gets the live stage as well as the picture, so it has to run before the next
        // begin() replaces the scene.
        for (const Finding& f : checkScreen(stage, screen.id, frame)) {
            bool known = false;
            // The loop does not stop at the first match. Several entries may cover one finding,
            // for example one with '*' and one naming the language, and an entry left unmarked
            // would be reported below as passing.
            for (Expected& e : expected) {
                if (e.matches(f)) {
                    e.seen = true;
                    known = true;
                }
            }
            if (!known) {
                if (o.frames) {
                    (void)writeFailureFrame(frame, f, failures);
                }
                if (byScreen.find(f.screen) == byScreen.end()) {
                    order.push_back(f.screen);
                }
                byScreen[f.screen].push_back(findingLine(f));
            }
        }
    }
    if (o.pictures && !tiles.empty()) {
        const engine::Image sheet =
            contactSheet(std::string("Velquor  ") + language.id + "  " + size.id(), tiles, 10);
        const std::string path = o.out + "/contact-" + language.id + "-" + size.id() + ".png";
        if (!sheet.savePng(path)) {
            std::fprintf(stderr, "velquor-screens: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    int code = unreached > 0 ? 1 : 0;
    if (o.check) {
        std::size_t fresh = 0;
        for (const std::string& screen : order) {
            std::printf("== %s (%s %s)\n", screen.c_str(), language.id, size.id().c_str());
            for (const std::string& line : byScreen[screen]) {
                std::printf("   %s\n", line.c_str());
                ++fresh;
            }
        }
        std::size_t stale = 0;
        std::set<int> staleAt;
        for (const Expected& e : expected) {
            // An entry is judged only if it belongs to this run: one for ja says nothing in a ko
            // run, nor does one for a screen that was not selected. The null test has to stand
            // before the dereference in the last condition.
            const bool inRun = (e.language == "*" || e.language == language.id) &&
                               (e.size == "*" || e.size == size.id()) && findScreen(e.screen) != nullptr &&
                               selected(o, *findScreen(e.screen));
            if (inRun && !e.seen) {
                // staleLines() depends on the start of this line, up to the number.
                std::printf("!! line %d: %s %s %s %s %s now passes: take it off the expected list\n", e.line,
                            e.screen.c_str(), e.language.c_str(), e.size.c_str(), e.key.c_str(),
                            e.check.c_str());
                ++stale;
                staleAt.insert(e.line);
            }
        }
        // A worker leaves the file alone because others may be reading it; runAll() gathers their
        // notices and prunes once.
        if (o.prune && !o.worker && !pruneExpected(o.expected, staleAt)) {
            return 1;
        }
        std::printf("readability %s %s: %d screens, %zu unexpected failures, %zu expected entries passing\n",
                    language.id, size.id().c_str(), checked, fresh, stale);
        // A new failure always counts. A passing entry counts only if neither --stale-ok nor
        // --prune-expected is given, since with those it is being taken off the list.
        if (fresh > 0 || (stale > 0 && !o.staleOk && !o.prune)) {
            code = 1;
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // Goes to stderr, so in a worker it lands in the log and not in the report.
    std::fprintf(stderr, "velquor-screens: %s %s done in %.1f s\n", language.id, size.id().c_str(), seconds);
    return code;
}

// Runs each language and size as its own process, a few at a time.
int runAll(const Options& o, char** argv) {
    // The share of one worker process.
    struct Job {
        const Language* language;
        FrameSize size;
    };
    std::vector<Job> jobs;
    // Sizes are the outer loop, so all languages of the first size come first, and the reports are
    // printed in that order. Two sizes and four languages make eight jobs.
    for (const FrameSize& size : o.sizes) {
        for (const Language* language : o.languages) {
            jobs.push_back({language, size});
        }
    }
    int parallel = o.jobs;
    if (parallel == 0) {
        // hardware_concurrency() may return 0 when the count is unknown, and half of one core is
        // also 0, hence the lower bound. Sixteen cores give 8 workers.
        parallel = std::max(1u, std::thread::hardware_concurrency() / 2);
    }
    int code = 0;
    // Has to exist before the first worker starts, because each one opens its report and log in
    // it.
    std::filesystem::create_directories(o.out);
    std::vector<std::string> reports;
    std::map<pid_t, std::size_t> running;
    std::size_t next = 0;
    // Starts workers up to the limit, waits for one to end, then fills the free place, until no
    // job is queued and none is running.
    while (next < jobs.size() || !running.empty()) {
        while (next < jobs.size() && static_cast<int>(running.size()) < parallel) {
            const Job& job = jobs[next];
            // Each worker gets exactly one language and one size, as runOne() uses only the first
            // of each. argv[0] is passed on merely as the program's name.
            std::vector<std::string> args = {argv[0], "--worker", "--out", o.out, "--language", job.language->id,
                                             "--size", job.size.id()};
            for (const std::string& s : o.screens) {
                args.push_back("--screen");
                // One --screen for each pattern, stars included; parse() adds them up again.
                args.push_back(s);
            }
            if (o.check) {
                args.push_back("--check");
            }
            if (!o.pictures) {
                args.push_back("--no-pictures");
            }
            if (!o.frames) {
                args.push_back("--no-frames");
            }
            if (!o.expected.empty()) {
                args.push_back("--expected");
                args.push_back(o.expected);
            }
            // The workers only report what passes now; the file is changed here, once.
            if (o.prune) {
                args.push_back("--stale-ok");
            }
            const std::string name = std::string(job.language->id) + "-" + job.size.id();
            const std::string report = o.out + "/report-" + name + ".txt";
            const std::string log = o.out + "/log-" + name + ".txt";
            reports.push_back(report);
            const pid_t pid = fork();
            if (pid == 0) {
                // Each worker's findings in a file of its own, shown in order at the end.
                if (!std::freopen(report.c_str(), "w", stdout) || !std::freopen(log.c_str(), "w", stderr)) {
                    // _exit() leaves without flushing stdio buffers copied from the parent, which
                    // could otherwise be written twice. The codes 126 and 127 lie above the 0 and
                    // 1 of runOne(), so the parent can tell a failed start from a failed check.
                    _exit(126);
                }
                // execv() wants a null-terminated array of writable strings. The pointers lead
                // into args, which must stay unchanged until the call.
                std::vector<char*> raw;
                for (auto& a : args) {
                    raw.push_back(a.data());
                }
                raw.push_back(nullptr);
                // On Linux this link names the running program itself, so the worker is the same
                // binary whatever argv[0] or the current folder is.
                execv("/proc/self/exe", raw.data());
                _exit(127);
            }
            if (pid < 0) {
                std::fprintf(stderr, "velquor-screens: cannot start a worker\n");
                return 1;
            }
            // Maps the process to its index in jobs, which is how the job is found again when
            // wait() returns its id.
            running[pid] = next++;
        }
        int status = 0;
        const pid_t done = wait(&status);
        // wait() returns -1 when it cannot deliver a child, and looping on would never empty the
        // map.
        if (done < 0) {
            break;
        }
        const Job& job = jobs[running[done]];
        running.erase(done);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            code = 1;
        }
        // Exit code 1 is an ordinary result whose details are in the report. A signal or a higher
        // code, such as 2 for bad options, means the worker broke off, so its log is named.
        if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) {
            std::fprintf(stderr, "velquor-screens: %s %s failed (log in %s/log-%s-%s.txt)\n", job.language->id,
                         job.size.id().c_str(), o.out.c_str(), job.language->id, job.size.id().c_str());
            code = 1;
        }
    }
    std::set<int> stale;
    // Printed in the order of the queue, not of finishing, so the output does not depend on
    // timing. An entry reported by several workers enters the set once.
    for (const std::string& report : reports) {
        std::ifstream in(report);
        std::ostringstream text;
        text << in.rdbuf();
        std::fputs(text.str().c_str(), stdout);
        staleLines(text.str(), stale);
    }
    // All workers have been waited for in the normal course, so the line numbers they reported
    // still fit the file being rewritten.
    if (o.prune && !o.expected.empty() && !pruneExpected(o.expected, stale)) {
        code = 1;
    }
    return code;
}

} // namespace

// Returns 0 when all went well, 1 when a run failed and 2 when the options, the screen selection
// or the expected list could not be used.
int main(int argc, char** argv) {
    Options o;
    std::string error;
    if (!parse(argc, argv, o, error)) {
        std::fprintf(stderr, "velquor-screens: %s (see --help)\n", error.c_str());
        return 2;
    }
    if (o.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (o.list) {
        for (const Screen& screen : catalogue()) {
            std::printf("%-22s %-9s %s\n", screen.id, screen.group, screen.what);
        }
        return 0;
    }
    // Counted up front so that a mistyped id ends with an error instead of a run over no screens
    // that looks like a pass.
    std::size_t matched = 0;
    for (const Screen& screen : catalogue()) {
        matched += selected(o, screen) ? 1 : 0;
    }
    if (matched == 0) {
        std::fprintf(stderr, "velquor-screens: no screen matches (see --list)\n");
        return 2;
    }
    std::vector<Expected> expected;
    // Read here even when workers will read it again, so a bad file is reported once, before any
    // process is started.
    if (!o.expected.empty() && !readExpected(o.expected, expected, error)) {
        std::fprintf(stderr, "velquor-screens: %s\n", error.c_str());
        return 2;
    }
    // A single language and size runs in this process and prints directly, without report or log
    // files. Workers must take this branch too, or they would start workers of their own.
    if (o.worker || (o.languages.size() == 1 && o.sizes.size() == 1)) {
        return runOne(o, *o.languages.front(), o.sizes.front(), expected);
    }
    return runAll(o, argv);
}
