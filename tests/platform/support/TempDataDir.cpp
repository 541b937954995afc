#include "support/TestFolders.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Every test of this binary writes its settings and saves into one fresh folder.
class TempDataDir : public ::testing::Environment {
public:
    void SetUp() override { folder_ = std::make_unique<testsupport::WritableFolder>("platform"); }
    void TearDown() override { folder_.reset(); }

private:
    std::unique_ptr<testsupport::WritableFolder> folder_;
};

const auto* const kRegistered = ::testing::AddGlobalTestEnvironment(new TempDataDir);

} // namespace
