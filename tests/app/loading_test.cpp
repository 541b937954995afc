/*
 * Runs Loading::scene() and checks what it leaves behind in the engine's shared caches and which
 * sound effects it asks to preload. Each test first sets the input that steers the loading, such
 * as the language, the tutorial state or the "key_se" setting, then calls scene() for its side
 * effects alone. The caches and settings are singletons, so a test that calls scene() twice also
 * sees what the first call left.
 */
#include "shared/AssetNames.h"
#include "app/Loading.h"
#include "engine/core/Director.h"
#include "engine/io/UserDefault.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/media/TextureCache.h"
#include "state/DataManager.h"
#include "ui/support/SceneTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class PreloadPlayer : public scenetest::RecordingPlayer {
public:
    // The base class gets a list of its own, so whatever it records does not mix with the
    // preloads.
    explicit PreloadPlayer(std::shared_ptr<std::vector<std::string>> preloads)
        : RecordingPlayer(std::make_shared<std::vector<std::string>>()), preloads_(std::move(preloads)) {}
    void preloadEffect(const std::string& file) override { preloads_->push_back(file); }

private:
    // Shared with the fixture, which still reads the list after the player itself has moved into
    // AudioManager.
    std::shared_ptr<std::vector<std::string>> preloads_;
};

class LoadingTest : public scenetest::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        preloads = std::make_shared<std::vector<std::string>>();
        AudioManager::getInstance()->setPlayer(std::make_unique<PreloadPlayer>(preloads));
    }

    void TearDown() override {
        // The effects test leaves this at 0, and the settings object outlives a single test.
        engine::UserDefault::getInstance().setIntegerForKey("key_se", 1);
        SceneTest::TearDown();
    }

    // Names each language atlas that is still cached, in the order of LANGUAGE_IMAGES. Frames and
    // texture are looked up separately, so an atlas that was only half released still shows, for
    // example as "images/image_ja texture".
    static std::vector<std::string> loadedLanguages() {
        std::vector<std::string> found;
        for (const std::string& base : Loading::LANGUAGE_IMAGES) {
            const bool frames =
                engine::SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded(base + ".plist");
            const bool texture =
                engine::TextureCache::getInstance()->getTextureForKey(base + ".png") != nullptr;
            if (frames || texture) {
                found.push_back(base + (frames ? " frames" : "") + (texture ? " texture" : ""));
            }
        }
        return found;
    }

    std::shared_ptr<std::vector<std::string>> preloads;
};

TEST_F(LoadingTest, SecondLoadingAfterALanguageChangeKeepsOnlyTheNewLanguage) {
    dm->setLanguageType(9); // ja
    (void)Loading::scene();
    EXPECT_EQ(loadedLanguages(), (std::vector<std::string>{"images/image_ja frames texture"}));

    // The help picture of a language is dropped so the help screen reads it afresh.
    auto* textures = engine::TextureCache::getInstance();
    // Cached on purpose, so that the null lookup further down proves a removal and not merely that
    // nobody had loaded it.
    ASSERT_NE(textures->addImage("help/help_unit_4_ja.png"), nullptr);
    dm->setLanguageType(0); // en
    (void)Loading::scene();
    EXPECT_EQ(loadedLanguages(), (std::vector<std::string>{"images/image_en frames texture"}));
    EXPECT_EQ(textures->getTextureForKey("help/help_unit_4_ja.png"), nullptr);

    // Frames of the other atlases stay, and the language's frames come from the new one.
    auto* frames = engine::SpriteFrameCache::getInstance();
    EXPECT_TRUE(frames->isSpriteFramesWithFileLoaded("images/main0.plist"));
    EXPECT_TRUE(frames->isSpriteFramesWithFileLoaded("images/main1.plist"));
    EXPECT_TRUE(frames->hasSpriteFrame("mission_txt.png"));
}

// Loading drops the language atlas before it reads it, so the same language twice must still end loaded.
TEST_F(LoadingTest, SecondLoadingInTheSameLanguageKeepsItsAtlas) {
    dm->setLanguageType(1); // zh-tw
    (void)Loading::scene();
    (void)Loading::scene();
    EXPECT_EQ(loadedLanguages(), (std::vector<std::string>{"images/image_zh-tw frames texture"}));
    EXPECT_TRUE(engine::SpriteFrameCache::getInstance()->hasSpriteFrame("mission_txt.png"));
}

// The tutorial's atlas is loaded here, off this thread, only while the tutorial is to come;
// the splash's picture is not kept past the splash.
TEST_F(LoadingTest, LoadsTheTutorialAtlasOnlyBeforeTheTutorialAndLetsTheSplashPictureGo) {
    auto* frames = engine::SpriteFrameCache::getInstance();
    auto* textures = engine::TextureCache::getInstance();
    const std::string splash = assets::file::kPortrait;
    for (const bool over : {false, true}) {
        SCOPED_TRACE(over ? "tutorial over" : "tutorial to come");
        // Without this the atlas loaded in the first pass would still be cached in the second,
        // where it must be absent.
        frames->removeSpriteFramesFromFile("images/tutorial.plist");
        textures->removeTextureForKey("images/tutorial.png");
        dm->setTutorialState(over ? DataManager::TUTORIAL_LAST_STATE + 1 : 0);
        ASSERT_NE(textures->addImage(splash), nullptr);
        (void)Loading::scene();
        EXPECT_EQ(frames->isSpriteFramesWithFileLoaded("images/tutorial.plist"), !over);
        EXPECT_EQ(textures->getTextureForKey("images/tutorial.png") != nullptr, !over);
        EXPECT_FALSE(textures->isReadingAhead("images/tutorial.png"));
        EXPECT_EQ(textures->getTextureForKey(splash), nullptr);
        EXPECT_TRUE(frames->isSpriteFramesWithFileLoaded("images/main1.plist"));
    }
}

TEST_F(LoadingTest, EffectsArePreloadedInOrderOnlyWhileTheyAreOn) {
    (void)Loading::scene();
    // Comparing whole vectors checks order and repeats too; the fixed count below also fails when
    // LOAD_SE itself changes length.
    EXPECT_EQ(*preloads, Loading::LOAD_SE);
    EXPECT_EQ(preloads->size(), 26u);

    // The second run records into the same list, so it has to start empty.
    preloads->clear();
    engine::UserDefault::getInstance().setIntegerForKey("key_se", 0);
    (void)Loading::scene();
    EXPECT_TRUE(preloads->empty());
}

} // namespace
