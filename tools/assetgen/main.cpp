// velquor-assetgen: draws, packs and synthesises the whole asset pack.
//   velquor-assetgen <out-dir>                 the pack
//   velquor-assetgen --colour-check <out.png>  colour-vision comparison sheet
//   velquor-assetgen --preview <dir> <strings>  board and window mock-ups per language
#include "Art.h"
#include "ColourCheck.h"
#include "Fonts.h"
#include "Pack.h"
#include "Particles.h"
#include "Preview.h"
#include "Sound.h"
#include "shared/AssetNames.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Builds the asset pack in two stages: the drawings and sounds are collected and checked against
// the name lists, then rendered and written by a pool of threads. A mismatch in names ends the run
// before any rendering starts. Rendered atlas pictures go into slots sized beforehand, and a
// second batch of tasks packs them once the first has finished. This flag is what the stages
// share: it is atomic because pool threads set it through fail(), and main reads it after the
// checks and again for the exit code.
std::atomic<bool> g_failed{false};

// Records a failure without stopping, so one run reports every mismatch or failed write it meets.
void fail(const std::string& what) {
    std::fprintf(stderr, "assetgen: %s\n", what.c_str());
    g_failed = true;
}

// Each thread claims the next index with an atomic increment, so a task runs exactly once, in no
// promised finishing order. hardware_concurrency() may return 0, hence the floor of two threads.
// The joins keep the locals that tasks capture by reference alive until the last one is done. An
// exception must not escape a task: it would terminate the process.
void runAll(std::vector<std::function<void()>>& tasks) {
    std::atomic<size_t> next{0};
    const unsigned n = std::max(2u, std::thread::hardware_concurrency());
    std::vector<std::thread> pool;
    for (unsigned i = 0; i < n; ++i)
        pool.emplace_back([&] {
            for (size_t k; (k = next++) < tasks.size();)
                tasks[k]();
        });
    for (auto& t : pool)
        t.join();
}

// Every listed name has exactly one drawing, and nothing is drawn that is not listed.
void checkCoverage(const std::string& what, const std::vector<std::string>& listed,
                   const std::vector<PictureDef>& defs) {
    std::set<std::string> want(listed.begin(), listed.end()), have;
    for (const auto& d : defs) {
        if (!have.insert(d.name).second)
            fail(what + ": drawn twice: " + d.name);
    }
    for (const auto& n : want)
        if (!have.count(n))
            fail(what + ": nothing draws " + n);
    for (const auto& n : have)
        if (!want.count(n))
            fail(what + ": not in the name list: " + n);
}

// Units and the unit scene in main1, the board and the windows in main0, so
// both textures stay within 2048 × 2048.
bool inMain1(const std::string& name) {
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    for (const char* p : {"main_chara_", "skill_cut_chara_", "gacha_", "customize_"})
        if (name.rfind(p, 0) == 0)
            return true;
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--colour-check") {
        // A bare file name such as "out.png" has an empty parent path, which cannot be created;
        // "." stands in for it.
        fs::create_directories(fs::path(argv[2]).parent_path().empty() ? "."
                                                                       : fs::path(argv[2]).parent_path());
        return writeColourCheck(argv[2]) ? 0 : 1;
    }
    if (argc == 4 && std::string(argv[1]) == "--preview") {
        fs::create_directories(argv[2]);
        return writePreviews(argv[2], argv[3]) ? 0 : 1;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: velquor-assetgen <out-dir> | --colour-check <out.png>\n");
        return 2;
    }
    const auto started = std::chrono::steady_clock::now();
    const std::string out = argv[1];
    const std::string tmp = out + "/.assetgen-tmp";
    for (const char* d : {"images", "plist", "fonts", "help", "se", "voice", "bgm", ".assetgen-tmp"})
        fs::create_directories(out + "/" + d);

    std::vector<PictureDef> mainDefs, tutorialDefs, fileDefs;
    addPanelSprites(mainDefs);
    addUnitSprites(mainDefs);
    addUiSprites(mainDefs);
    addTutorialSprites(tutorialDefs);
    addPictureFiles(fileDefs);
    std::map<std::string, std::vector<PictureDef>> localDefs;
    for (const auto& l : assets::locales())
        addLocalisedSprites(localDefs[l], l);

    checkCoverage("main atlases", assets::mainFrames(), mainDefs);
    checkCoverage("tutorial atlas", assets::tutorialFrames(), tutorialDefs);
    for (const auto& [l, defs] : localDefs)
        checkCoverage("atlas " + l, assets::localisedFrames(), defs);
    checkCoverage("picture files", assets::pictureFiles(), fileDefs);
    std::vector<SoundJob> sounds = soundJobs();
    {
        // checkCoverage reads only the name of a definition, so sounds borrow PictureDef with the
        // rest left blank.
        std::vector<PictureDef> names;
        for (const auto& s : sounds)
            names.push_back({s.name, 0, 0, {}});
        std::vector<std::string> listed = assets::soundFiles();
        listed.insert(listed.end(), assets::musicFiles().begin(), assets::musicFiles().end());
        checkCoverage("sounds", listed, names);
    }
    if (g_failed)
        return 1;

    // Atlas contents, rendered in parallel into fixed slots.
    struct AtlasJob {
        std::string base;
        // These point into the definition vectors, which must not grow or move until packing is
        // done.
        std::vector<const PictureDef*> defs;
        std::vector<RenderedPicture> pics;
    };
    // Order matters: 0 and 1 are the main atlases, 2 is the tutorial, and the languages follow.
    // The code below uses these indices directly.
    std::vector<AtlasJob> atlases;
    atlases.push_back({assets::atlas::kMain0, {}, {}});
    atlases.push_back({assets::atlas::kMain1, {}, {}});
    for (const auto& d : mainDefs)
        atlases[inMain1(d.name) ? 1 : 0].defs.push_back(&d);
    atlases.push_back({assets::atlas::kTutorial, {}, {}});
    for (const auto& d : tutorialDefs)
        atlases[2].defs.push_back(&d);
    for (const auto& l : assets::locales()) {
        atlases.push_back({assets::atlas::localised(l), {}, {}});
        for (const auto& d : localDefs[l])
            atlases.back().defs.push_back(&d);
    }
    // Sized before any task starts, so each task fills its own element without a lock.
    std::vector<std::vector<std::optional<paint::Image>>> slots(atlases.size());
    for (size_t a = 0; a < atlases.size(); ++a)
        slots[a].resize(atlases[a].defs.size());

    std::vector<std::function<void()>> tasks;
    // The music loops are the slowest: start them first.
    std::stable_sort(sounds.begin(), sounds.end(), [](const SoundJob& a, const SoundJob& b) {
        return (a.name.rfind("bgm/", 0) == 0) > (b.name.rfind("bgm/", 0) == 0);
    });
    for (const auto& s : sounds)
        tasks.push_back([&, s] {
            if (!s.make(out, tmp))
                fail("sound " + s.name);
        });
    // a and i are copied because the loop variables are gone by the time the task runs.
    for (size_t a = 0; a < atlases.size(); ++a)
        for (size_t i = 0; i < atlases[a].defs.size(); ++i)
            tasks.push_back([&, a, i] { slots[a][i].emplace(render(*atlases[a].defs[i])); });
    for (const auto& d : fileDefs)
        tasks.push_back([&] {
            paint::Image img = render(d);
            // The length test comes first because size() - 4 would wrap on a shorter name and make
            // substr throw. "a.jpg" is written as JPEG, "a.png" as PNG.
            const bool jpg = d.name.size() > 4 && d.name.substr(d.name.size() - 4) == ".jpg";
            if (!(jpg ? img.writeJpg(out + "/" + d.name, 88) : img.writePng(out + "/" + d.name)))
                fail("write " + d.name);
        });
    tasks.push_back([&] {
        for (const FontStyle* f : {&kPanelNumberFont, &kLevelFont})
            if (!writeBitmapFont(out, *f))
                fail("font " + f->name);
    });
    tasks.push_back([&] {
        if (!writeParticles(out))
            fail("particles");
    });
    runAll(tasks);

    // Packing needs a batch of its own: it dereferences every slot, so all rendering must have
    // ended.
    std::vector<std::function<void()>> packs;
    for (size_t a = 0; a < atlases.size(); ++a)
        packs.push_back([&, a] {
            // Pictures are added in definition order, whichever thread finished first. The images
            // are moved out, so the slots must not be read afterwards.
            for (size_t i = 0; i < slots[a].size(); ++i)
                atlases[a].pics.push_back({atlases[a].defs[i]->name, std::move(*slots[a][i])});
            if (!writeAtlas(out, atlases[a].base, atlases[a].pics))
                fail("atlas " + atlases[a].base);
        });
    runAll(packs);
    fs::remove_all(tmp);

    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("assetgen: pack written to %s in %.1f s\n", out.c_str(), secs);
    // A failed task does not stop the others, so its failure reaches the caller only through this
    // exit code.
    return g_failed ? 1 : 0;
}
