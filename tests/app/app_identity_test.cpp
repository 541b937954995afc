#include "app/GameIdentity.h"
#include "engine/core/AppIdentity.h"
#include "engine/io/FileUtils.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// The engine names no application; a program of the game has the game's names
// before it asks for a folder or a window, without a call of its own.
TEST(AppIdentity, AProgramOfTheGameStartsWithTheGamesFolderVariableAndTitle) {
    const engine::AppIdentity identity = engine::appIdentity();
    EXPECT_EQ(identity.name, "velquor");
    EXPECT_EQ(identity.dataDirVariable, "VELQUOR_DATA_DIR");
    EXPECT_EQ(identity.windowTitle, "Velquor");
    EXPECT_EQ(engine::AppIdentity().dataDirVariable, "APP_DATA_DIR");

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

} // namespace
