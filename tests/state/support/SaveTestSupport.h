#pragma once

#include "state/DataManager.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Every test gets a fresh writable folder and no state object; the shared
// object is destroyed (without saving) afterwards.
class SaveTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The shared state object, created (so loaded) on first use.
    DataManager& state();
    // A new process's view: the object is dropped unsaved and loaded again.
    DataManager& restart();
    // Makes the state savable (the tutorial is over).
    DataManager& finishedTutorial();

    std::string dbPath() const { return dir_ + "data.sqlite"; }
    // Names of the files in the writable folder, sorted.
    std::vector<std::string> files() const;

    std::unique_ptr<testsupport::WritableFolder> folder_;
    std::string dir_; // ends with '/'
};

// Direct access to a save file, around the state object.
namespace raw {

// The rows of a table in file order; empty when it cannot be read.
std::vector<keyValue> rows(const std::string& path, const std::string& table,
                           const std::string& key = "build");
// The first column of every result row of a query; empty when it fails.
std::vector<std::string> column(const std::string& path, const std::string& sql,
                                const std::string& key = "build");
// The first value of a key, or "<none>".
std::string value(const std::string& path, const std::string& table, const std::string& rowKey);
// Runs SQL on the file keyed with the build passphrase; false when it fails.
bool exec(const std::string& path, const std::string& sql, const std::string& key = "build");
std::string readBytes(const std::string& path);
void writeBytes(const std::string& path, const std::string& bytes);

} // namespace raw
