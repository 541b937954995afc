/*
 * Builds particle systems from property lists written by the tests and follows them frame by frame
 * through emission, dying out, removal and restart. The text helpers compose or alter a list, the
 * fixture writes it beside a small picture, and ParticleSystem::create loads it. Timing checks
 * count frames at 30 a second, so a change to the step length or to the lifetimes in the lists
 * changes the expected counts. Files that cannot be used must give a null pointer.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Director.h"
#include "engine/media/Texture.h"
#include "engine/media/nodes/ParticleSystem.h"
#include "engine/media/support/MediaFixtures.h"
#include "engine/media/support/Stage.h"

using engine::Image;
using engine::ParticleSystem;
using media_test::near;

namespace {

// Wraps key and value pairs in the header, root dictionary and closing tags, so callers pass only
// the pairs.
std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" + body +
           "</dict>\n</plist>\n";
}

// A short white burst straight up, drawn additively with a 4 x 4 white picture beside it.
std::string burst(const std::string& extra = "") {
    // With a speed and gravity of 0 the particles stay on the emitter, which makes its centre
    // pixel a reliable probe. Lives range from 0.25 to 0.35 s. The variance is written as a string
    // element, so numbers given as text must be accepted too.
    return plist(
        "<key>maxParticles</key><integer>40</integer>"
        "<key>duration</key><real>0.2</real>"
        "<key>emitterType</key><integer>0</integer>"
        "<key>particleLifespan</key><real>0.3</real>"
        "<key>particleLifespanVariance</key><string>0.05</string>"
        "<key>angle</key><real>90</real><key>angleVariance</key><real>0</real>"
        "<key>speed</key><real>0</real>"
        "<key>gravityx</key><real>0</real><key>gravityy</key><real>0</real>"
        "<key>startParticleSize</key><real>20</real><key>finishParticleSize</key><real>20</real>"
        "<key>startColorRed</key><real>1</real><key>startColorGreen</key><real>1</real>"
        "<key>startColorBlue</key><real>1</real><key>startColorAlpha</key><real>1</real>"
        "<key>finishColorRed</key><real>1</real><key>finishColorGreen</key><real>1</real>"
        "<key>finishColorBlue</key><real>1</real><key>finishColorAlpha</key><real>1</real>"
        "<key>blendFuncSource</key><integer>770</integer><key>blendFuncDestination</key><integer>1</integer>"
        "<key>textureFileName</key><string>dot.png</string>" +
        extra);
}

// Replaces the first match only. A pattern that is not found fails the test and leaves the text
// unchanged; otherwise a malformed case could quietly load the valid list after the list's wording
// changes.
std::string swap(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

class Particles : public media_test::Stage {
protected:
    // Writes over any file of the same name and returns the full path, ready to be passed to
    // create.
    std::string write(const std::string& name, const std::string& text) {
        const std::string path = dir_ + "/" + name;
        media_test::writeFile(path, text);
        return path;
    }
    void SetUp() override {
        Stage::SetUp();
        // The burst list names this picture, so it has to exist before any such list is loaded.
        // Its width of 4 is how a test recognises that this picture was found.
        media_test::savePicture(dir_ + "/dot.png", media_test::makeImage(4, 4, [](int, int) {
                                    return Image::Pixel{255, 255, 255, 255};
                                }));
    }
};

TEST_F(Particles, BurstDrawsThenEndsAndRemovesItself) {
    ParticleSystem* p = ParticleSystem::create(write("burst.plist", burst()));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getTotalParticles(), 40);
    EXPECT_EQ(p->getBlendMode(), engine::BlendMode::Additive);
    ASSERT_NE(p->getTexture(), nullptr);
    EXPECT_EQ(p->getTexture()->width(), 4); // found beside the file, not as a placeholder
    p->setAutoRemoveOnFinish(true);
    p->setPosition(100, 100);
    scene_->addChild(p);
    // Holds a reference of its own, because the system removes itself from the scene during the
    // loop below and is still queried afterwards.
    engine::RefPtr<ParticleSystem> watch(p);

    // Three frames are 0.1 s, well inside the 0.2 s of emission.
    runner_->runFrames(3);
    EXPECT_GT(p->getParticleCount(), 0);
    EXPECT_TRUE(near(at(frame(), 100, 100), 255, 255, 255));

    // 0.2 s of emission plus at most 0.35 s of life, at 30 frames a second.
    int frames = 0;
    // At most 0.55 s is about 17 frames, so the limit of 60 is reached only if the system never
    // removes itself.
    while (p->getParent() && frames < 60) {
        runner_->runFrames(1);
        ++frames;
    }
    EXPECT_EQ(p->getParent(), nullptr);
    EXPECT_FALSE(p->isActive());
    EXPECT_EQ(p->getParticleCount(), 0);
    // The 3 frames run earlier and at least 8 here go past the 6 frames of emission, so removal
    // did not come while it was still emitting.
    EXPECT_GE(frames, 8); // it lived through its duration first
    EXPECT_TRUE(near(at(frame(), 100, 100), 0, 0, 0));
}

TEST_F(Particles, StoppedSystemWithoutAutoRemoveStaysAndRestarts) {
    ParticleSystem* p = ParticleSystem::create(write("burst.plist", burst()));
    ASSERT_NE(p, nullptr);
    scene_->addChild(p);
    // Thirty frames are 1 s, longer than emission and the longest life together, so the system
    // must be empty yet still attached.
    runner_->runFrames(30);
    EXPECT_EQ(p->getParent(), scene_);
    EXPECT_EQ(p->getParticleCount(), 0);
    // A finished system must emit again after a reset, without being loaded or added anew.
    p->resetSystem();
    EXPECT_TRUE(p->isActive());
    runner_->runFrames(2);
    EXPECT_GT(p->getParticleCount(), 0);
}

TEST_F(Particles, VariancesAndGravityShapeEachParticle) {
    // A fountain: no duration limit, gravity down, colour fading to transparent red.
    const std::string text =
        plist("<key>maxParticles</key><integer>200</integer><key>duration</key><real>-1</real>"
              "<key>particleLifespan</key><real>1</real><key>angle</key><real>90</real>"
              "<key>angleVariance</key><real>10</real><key>speed</key><real>100</real>"
              "<key>speedVariance</key><real>20</real><key>gravityy</key><real>-200</real>"
              "<key>startParticleSize</key><real>8</real><key>startParticleSizeVariance</key><real>4</real>"
              "<key>finishParticleSize</key><real>0</real>"
              "<key>startColorRed</key><real>1</real><key>startColorAlpha</key><real>1</real>"
              "<key>finishColorAlpha</key><real>0</real>");
    ParticleSystem* p = ParticleSystem::create(write("fountain.plist", text));
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->getEmissionRate(), 200.0f); // capacity over life
    EXPECT_FLOAT_EQ(p->getGravity().y, -200.0f);
    EXPECT_FLOAT_EQ(p->getStartSizeVar(), 4.0f);
    EXPECT_EQ(p->getTexture(), nullptr); // none named: plain squares
    scene_->addChild(p);
    // Two seconds are two lifetimes, so births and deaths have come into balance. The count must
    // then be near the capacity of 200 and never above it.
    runner_->runFrames(60);
    EXPECT_TRUE(p->isActive()); // endless
    EXPECT_GT(p->getParticleCount(), 150);
    EXPECT_LE(p->getParticleCount(), 200);
}

TEST_F(Particles, MalformedFilesFailCleanly) {
    // Each text breaks one stage of loading: the markup, the root type, a required key, or the
    // type and range of a value. Text such as nan is accepted by common number parsers and 1e300
    // fits a double but not a float, so a successful parse alone is not enough.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"not XML", "this is not a property list"},
        {"cut short", burst().substr(0, 200)},
        {"root is an array", "<plist version=\"1.0\"><array><integer>1</integer></array></plist>"},
        {"no capacity", plist("<key>particleLifespan</key><real>1</real>")},
        {"capacity of zero", swap(burst(), "<integer>40</integer>", "<integer>0</integer>")},
        {"number that is a dictionary",
         swap(burst(), "<key>speed</key><real>0</real>", "<key>speed</key><dict/>")},
        {"number that is words",
         swap(burst(), "<key>gravityy</key><real>0</real>", "<key>gravityy</key><string>down</string>")},
        {"number that is not a number",
         swap(burst(), "<key>speed</key><real>0</real>", "<key>speed</key><string>nan</string>")},
        {"number beyond a float",
         swap(burst(), "<key>angle</key><real>90</real>", "<key>angle</key><real>1e300</real>")},
        {"unknown emitter type", plist("<key>maxParticles</key><integer>5</integer>"
                                       "<key>particleLifespan</key><real>1</real>"
                                       "<key>emitterType</key><integer>7</integer>")},
    };
    for (const auto& c : cases) {
        // Each case writes over the same file before loading it, and the label after the check
        // tells which text was accepted by mistake.
        EXPECT_EQ(ParticleSystem::create(write("bad.plist", c.text)), nullptr) << c.what;
    }
    EXPECT_EQ(ParticleSystem::create(dir_ + "/missing.plist"), nullptr);
    runner_->runFrames(1); // nothing left half-made in the pool
}

} // namespace
