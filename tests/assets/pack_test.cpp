/*
 * Checks the asset pack as files on disk, without the engine's caches. The names come from the
 * shared name lists, resolve() turns each into a path, and the file is then decoded with
 * SDL_image, SDL_mixer or the engine's own plist and font parsers. Loading failures come back from
 * the helpers as empty values, which the tests turn into failures that name the file. The last two
 * tests walk packDir() directly, so hand-made replacements play no part in them.
 */
#include "shared/AssetNames.h"

#include "BuildConfig.h"
#include "engine/io/Plist.h"
#include "engine/media/detail/FntParser.h"
#include "support/TestFolders.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

fs::path packDir() {
    return testsupport::assetPack();
}

// Hand-made files in the repository win over generated ones, as in the game.
fs::path resolve(const std::string& name) {
    const fs::path own = fs::path(build_config::kSourceDir) / "assets" / name;
    if (fs::is_regular_file(own))
        return own;
    // This path is not checked for existence; a file absent from both places shows up later as
    // empty content or a {0, 0} size.
    return packDir() / name;
}

// Reads in binary mode so the bytes compare exactly. A file that cannot be opened gives an empty
// string, not an error.
std::string slurp(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

struct Size {
    int w = 0, h = 0;
};

// Decodes the picture fully; {0, 0} when it does not load.
Size pictureSize(const fs::path& p) {
    SDL_Surface* s = IMG_Load(p.string().c_str());
    if (!s)
        return {};
    Size size{s->w, s->h};
    SDL_FreeSurface(s);
    return size;
}

struct Rect {
    int x, y, w, h;
};

// "{{x,y},{w,h}}" or "{w,h}" from a frame list.
bool parseNumbers(const std::string& text, std::vector<int>& out) {
    // Gathers runs of digits and minus signs, and lets the other characters end a run:
    // "{{2,4},{30,16}}" gives 2, 4, 30, 16. The caller checks how many numbers came out; false
    // means there were none.
    out.clear();
    std::string digits;
    // The added comma closes a number that ends the text; without it "12" would never be pushed.
    for (char c : text + ",") {
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '-')
            digits += c;
        else if (!digits.empty()) {
            out.push_back(std::stoi(digits));
            digits.clear();
        }
    }
    return !out.empty();
}

// The rectangles are the areas covered in the texture, so a rotated frame is stored with its width
// and height already swapped.
struct Atlas {
    Size texture;
    std::map<std::string, Rect> frames;
};

// Parses the frame list with the engine's reader and checks it on the way.
Atlas loadAtlas(const std::string& base) {
    // Failures are reported with EXPECT because gtest's ASSERT macros need a void function. The
    // early returns hand back an atlas without frames, so the caller's name checks fail as well.
    Atlas atlas;
    const fs::path plist = resolve(assets::atlas::plist(base));
    auto root = engine::Plist::parse(slurp(plist));
    EXPECT_TRUE(root && root->isDict()) << plist;
    if (!root || !root->isDict())
        return atlas;
    const engine::PlistValue* meta = root->find("metadata");
    const engine::PlistValue* frames = root->find("frames");
    EXPECT_TRUE(meta && frames) << plist;
    if (!meta || !frames)
        return atlas;
    // An absent key becomes -1, which fails the comparison instead of dereferencing null.
    EXPECT_EQ(meta->find("format") ? meta->find("format")->asInt() : -1, 2) << plist;
    const std::string tex = meta->find("textureFileName") ? meta->find("textureFileName")->asString() : "";
    EXPECT_EQ(fs::path(assets::atlas::texture(base)).filename().string(), tex) << plist;
    atlas.texture = pictureSize(resolve(assets::atlas::texture(base)));
    EXPECT_GT(atlas.texture.w, 0) << base << ".png does not load";
    std::vector<int> n;
    for (const auto& [name, f] : frames->asDict()) {
        const engine::PlistValue* rect = f.find("frame");
        const engine::PlistValue* source = f.find("sourceSize");
        // The order matters: rect is tested for null before parseNumbers reads it, and that call
        // fills n, which the lines below use. It clears n first, so nothing carries over from the
        // previous frame.
        const bool complete = rect && source && f.find("offset") && f.find("rotated") &&
                              f.find("sourceColorRect") && parseNumbers(rect->asString(), n) && n.size() == 4;
        EXPECT_TRUE(complete) << base << ": " << name;
        if (!complete)
            continue;
        // The list gives the size of the upright picture, while a rotated frame lies on its side
        // in the texture. {{2,4},{30,16}} with rotated set therefore covers 16 across and 30 down
        // from (2,4).
        Rect r{n[0], n[1], n[2], n[3]};
        if (f.find("rotated")->asBool())
            std::swap(r.w, r.h);
        EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.w > 0 && r.h > 0 && r.x + r.w <= atlas.texture.w &&
                    r.y + r.h <= atlas.texture.h)
            << base << ": " << name << " lies outside its " << atlas.texture.w << "x" << atlas.texture.h
            << " texture";
        atlas.frames[name] = r;
    }
    // Overlapping frames would show pieces of their neighbours.
    for (auto a = atlas.frames.begin(); a != atlas.frames.end(); ++a)
        for (auto b = std::next(a); b != atlas.frames.end(); ++b) {
            const Rect& p = a->second;
            const Rect& q = b->second;
            // The comparisons are strict, so frames that only touch are fine: with p at x 0 and
            // width 10, and q starting at x 10, q.x < p.x + p.w is false. Starting b after a
            // visits each pair once and keeps a frame from being compared with itself.
            EXPECT_FALSE(p.x < q.x + q.w && q.x < p.x + p.w && p.y < q.y + q.h && q.y < p.y + p.h)
                << base << ": " << a->first << " overlaps " << b->first;
        }
    return atlas;
}

class PackTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); }
};

TEST_F(PackTest, AtlasesParseAndHoldEveryListedFrame) {
    std::map<std::string, Atlas> atlases;
    for (const auto& base : assets::atlasBases())
        atlases[base] = loadAtlas(base);

    // Indexing creates an empty atlas for a base that was not loaded, so its names count 0 and
    // fail. References into a std::map stay valid when later lookups insert.
    const auto& main0 = atlases[assets::atlas::kMain0].frames;
    const auto& main1 = atlases[assets::atlas::kMain1].frames;
    // The sum catches both mistakes: 0 when neither atlas has the frame, 2 when both do.
    for (const auto& name : assets::mainFrames())
        EXPECT_EQ(main0.count(name) + main1.count(name), 1u) << name << " must be in exactly one main atlas";
    for (const auto& name : assets::tutorialFrames())
        EXPECT_EQ(atlases[assets::atlas::kTutorial].frames.count(name), 1u) << name;
    for (const auto& locale : assets::locales()) {
        const auto& frames = atlases[assets::atlas::localised(locale)].frames;
        // Together with the name checks below, equal counts mean that the atlas holds no unlisted
        // frame.
        EXPECT_EQ(frames.size(), assets::localisedFrames().size()) << locale;
        for (const auto& name : assets::localisedFrames())
            EXPECT_EQ(frames.count(name), 1u) << name << " missing from the " << locale << " atlas";
    }
}

TEST_F(PackTest, NameListCoversEveryFamilyTheScenesFormat) {
    // The scenes build these names from numbers; each member must be listed.
    std::set<std::string> frames(assets::mainFrames().begin(), assets::mainFrames().end());
    auto listed = [&](const std::string& n) { return frames.count(n) == 1; };
    // Level 40 lies beyond all three clamps: the weapon index stops at 17 from level 18, the skill
    // index at 5 from level 6 and the enemy index at 28 from level 29.
    for (int lv = 1; lv <= 40; ++lv) {
        EXPECT_TRUE(listed(assets::frame::panelWeapon(std::min(lv - 1, 17)))) << lv;
        EXPECT_TRUE(listed(assets::frame::panelSkill(std::min(lv - 1, 5)))) << lv;
        EXPECT_TRUE(listed(assets::frame::panelEnemy(std::min(lv - 1, 28)))) << lv;
    }
    // Spelled out by hand, so a change in how the helpers format numbers, such as losing the
    // leading zero in "05", cannot go unnoticed.
    EXPECT_TRUE(listed("panel_weapon_17.png") && listed("panel_enemy_28.png") &&
                listed("panel_skill_05.png"));
    EXPECT_TRUE(listed("panel_effect_u_09.png") && listed("panel_effect_s_08.png") &&
                listed("panel_effect_a_07.png"));
    for (int u = 0; u < assets::kUnitCount; ++u) {
        for (int t = 0; t < assets::kUnitImageTypes; ++t) {
            EXPECT_TRUE(listed(assets::frame::mainChara(u, t)));
            EXPECT_TRUE(listed(assets::frame::skillCutChara(u, t)));
        }
        EXPECT_TRUE(listed(assets::frame::mainCharaSilhouette(u)));
        EXPECT_TRUE(listed(assets::frame::gachaChara(u)));
    }
    // Mission types index this suffix list: "w", "e", "s", "s", "s", "m", "h".
    for (const char* s : {"w", "e", "s", "m", "h"}) {
        EXPECT_TRUE(listed(assets::frame::missionIcon(s))) << s;
        EXPECT_TRUE(listed(assets::frame::missionDoneIcon(s))) << s;
    }
    // The numbers have gaps: 5, 7 and 9 are not asked for.
    for (int i : {0, 1, 2, 3, 4, 6, 8, 10})
        EXPECT_TRUE(listed(assets::frame::setting(i))) << i;
    // These two check only how the name is put together; no file is opened.
    EXPECT_EQ(assets::frame::tutorialHelp(10), "tutorial_help_10.png");
    EXPECT_EQ(assets::file::helpUnit4("zh-tw"), "help/help_unit_4_zh-tw.png");
}

TEST_F(PackTest, EveryPictureFileLoads) {
    for (const auto& name : assets::pictureFiles()) {
        const Size s = pictureSize(resolve(name));
        EXPECT_GT(s.w * s.h, 0) << name;
    }
    // The window background is tiled, so it must be a picture a GPU can repeat.
    const Size tile = pictureSize(resolve(assets::file::kWindowBg2));
    // v & (v - 1) clears the lowest set bit and leaves 0 only for a power of two: 256 & 255 is 0,
    // but 96 & 95 is 64. Zero would pass that test too, hence the check on the width; a failed
    // load sets both sides to 0.
    EXPECT_TRUE(tile.w > 0 && (tile.w & (tile.w - 1)) == 0 && (tile.h & (tile.h - 1)) == 0)
        << tile.w << "x" << tile.h;
}

TEST_F(PackTest, BitmapFontsParseWithTheGlyphsNumbersNeed) {
    for (const auto& name : assets::fontFiles()) {
        std::string error;
        auto fnt = engine::media_detail::parseFnt(slurp(resolve(name)), &error);
        ASSERT_TRUE(fnt) << name << ": " << error;
        ASSERT_EQ(fnt->pages.size(), 1u) << name;
        // The font names its page relative to its own folder, so the page is joined to that folder
        // before it is resolved.
        const fs::path page = resolve((fs::path(name).parent_path() / fnt->pages[0]).string());
        const Size s = pictureSize(page);
        // The glyph bounds below are measured against scaleW and scaleH, which means something
        // only if the real picture has that size.
        EXPECT_EQ(s.w, fnt->scaleW) << page;
        EXPECT_EQ(s.h, fnt->scaleH) << page;
        // Digits, separators, signs and the suffix letters of the short number form.
        for (char c : std::string("0123456789,.+-%/:x ABCDEFGHIJKLMNOPQRSTUVWXYZ")) {
            auto g = fnt->glyphs.find(static_cast<unsigned char>(c));
            ASSERT_NE(g, fnt->glyphs.end()) << name << " lacks '" << c << "'";
            // This holds for the space as well: it may draw nothing, but it must still move the
            // next character along.
            EXPECT_GT(g->second.xadvance, 0) << name << " '" << c << "'";
            EXPECT_LE(g->second.x + g->second.width, fnt->scaleW) << name << " '" << c << "'";
            EXPECT_LE(g->second.y + g->second.height, fnt->scaleH) << name << " '" << c << "'";
        }
    }
}

TEST_F(PackTest, ParticleFilesNameALoadableTexture) {
    static const char* kKeys[] = {"maxParticles",
                                  "duration",
                                  "emitterType",
                                  "angle",
                                  "angleVariance",
                                  "speed",
                                  "speedVariance",
                                  "gravityx",
                                  "gravityy",
                                  "particleLifespan",
                                  "startParticleSize",
                                  "finishParticleSize",
                                  "startColorRed",
                                  "startColorAlpha",
                                  "finishColorAlpha",
                                  "blendFuncSource",
                                  "blendFuncDestination",
                                  "textureFileName"};
    for (const auto& name : assets::particleFiles()) {
        auto root = engine::Plist::parse(slurp(resolve(name)));
        ASSERT_TRUE(root && root->isDict()) << name;
        // Only presence is checked here; the values of the duration and the texture name are
        // looked at below.
        for (const char* k : kKeys)
            EXPECT_NE(root->find(k), nullptr) << name << " lacks " << k;
        // Finite, so a system that removes itself when done does end.
        EXPECT_GT(root->find("duration")->asDouble(), 0) << name;
        // The texture sits next to the particle file.
        const std::string tex = root->find("textureFileName")->asString();
        const Size s = pictureSize(resolve((fs::path(name).parent_path() / tex).string()));
        EXPECT_GT(s.w, 0) << name << ": " << tex;
    }
}

class AudioTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The last argument keeps a driver already chosen in the environment; otherwise the dummy
        // one lets the tests run without a sound device. It must be set before SDL_Init, which
        // picks the driver.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // The mixer opens only if SDL's audio started. The rate, sample format and channel count
        // given here are what decode() and seconds() rely on.
        ready_ = SDL_Init(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0;
    }
    static void TearDownTestSuite() {
        if (ready_)
            Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    // A fatal failure in SetUp makes gtest skip the test body, so no file is decoded without an
    // open mixer.
    void SetUp() override { ASSERT_TRUE(ready_) << SDL_GetError(); }

    // Decoded samples (interleaved stereo, 16 bit), empty when the file does not decode.
    static std::vector<int16_t> decode(const std::string& name) {
        // Mix_LoadWAV converts the sound to the format the mixer was opened with, so the samples
        // can be read as 16-bit stereo whatever the file holds.
        Mix_Chunk* c = Mix_LoadWAV(resolve(name).string().c_str());
        if (!c)
            return {};
        // alen counts bytes, and two bytes make a sample. The samples are copied out because
        // freeing the chunk releases its buffer.
        std::vector<int16_t> out(reinterpret_cast<int16_t*>(c->abuf),
                                 reinterpret_cast<int16_t*>(c->abuf) + c->alen / 2);
        Mix_FreeChunk(c);
        return out;
    }
    // Two samples make one stereo frame: 88200 samples are 44100 frames, or one second.
    static double seconds(const std::vector<int16_t>& s) { return s.size() / 2 / 44100.0; }
    // Loudness as a share of full scale, where 1.0 is the 16-bit limit: a constant level of 3277
    // gives about 0.1. The range must lie inside s and count must not be 0, since it is the
    // divisor.
    static double rms(const std::vector<int16_t>& s, size_t from, size_t count) {
        double sum = 0;
        for (size_t i = from; i < from + count; ++i)
            sum += double(s[i]) * s[i];
        return std::sqrt(sum / count) / 32768.0;
    }
    static inline bool ready_ = false;
};

TEST_F(AudioTest, EffectsAndVoicesDecodeAndAreShort) {
    for (const auto& name : assets::soundFiles()) {
        const auto s = decode(name);
        // Fatal, because the loudness of an empty vector would divide by zero.
        ASSERT_FALSE(s.empty()) << name << ": " << Mix_GetError();
        EXPECT_GT(seconds(s), 0.05) << name;
        EXPECT_LT(seconds(s), 3.0) << name;
        EXPECT_GT(rms(s, 0, s.size()), 0.01) << name << " is silent";
    }
}

TEST_F(AudioTest, MusicLoopsDecodeAndJoinWithoutAGap) {
    for (const auto& name : assets::musicFiles()) {
        // Each track is opened twice: here as music, the streaming way, and below as a chunk,
        // which gives the samples to measure.
        Mix_Music* m = Mix_LoadMUS(resolve(name).string().c_str());
        EXPECT_NE(m, nullptr) << name << ": " << Mix_GetError();
        if (m)
            Mix_FreeMusic(m);
        const auto s = decode(name);
        ASSERT_FALSE(s.empty()) << name;
        EXPECT_GE(seconds(s), 20.0) << name;
        EXPECT_LE(seconds(s), 40.0) << name;
        // Encoder padding would leave near-silence at a seam and a click when it loops.
        const size_t edge = 2 * 441 * 2; // 20 ms of stereo
        EXPECT_GT(rms(s, 0, edge), 0.005) << name << " starts with silence";
        EXPECT_GT(rms(s, s.size() - edge, edge), 0.005) << name << " ends with silence";
        int body = 0;
        // Samples two apart belong to the same channel, so body becomes the steepest step found
        // anywhere within the track.
        for (size_t i = 2; i < s.size(); ++i)
            body = std::max(body, std::abs(s[i] - s[i - 2]));
        // Compares each channel's first sample with its last, the step heard when the track wraps
        // round. With a body of 3000, going from 500 to -1800 is a step of 2300 and passes; going
        // from 500 to -3000 is 3500 and fails.
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_LE(std::abs(s[ch] - s[s.size() - 2 + ch]), body) << name << " clicks at the loop point";
    }
}

TEST_F(PackTest, GeneratorIsDeterministic) {
    // A second run must give the same bytes, whatever the threads did.
    const fs::path tool = fs::path(build_config::kBinaryDir) / "tools/assetgen/velquor-assetgen";
    if (!fs::exists(tool))
        GTEST_SKIP() << "no generator at " << tool;
    const testsupport::TempFolder folder("pack");
    const fs::path again = fs::path(folder.path()) / "pack";
    // The single quotes keep paths with spaces whole. Only standard output is discarded, so the
    // tool's error messages still reach the test log.
    const std::string cmd = "'" + tool.string() + "' '" + again.string() + "' > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    size_t files = 0;
    for (const auto& e : fs::recursive_directory_iterator(again)) {
        if (!e.is_regular_file())
            continue;
        ++files;
        const fs::path rel = fs::relative(e.path(), again);
        // Compared with packDir() and not through resolve(), since a hand-made replacement is not
        // the generator's output. Testing the equality as a bool keeps the failure message to the
        // file name instead of printing both files' bytes.
        EXPECT_TRUE(slurp(e.path()) == slurp(packDir() / rel)) << rel << " differs between runs";
    }
    // If the tool wrote nothing, the loop above would compare nothing and pass.
    EXPECT_GT(files, 0u);
}

TEST_F(PackTest, WholePackFitsTheDownloadBudget) {
    uintmax_t bytes = 0;
    for (const auto& e : fs::recursive_directory_iterator(packDir()))
        if (e.is_regular_file())
            bytes += e.file_size();
    // The limit is 26,214,400 bytes, itself included, summed over regular files only.
    EXPECT_LE(bytes, 25u * 1024 * 1024);
}

} // namespace
