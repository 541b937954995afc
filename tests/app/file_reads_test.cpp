// Pictures, atlases, fonts and effects are read before play starts; switching between the
// puzzle and the unit scene reads no file. The pack is copied into a folder of this test's own
// and watched by the system (inotify), so every open of one of its files counts, whichever
// layer makes it, and no other test reading the shared pack at the same time does.
#include "BuildConfig.h"
#include "shared/AudioManager.h"
#include "app/Splash.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/io/FileUtils.h"
#include "engine/media/AppRunner.h"
#include "puzzle/Game.h"
#include "state/DataManager.h"
#include "support/TestFolders.h"
#include "units/Unit.h"

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The files opened under the watched folders since the watch began, by path.
class OpenedFiles {
public:
    explicit OpenedFiles(const std::string& root) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        watch(root);
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            if (entry.is_directory()) {
                watch(entry.path().string());
            }
        }
    }
    ~OpenedFiles() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    bool ok() const { return fd_ >= 0 && !folders_.empty(); }

    std::vector<std::string> take() {
        std::vector<std::string> opened;
        alignas(inotify_event) char buffer[16384];
        for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;) {
            for (char* at = buffer; at < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if ((event->mask & IN_OPEN) != 0 && (event->mask & IN_ISDIR) == 0 && event->len > 0) {
                    opened.push_back(folders_[event->wd] + "/" + event->name);
                }
                at += sizeof(inotify_event) + event->len;
            }
        }
        return opened;
    }

private:
    void watch(const std::string& folder) {
        const int wd = inotify_add_watch(fd_, folder.c_str(), IN_OPEN);
        if (wd >= 0) {
            folders_[wd] = folder;
        }
    }
    int fd_;
    std::map<int, std::string> folders_;
};

class FileReadsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string pack = testsupport::assetPack();
        if (!fs::exists(fs::path(pack) / "images")) {
            GTEST_SKIP() << testsupport::missingFromAssetPack("images/main0.png");
        }
        copies_ = std::make_unique<testsupport::TempFolder>("reads");
        fs::copy(std::string(build_config::kSourceDir) + "/assets", copies_->file("authored"),
                 fs::copy_options::recursive);
        fs::copy(pack, copies_->file("pack"), fs::copy_options::recursive);
        auto& files = engine::FileUtils::getInstance();
        searchPaths_ = files.getSearchPaths();
        files.setSearchPaths({copies_->file("authored") + "/", copies_->file("pack") + "/"});
        data_ = std::make_unique<testsupport::WritableFolder>("reads-data");
        engine::Director::resetInstance();
        AudioManager::getInstance()->setPlayer(std::make_unique<AudioManager::Player>());
        DataManager::destroyInstance();
        DataManager::getInstance()->setTutorialState(DataManager::TUTORIAL_LAST_STATE + 1);
        runner_ = std::make_unique<engine::AppRunner>(engine::AppRunner::Options{"reads", 600, 1024, true});
    }
    void TearDown() override {
        runner_.reset();
        engine::Director::resetInstance();
        DataManager::destroyInstance();
        if (copies_) {
            engine::FileUtils::getInstance().setSearchPaths(searchPaths_);
        }
        data_.reset();
        copies_.reset();
    }

    // The header's way: the scene replaced at the next frame's safe point, then drawn.
    void switchTo(engine::Scene* scene) {
        ASSERT_NE(scene, nullptr);
        engine::Director::getInstance()->replaceScene(scene);
        runner_->runFrames(15);
    }

    std::unique_ptr<testsupport::TempFolder> copies_;
    std::unique_ptr<testsupport::WritableFolder> data_;
    std::unique_ptr<engine::AppRunner> runner_;
    std::vector<std::string> searchPaths_;
};

TEST_F(FileReadsTest, SwitchingBetweenThePuzzleAndTheUnitSceneReadsNoFile) {
    // A start as the player's: the splash, the loading, the board; then the unit scene once.
    engine::Director::getInstance()->runWithScene(Splash::scene());
    runner_->runFrames(50);
    ASSERT_NE(dynamic_cast<Game*>(engine::Director::getInstance()->getRunningScene()), nullptr);
    switchTo(Unit::scene());
    switchTo(Game::scene());

    OpenedFiles opened(copies_->path());
    ASSERT_TRUE(opened.ok()) << "no inotify here";
    // The watch itself works: a file of the pack opened now is seen.
    std::FILE* probe = std::fopen((copies_->file("pack") + "/portrait.png").c_str(), "rb");
    ASSERT_NE(probe, nullptr);
    std::fclose(probe);
    ASSERT_EQ(opened.take().size(), 1u);

    for (int round = 0; round < 3; ++round) {
        switchTo(Unit::scene());
        switchTo(Game::scene());
    }
    const std::vector<std::string> reads = opened.take();
    std::string names;
    for (const std::string& read : reads) {
        names += "\n  " + read;
    }
    EXPECT_EQ(reads.size(), 0u) << "files read during six scene switches:" << names;
}

} // namespace
