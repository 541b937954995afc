#include "engine/io/FileUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Every test of this binary writes its settings and saves into one fresh folder.
class TempDataDir : public ::testing::Environment {
public:
    void SetUp() override {
        char pattern[] = "/tmp/velquor-platform-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        dir_ = made;
        engine::FileUtils::getInstance().setWritablePath(dir_ + "/");
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

private:
    std::string dir_;
};

const auto* const kRegistered = ::testing::AddGlobalTestEnvironment(new TempDataDir);

} // namespace
