#pragma once

#include <string>

// Folders for tests. Every test writes under the temporary folder ($TMPDIR, else
// /tmp) and removes what it made; none may touch the player's real folders. In a
// test binary, a look-up of the writable folder that would fall back to the
// environment's choice outside the temporary folder fails the running test and
// is sent to a folder of this process instead.
namespace testsupport {

// A fresh folder under the temporary folder, removed with all it holds when dropped.
class TempFolder {
public:
    explicit TempFolder(const std::string& tag = "test");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Without a trailing '/'.
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// This process's own folder under the temporary folder: made on first use,
// removed when the process ends. For what outlives a single test.
const std::string& processFolder();

// A fresh folder of its own under processFolder(), for helpers that hand out
// paths: removed with the process folder.
std::string scratchFolder(const std::string& tag);

// A fresh writable folder: the game's while it lives; dropping it leaves no
// writable folder set and removes it.
class WritableFolder {
public:
    explicit WritableFolder(const std::string& tag = "data");
    ~WritableFolder();
    WritableFolder(const WritableFolder&) = delete;
    WritableFolder& operator=(const WritableFolder&) = delete;

    // With a trailing '/', as the engine hands it out.
    std::string path() const { return folder_.path() + "/"; }

private:
    TempFolder folder_;
};

// The generated asset pack: $VELQUOR_TEST_ASSETS, else the build tree's own.
std::string assetPack();
// Empty when the pack holds `probe` (a name inside it); otherwise a plain
// sentence naming what is missing and how to make it.
std::string missingFromAssetPack(const std::string& probe);

} // namespace testsupport
