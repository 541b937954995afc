#include "shared/AssetNames.h"

#include "BuildConfig.h"
#include "engine/core/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/media/Label.h"
#include "engine/media/SpriteFrame.h"
#include "engine/media/SpriteFrameCache.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The pack as the game reads it: through the engine's search path and caches.
class EngineReadTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        engine::FileUtils::getInstance().addSearchPath(testsupport::assetPack());
    }
    void SetUp() override { engine::Director::resetInstance(); }
    void TearDown() override {
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::Director::resetInstance();
    }

    // The fatal assertion leaves only this helper, so the calling test goes on with its next
    // atlas.
    static void expectFrames(const std::string& base, const std::vector<std::string>& names) {
        auto* cache = engine::SpriteFrameCache::getInstance();
        ASSERT_TRUE(cache->addSpriteFramesWithFile(assets::atlas::plist(base))) << base;
        for (const auto& n : names)
            EXPECT_TRUE(cache->hasSpriteFrame(n)) << base << ": " << n;
    }
};

TEST_F(EngineReadTest, EveryAtlasLoadsWithItsFrames) {
    auto* cache = engine::SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSpriteFramesWithFile(assets::atlas::plist(assets::atlas::kMain0)));
    ASSERT_TRUE(cache->addSpriteFramesWithFile(assets::atlas::plist(assets::atlas::kMain1)));
    for (const auto& n : assets::mainFrames())
        EXPECT_TRUE(cache->hasSpriteFrame(n)) << n;
    expectFrames(assets::atlas::kTutorial, assets::tutorialFrames());
    // The loading scene swaps the language atlas; each must stand on its own.
    for (const auto& locale : assets::locales()) {
        const std::string base = assets::atlas::localised(locale);
        expectFrames(base, assets::localisedFrames());
        // The main and tutorial atlases stay loaded meanwhile, so the check below also fails if
        // one of them holds a frame with a localised name. It also ensures that the next locale's
        // frames can't be ones left from this one.
        cache->removeSpriteFramesFromFile(assets::atlas::plist(base));
        for (const auto& n : assets::localisedFrames())
            EXPECT_FALSE(cache->hasSpriteFrame(n)) << n;
    }
}

// Pictures whose size the scenes' geometry depends on, as the engine reads them.
TEST_F(EngineReadTest, FramesTheScenesMeasureKeepTheirSize) {
    auto* cache = engine::SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSpriteFramesWithFile(assets::atlas::plist(assets::atlas::kMain0)));
    ASSERT_TRUE(cache->addSpriteFramesWithFile(assets::atlas::plist(assets::atlas::kMain1)));
    ASSERT_TRUE(cache->addSpriteFramesWithFile(assets::atlas::plist(assets::atlas::localised("en"))));
    // The progress display grows from the mission bar's left edge: the picture must be
    // coloured edge to edge, or its filled length is less than its value.
    auto* bar = cache->getSpriteFrameByName(assets::frame::kMissionBar);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getRect().size.width, bar->getOriginalSize().width);
    // The skill button lies over the whole portrait, so a tap anywhere on it takes the skill.
    auto* skill = cache->getSpriteFrameByName(assets::frame::kCharaSkill);
    auto* portrait = cache->getSpriteFrameByName(assets::frame::mainChara(0, 0));
    ASSERT_NE(skill, nullptr);
    ASSERT_NE(portrait, nullptr);
    EXPECT_EQ(skill->getOriginalSize().width, portrait->getOriginalSize().width);
    EXPECT_EQ(skill->getOriginalSize().height, portrait->getOriginalSize().height);
}

TEST_F(EngineReadTest, BitmapFontLabelsShowNumbersAndSuffixes) {
    for (const auto& fnt : assets::fontFiles()) {
        engine::Label* label = engine::Label::create();
        ASSERT_NE(label, nullptr);
        // Holds the label until the release below. The checks between are non-fatal, so the
        // release is reached even when one fails.
        label->retain();
        EXPECT_TRUE(label->setBMFontFilePath(fnt)) << fnt;
        label->setString("0");
        const float one = label->getContentSize().width;
        label->setString("1,234.5K+6%/7:8x");
        EXPECT_GT(one, 0.0f) << fnt;
        // The string has 16 characters, so they must average more than half the width of "0".
        // Glyphs that are missing and take no room would pull the sum below that.
        EXPECT_GT(label->getContentSize().width, one * 8) << fnt;
        label->release();
    }
}

} // namespace
