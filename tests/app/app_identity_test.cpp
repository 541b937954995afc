#include "app/GameIdentity.h"
#include "engine/core/AppIdentity.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace {

// The engine names no application; a program of the game has the game's names
// before it asks for a folder or a window, without a call of its own.
TEST(AppIdentity, AProgramOfTheGameStartsWithTheGamesFolderVariableAndTitle) {
    const engine::AppIdentity identity = engine::appIdentity();
    EXPECT_EQ(identity.name, "velquor");
    EXPECT_EQ(identity.variable("DATA_DIR"), "VELQUOR_DATA_DIR");
    EXPECT_EQ(identity.windowTitle, "Velquor");
    EXPECT_EQ(engine::AppIdentity().variable("DATA_DIR"), "APP_DATA_DIR");

    const char* before = std::getenv("VELQUOR_DATA_DIR");
    const std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;
    testsupport::TempFolder folder("identity");
    ::setenv("VELQUOR_DATA_DIR", folder.path().c_str(), 1);
    auto& files = engine::FileUtils::getInstance();
    files.setWritablePath("");
    EXPECT_EQ(files.getWritablePath(), folder.path() + "/");
    if (saved) {
        ::setenv("VELQUOR_DATA_DIR", saved->c_str(), 1);
    } else {
        ::unsetenv("VELQUOR_DATA_DIR");
    }
}

std::string textOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The settings file names its application in its first line: one the game wrote before
// the engine took that name from the game reads whole, and a change keeps its form.
TEST(AppIdentity, SettingsTheGameStoredEarlierStillRead) {
    const std::string fixture = std::string(VELQUOR_TEST_FIXTURES) + "/settings.txt";
    testsupport::WritableFolder data("settings");
    std::filesystem::copy_file(fixture, data.path() + "settings.txt");
    auto& settings = engine::UserDefault::getInstance();
    // Read from the file, not from what an earlier test left in the store.
    settings.setFilePath("");
    settings.reload();

    EXPECT_EQ(settings.getIntegerForKey("key_sound", 1), 0);
    EXPECT_EQ(settings.getIntegerForKey("key_se", 0), 1);
    EXPECT_EQ(settings.getIntegerForKey("key_push", 1), 0);
    EXPECT_EQ(settings.getIntegerForKey("vediocount", 0), 3);
    EXPECT_EQ(settings.getIntegerForKey("CD", 0), 1798790400);
    EXPECT_EQ(settings.getIntegerForKey("CD1", 0), 1798794000);

    settings.setIntegerForKey("key_sound", 1);
    std::string expected = textOf(fixture);
    expected.replace(expected.find("key_sound\t0"), 11, "key_sound\t1");
    EXPECT_EQ(textOf(data.path() + "settings.txt"), expected);
}

} // namespace
