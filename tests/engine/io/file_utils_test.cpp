/*
 * Tests how the file layer picks its writable folder, finds assets and replaces files. FileUtils
 * is one shared instance and the environment belongs to the whole process, so the fixture saves
 * identity, search paths and three variables before a test and puts them back after it. Tests
 * build their files below root_, a temporary folder, and compare the paths returned with it. The
 * folder tests set the variables first and then clear the explicit path, so that the environment
 * decides.
 */
#include "engine/core/AppIdentity.h"
#include "engine/io/FileUtils.h"
#include "support/TestFolders.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

namespace {

namespace fs = std::filesystem;

// The application is called "demo" here, which is why the tests expect a DEMO_DATA_DIR variable
// and paths ending in demo/.
class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The engine names no application: the folder and the variable are the one it is given.
        identity_ = engine::appIdentity();
        engine::AppIdentity demo;
        demo.name = "demo";
        demo.variablePrefix = "DEMO";
        engine::setAppIdentity(demo);
        folder_ = std::make_unique<testsupport::TempFolder>("files");
        root_ = folder_->path();
        saved_ = files().getSearchPaths();
        for (const char* name : {"DEMO_DATA_DIR", "XDG_DATA_HOME", "HOME"}) {
            // The value is copied at once, since a later setenv may invalidate getenv's pointer.
            // An unset variable is kept as nullopt, apart from one set to an empty string.
            const char* v = std::getenv(name);
            env_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
        }
    }
    void TearDown() override {
        files().setWritablePath("");
        files().setSearchPaths(saved_);
        // The names must stay in SetUp's order, because env_ is matched to them by index.
        const char* names[] = {"DEMO_DATA_DIR", "XDG_DATA_HOME", "HOME"};
        for (std::size_t i = 0; i < env_.size(); ++i) {
            if (env_[i]) {
                ::setenv(names[i], env_[i]->c_str(), 1);
            } else {
                ::unsetenv(names[i]);
            }
        }
        folder_.reset();
        engine::setAppIdentity(identity_);
    }

    static engine::FileUtils& files() { return engine::FileUtils::getInstance(); }

    void put(const std::string& rel, const std::string& text) {
        // An ofstream does not create folders, so the parents come first.
        fs::create_directories(fs::path(root_ + "/" + rel).parent_path());
        std::ofstream(root_ + "/" + rel, std::ios::binary) << text;
    }

    engine::AppIdentity identity_;
    std::unique_ptr<testsupport::TempFolder> folder_;
    std::string root_;
    std::vector<std::string> saved_;
    std::vector<std::optional<std::string>> env_;
};

TEST_F(FileUtilsTest, WritableFolderFollowsTheFirstSettingGiven) {
    struct Case {
        const char* setter;
        const char* dataDir;
        const char* xdg;
        const char* home;
        const char* expected; // below root_
    };
    // The first four cases each drop the strongest setting left, so the next one shows.
    // XDG_DATA_HOME gets the application's name appended and DEMO_DATA_DIR does not. The last case
    // shows that empty variables count as unset.
    const Case cases[] = {
        {"cli", "env", "xdg", "home", "/cli/"},
        {nullptr, "env", "xdg", "home", "/env/"},
        {nullptr, nullptr, "xdg", "home", "/xdg/demo/"},
        {nullptr, nullptr, nullptr, "home", "/home/.local/share/demo/"},
        {nullptr, "", "", "home", "/home/.local/share/demo/"},
    };
    for (const Case& c : cases) {
        // Null unsets the variable and "" sets it empty; another value becomes a folder below
        // root_, so "env" gives root_/env.
        auto set = [this](const char* name, const char* value) {
            if (value == nullptr) {
                ::unsetenv(name);
            } else {
                ::setenv(name, value[0] ? (root_ + "/" + value).c_str() : "", 1);
            }
        };
        set("DEMO_DATA_DIR", c.dataDir);
        set("XDG_DATA_HOME", c.xdg);
        set("HOME", c.home);
        // An empty path withdraws the one set by the case before and leaves the choice to the
        // environment.
        files().setWritablePath(c.setter ? root_ + "/" + c.setter : "");
        const std::string path = files().getWritablePath();
        EXPECT_EQ(path, root_ + c.expected);
        EXPECT_TRUE(files().isDirectoryExist(path)) << "created on first use";
    }
}

TEST_F(FileUtilsTest, RelativeXdgIsIgnoredAndTheFolderComesBackIfRemoved) {
    ::unsetenv("DEMO_DATA_DIR");
    ::setenv("XDG_DATA_HOME", "relative/data", 1);
    ::setenv("HOME", root_.c_str(), 1);
    files().setWritablePath("");
    const std::string path = files().getWritablePath();
    EXPECT_EQ(path, root_ + "/.local/share/demo/");
    fs::remove_all(path);
    // The folder is made again by a later call too, not just by the first one that worked out the
    // path.
    EXPECT_EQ(files().getWritablePath(), path);
    EXPECT_TRUE(files().isDirectoryExist(path));
}

// Outside the temporary folder the environment's choice is the player's own: a
// test that reaches it fails, and writes in its process's folder instead.
TEST_F(FileUtilsTest, ATestFallingBackToThePlayersFolderFails) {
    ::unsetenv("DEMO_DATA_DIR");
    ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", "/nonexistent-velquor-home", 1);
    files().setWritablePath("");
    static std::string instead;
    // Passes only if the call reports exactly one non-fatal failure whose text contains this path.
    EXPECT_NONFATAL_FAILURE(instead = files().getWritablePath(), "/nonexistent-velquor-home/.local/share/demo/");
    // rfind from position 0 yields 0 only when the string starts with the given prefix.
    EXPECT_EQ(instead.rfind(testsupport::processFolder() + "/", 0), 0u) << instead;
    EXPECT_FALSE(fs::exists("/nonexistent-velquor-home"));
}

TEST_F(FileUtilsTest, AssetsAreLookedUpInSearchPathOrder) {
    put("hand/images/a.png", "hand-made");
    put("gen/images/a.png", "generated");
    put("gen/images/b.png", "only generated");
    // One folder ends in a slash and one does not; both have to give well-formed paths.
    files().setSearchPaths({root_ + "/hand", root_ + "/gen/"});

    EXPECT_EQ(files().fullPathForFilename("images/a.png"), root_ + "/hand/images/a.png");
    EXPECT_EQ(files().getStringFromFile("images/a.png").value_or(""), "hand-made");
    EXPECT_EQ(files().getStringFromFile("images/b.png").value_or(""), "only generated");
    EXPECT_EQ(files().fullPathForFilename("images/c.png"), "");
    EXPECT_FALSE(files().isFileExist("images/c.png"));
    EXPECT_FALSE(files().isFileExist("images")) << "a folder is no file";
    // A missing file gives no value at all, which keeps it apart from an empty file.
    EXPECT_FALSE(files().getStringFromFile("images/c.png").has_value());

    const std::string absolute = root_ + "/gen/images/b.png";
    EXPECT_EQ(files().fullPathForFilename(absolute), absolute);
    // With true the folder goes to the front, so the generated a.png now wins over the hand-made
    // one.
    files().addSearchPath(root_ + "/gen", true);
    EXPECT_EQ(files().getStringFromFile("images/a.png").value_or(""), "generated");
}

TEST_F(FileUtilsTest, WriteReplacesWholeAndLeavesNoTemporaryFile) {
    const std::string path = root_ + "/out.txt";
    // The explicit length of 8 keeps the zero byte and what follows it. This text is longer than
    // "new", so leftovers of it would show in the next read.
    ASSERT_TRUE(files().writeStringToFile(std::string("old\0text", 8), path));
    ASSERT_TRUE(files().writeStringToFile("new", path));
    EXPECT_EQ(files().getStringFromFile(path).value_or(""), "new");
    EXPECT_FALSE(fs::exists(path + ".tmp"));
    // Writing does not create missing parent folders: it reports false and leaves nothing behind.
    EXPECT_FALSE(files().writeStringToFile("x", root_ + "/missing/folder/out.txt"));
    EXPECT_FALSE(fs::exists(root_ + "/missing/folder/out.txt.tmp"));
}

} // namespace
