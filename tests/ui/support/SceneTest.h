#pragma once

#include "BuildConfig.h"
#include "shared/AssetNames.h"
#include "shared/AudioManager.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/io/FileUtils.h"
#include "engine/media/SpriteFrameCache.h"
#include "state/DataManager.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace scenetest {

// Every effect and piece of music the scenes ask for, in order.
class RecordingPlayer : public AudioManager::Player {
public:
    explicit RecordingPlayer(std::shared_ptr<std::vector<std::string>> log) : log_(std::move(log)) {}
    void playMusic(const std::string& file, bool) override { log_->push_back("music:" + file); }
    void stopMusic() override {}
    void pauseMusic() override {}
    void resumeMusic() override {}
    float getMusicVolume() const override { return volume_; }
    void setMusicVolume(float volume) override { volume_ = volume; }
    void playEffect(const std::string& file, float, float, float) override { log_->push_back(file); }
    void preloadEffect(const std::string&) override {}
    void unloadEffect(const std::string&) override {}
    void pauseAllEffects() override {}
    void resumeAllEffects() override {}
    void setEffectsVolume(float) override {}

private:
    std::shared_ptr<std::vector<std::string>> log_;
    float volume_ = 1.0f;
};

// The atlases the scenes draw from, loaded once per process from the generated
// pack; empty when they are there, else what is missing.
inline const std::string& loadAtlases() {
    static const std::string missing = [] {
        engine::FileUtils::getInstance().addSearchPath(testsupport::assetPack());
        auto* cache = engine::SpriteFrameCache::getInstance();
        for (const char* base : {assets::atlas::kMain0, assets::atlas::kMain1}) {
            const std::string problem = testsupport::missingFromAssetPack(assets::atlas::plist(base));
            if (!problem.empty()) {
                return problem;
            }
            if (!cache->addSpriteFramesWithFile(assets::atlas::plist(base))) {
                return "the atlas " + assets::atlas::plist(base) + " of the asset pack cannot be read";
            }
        }
        return std::string();
    }();
    return missing;
}

// The string tables are authored in the source tree, not generated into the pack.
inline void useStringTables() {
    static const bool added = (engine::FileUtils::getInstance().addSearchPath(
                                   std::string(build_config::kSourceDir) + "/assets/"),
                               true);
    (void)added;
}

// A fresh director with a 600 x 1024 headless view and a fresh state object,
// stepped by hand at 30 frames per second.
class SceneTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 30.0f;

    void SetUp() override {
        folder = std::make_unique<testsupport::WritableFolder>("scene");
        engine::Director::resetInstance();
        sounds = std::make_shared<std::vector<std::string>>();
        AudioManager::getInstance()->setPlayer(std::make_unique<RecordingPlayer>(sounds));
        DataManager::destroyInstance();
        dm = DataManager::getInstance();
        dm->setTutorialState(DataManager::TUTORIAL_LAST_STATE + 1);
        // Last, so a fixture built on this one still finds everything set up.
        ASSERT_EQ(loadAtlases(), "");
    }

    void TearDown() override {
        engine::Director::resetInstance();
        DataManager::destroyInstance();
        folder.reset();
    }

    engine::Director* director() { return engine::Director::getInstance(); }

    void runScene(engine::Scene* scene) {
        director()->runWithScene(scene);
        director()->step(0.0f);
    }

    // Steps whole frames until at least `seconds` have passed.
    void advance(float seconds, float dt = kFrame) {
        const int frames = static_cast<int>(std::ceil(seconds / dt - 1e-4f));
        for (int i = 0; i < frames; ++i) {
            director()->step(dt);
        }
    }

    void tap(engine::Vec2 at) { director()->injectTap(at); }

    // A drag through the given points, released at the last.
    void drag(const std::vector<engine::Vec2>& path) {
        director()->injectTouchBegan(0, path.front());
        for (std::size_t i = 1; i < path.size(); ++i) {
            director()->injectTouchMoved(0, path[i]);
        }
        director()->injectTouchEnded(0, path.back());
    }

    std::size_t countSound(const std::string& file) const {
        std::size_t n = 0;
        for (const auto& s : *sounds) {
            n += s == file ? 1 : 0;
        }
        return n;
    }

    DataManager* dm = nullptr;
    std::shared_ptr<std::vector<std::string>> sounds;
    // The test's own writable folder: saves and settings start empty in every test.
    std::unique_ptr<testsupport::WritableFolder> folder;
};

} // namespace scenetest
