/*
 * Tests that integer settings survive in a text file and that a damaged file counts as no settings
 * at all. The fixture names the application "demo", which fixes the header line, and gives the
 * store a folder of its own. Tests either set values and reopen the store, or write settings.txt
 * directly and then reopen it. The reopen matters, because values still in memory would hide what
 * the file holds.
 */
#include "engine/core/AppIdentity.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

class UserDefaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The file's first line is the application's: the engine names none of its own.
        identity_ = engine::appIdentity();
        engine::AppIdentity demo;
        demo.name = "demo";
        engine::setAppIdentity(demo);
        data_ = std::make_unique<testsupport::WritableFolder>("settings");
        dir_ = data_->path();
    }
    void TearDown() override {
        settings().setFilePath("");
        data_.reset();
        engine::setAppIdentity(identity_);
    }
    static engine::UserDefault& settings() { return engine::UserDefault::getInstance(); }
    // Makes the store read its file again, as a new process would.
    void reopen() { settings().reload(); }
    // Reads the file past the store, so its exact text can be compared. A file that cannot be
    // opened gives an empty string.
    std::string fileText() const {
        std::ifstream in(dir_ + "settings.txt");
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    engine::AppIdentity identity_;
    std::unique_ptr<testsupport::WritableFolder> data_;
    std::string dir_;
};

TEST_F(UserDefaultTest, ValuesPersistInTheWritableFolder) {
    EXPECT_EQ(settings().getIntegerForKey("key_sound", 1), 1);
    EXPECT_EQ(settings().getFilePath(), dir_ + "settings.txt");
    settings().setIntegerForKey("key_sound", 0);
    // The smallest int, written as a subtraction because the literal 2147483648 does not fit in an
    // int.
    settings().setIntegerForKey("CD", -2147483647 - 1);
    settings().setIntegerForKey("vediocount", 4);
    EXPECT_TRUE(settings().flush());
    reopen();
    // The default differs from the stored 0, so a value lost from the file would show as 1.
    EXPECT_EQ(settings().getIntegerForKey("key_sound", 1), 0);
    EXPECT_EQ(settings().getIntegerForKey("CD", 0), -2147483647 - 1);
    EXPECT_EQ(settings().getIntegerForKey("vediocount", 0), 4);
    EXPECT_EQ(settings().getIntegerForKey("key_se", 1), 1);
    EXPECT_FALSE(std::filesystem::exists(dir_ + "settings.txt.tmp"));
}

TEST_F(UserDefaultTest, UnstorableKeyIsRefused) {
    // A line break inside a key would split its line in the file, where a line holds a key, a tab
    // and a value.
    settings().setIntegerForKey("bad\nkey", 3);
    settings().setIntegerForKey("", 3);
    settings().setIntegerForKey("fine", 1);
    // No flush comes first, so the accepted change has to survive the reload without one.
    reopen();
    EXPECT_EQ(settings().getIntegerForKey("bad\nkey", 7), 7);
    EXPECT_EQ(settings().getIntegerForKey("fine", 0), 1);
}

TEST_F(UserDefaultTest, DamagedFileReadsAsDefaults) {
    // Most of these spoil one thing: the header, the tab, the number or its range. In the one that
    // ends after a tab, key_se has a sound line but still reads as its default 1: one bad line
    // rejects the whole file.
    const char* damaged[] = {
        "",
        "not the header\nkey_sound\t0\n",
        // Another application's settings, or a later format of ours.
        "other-settings 1\nkey_sound\t0\n",
        "demo-settings 2\nkey_sound\t0\n",
        "demo-settings 1\nkey_sound 0\n",
        "demo-settings 1\nkey_sound\t0x\n",
        "demo-settings 1\nkey_sound\t99999999999\n",
        "demo-settings 1\nkey_se\t0\nkey_sound\t",
        "\x89PNG\r\n\x1a\n",
    };
    for (const char* text : damaged) {
        std::ofstream(dir_ + "settings.txt", std::ios::binary | std::ios::trunc) << text;
        reopen();
        EXPECT_EQ(settings().getIntegerForKey("key_sound", 1), 1) << text;
        EXPECT_EQ(settings().getIntegerForKey("key_se", 1), 1) << text;
    }
    // The next change writes a sound file again.
    settings().setIntegerForKey("key_se", 0);
    reopen();
    EXPECT_EQ(settings().getIntegerForKey("key_se", 1), 0);
    // Only the new key is there; nothing from the damaged text is carried over.
    EXPECT_EQ(fileText(), "demo-settings 1\nkey_se\t0\n");
}

TEST_F(UserDefaultTest, HandEditedFileWithWindowsLineEndsReads) {
    // The carriage return after a value is accepted, although other trailing characters, as in
    // "0x", make the file damaged.
    std::ofstream(dir_ + "settings.txt", std::ios::binary | std::ios::trunc)
        << "demo-settings 1\r\nkey_sound\t0\r\nkey_se\t0\r\n";
    reopen();
    EXPECT_EQ(settings().getIntegerForKey("key_sound", 1), 0);
    EXPECT_EQ(settings().getIntegerForKey("key_se", 1), 0);
}

} // namespace
