/*
 * Makes and removes the temporary folders that tests write to, and guards the engine's writable
 * path. Folders come from mkdtemp, either directly under the temporary root or inside one folder
 * per process that is removed at exit. A filter registered with FileUtils during static
 * initialisation catches look-ups of the default folder and redirects those outside the temporary
 * root.
 */
#include "support/TestFolders.h"

#include "BuildConfig.h"
#include "engine/io/FileUtils.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace testsupport {

namespace {

namespace fs = std::filesystem;

fs::path tempRoot() {
    std::error_code ec;
    fs::path root = fs::temp_directory_path(ec);
    // The error_code form reports a bad TMPDIR through ec instead of throwing, and /tmp takes
    // over.
    if (ec) {
        root = "/tmp";
    }
    return root;
}

std::string makeFolder(const fs::path& parent, const std::string& tag) {
    std::string pattern = (parent / ("velquor-" + tag + "-XXXXXX")).string();
    // mkdtemp replaces the six X characters in place, so pattern then holds the real path. On
    // failure the test is marked failed but runs on with an empty string.
    if (::mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "cannot make a temporary folder under " << parent.string();
        return std::string();
    }
    return pattern;
}

void removeFolder(const std::string& path) {
    // An empty path means makeFolder failed, so there is nothing to remove. Errors are dropped
    // because destructors call this.
    if (!path.empty()) {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
}

// Removes the process folder at exit; only the process that made it (a forked
// child inherits the object, not the folder's ownership).
struct ProcessFolder {
    std::string path;
    pid_t owner = 0;
    ~ProcessFolder() {
        if (owner == ::getpid()) {
            removeFolder(path);
        }
    }
};

ProcessFolder& processFolderHolder() {
    // A function-local static is built on first use, so it is ready even if static initialisation
    // elsewhere asks for it.
    static ProcessFolder folder;
    return folder;
}

bool insideTempRoot(const std::string& dir) {
    std::error_code ec;
    const fs::path root = fs::weakly_canonical(tempRoot(), ec);
    // Both sides have symlinks resolved, and the path need not exist yet. With root /tmp, /tmp/a
    // gives "a" and passes, while /home/x gives "../home/x" and is refused.
    const fs::path path = fs::weakly_canonical(fs::path(dir), ec);
    const fs::path relative = path.lexically_relative(root);
    return !relative.empty() && *relative.begin() != "..";
}

// Fails the running test when it would use the environment's folder outside the
// temporary folder, and sends it into this process's folder instead.
std::string refuseDefaultFolder(const std::string& chosen) {
    if (insideTempRoot(chosen)) {
        return chosen;
    }
    // Outside a running test there is none to fail, so the message goes to stderr.
    if (::testing::UnitTest::GetInstance()->current_test_info() != nullptr) {
        ADD_FAILURE() << "the writable folder was asked for with none set, which would be " << chosen
                      << "; give the test a folder of its own (testsupport::WritableFolder)";
    } else {
        std::fprintf(stderr, "velquor tests: the writable folder was asked for outside a test (%s)\n",
                     chosen.c_str());
    }
    return processFolder() + "/default-folder";
}

// The comma expression registers the filter and yields true, so the work happens before main.
const bool kRefusingDefault =
    (engine::FileUtils::getInstance().setDefaultFolderFilter(&refuseDefaultFolder), true);

} // namespace

TempFolder::TempFolder(const std::string& tag) : path_(makeFolder(tempRoot(), tag)) {}

TempFolder::~TempFolder() {
    removeFolder(path_);
}

const std::string& processFolder() {
    ProcessFolder& folder = processFolderHolder();
    // A forked child sees the parent's pid as owner and makes a folder of its own; the parent's
    // copy is unaffected.
    if (folder.path.empty() || folder.owner != ::getpid()) {
        folder.path = makeFolder(tempRoot(), "tests");
        folder.owner = ::getpid();
    }
    return folder.path;
}

std::string scratchFolder(const std::string& tag) {
    return makeFolder(processFolder(), tag);
}

WritableFolder::WritableFolder(const std::string& tag) : folder_(tag) {
    // folder_ is a member, so it already exists when the path is set here.
    engine::FileUtils::getInstance().setWritablePath(path());
}

WritableFolder::~WritableFolder() {
    // This body runs before folder_ is destroyed, so the engine lets go of the path before the
    // folder disappears.
    engine::FileUtils::getInstance().setWritablePath("");
}

std::string assetPack() {
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("VELQUOR_TEST_ASSETS"); env != nullptr && env[0] != '\0') {
        return env;
    }
    return std::string(build_config::kBinaryDir) + "/assets";
}

std::string missingFromAssetPack(const std::string& probe) {
    const fs::path file = fs::path(assetPack()) / probe;
    std::error_code ec;
    if (fs::is_regular_file(file, ec)) {
        return std::string();
    }
    return "the asset pack has no " + probe + " (looked for " + file.string() +
           "): build the velquor_assets target, or point VELQUOR_TEST_ASSETS at a pack";
}

} // namespace testsupport
