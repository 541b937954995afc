/*
 * Checks key lookup, line breaks, language switching and label building against two tiny tables in
 * a temporary folder. The fixture's language number reaches the manager through a callback: the
 * locale follows it at once, while the strings wait for load(). The last test uses the shared
 * manager, the real assets and the global state object instead, so it has to put the search paths
 * back itself.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "BuildConfig.h"
#include "engine/core/Ref.h"
#include "engine/io/FileUtils.h"
#include "engine/media/Label.h"
#include "state/DataManager.h"
#include "support/TestFolders.h"
#include "text/TranslateManager.h"

namespace {

// In a raw string the \n stays a backslash and an n, so the file holds those two characters and
// the manager has to turn them into a line break.
const char* const kEnglish = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>score</key><string>Score</string>
  <key>two_lines</key><string>first\nsecond</string>
  <key>breaks</key><string>\n\na\nb\n</string>
  <key>backslash</key><string>C:\temp \\ n</string>
  <key>mission_3</key><string>Absorb a level %s skill panel</string>
</dict></plist>
)";

const char* const kJapanese = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>score</key><string>スコア</string>
</dict></plist>
)";

// Two small tables in a folder of their own, searched before the real assets.
class TranslateManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = folder_.path();
        // The folder must exist first, since an output stream creates files but no directories,
        // and write() reports no failure.
        ASSERT_TRUE(engine::FileUtils::getInstance().createDirectory(dir_ + "/plist"));
        write("plist/strings_en.plist", kEnglish);
        write("plist/strings_ja.plist", kJapanese);
        savedPaths_ = engine::FileUtils::getInstance().getSearchPaths();
        engine::FileUtils::getInstance().setSearchPaths({dir_ + "/"});
    }

    void TearDown() override {
        engine::FileUtils::getInstance().setSearchPaths(savedPaths_);
        // Nothing in these tests runs a frame loop, so labels left in the release pool are let go
        // here.
        engine::ReleasePool::getInstance()->drain();
    }

    // The stream is a temporary, so the file is flushed and closed by the end of the statement,
    // before load() can read it.
    void write(const std::string& name, const char* text) { std::ofstream(dir_ + "/" + name) << text; }

    int language = 0;
    TranslateManager text{[this] { return language; }};
    testsupport::TempFolder folder_{"text"};
    std::string dir_;
    std::vector<std::string> savedPaths_;
};

TEST(TranslateLocaleTest, LanguageTypesMapToLocales) {
    const std::vector<std::pair<int, const char*>> cases{{0, "en"}, {1, "zh-tw"}, {8, "ko"},  {9, "ja"},
                                                         {3, "en"}, {2, "en"},    {-1, "en"}, {10, "en"}};
    for (const auto& [type, locale] : cases) {
        EXPECT_EQ(TranslateManager::localeOf(type), locale) << "language type " << type;
    }
    EXPECT_EQ(TranslateManager::tableFileOf("zh-tw"), "plist/strings_zh-tw.plist");
}

TEST_F(TranslateManagerTest, LooksUpKeysAndTurnsWrittenLineBreaksIntoRealOnes) {
    text.load();
    // The breaks case has them leading, doubled and trailing, so none may be trimmed away. The
    // backslash value comes back as written because no backslash in it is directly followed by an
    // n.
    const std::vector<std::pair<const char*, const char*>> cases{
        {"score", "Score"},
        {"two_lines", "first\nsecond"},
        {"breaks", "\n\na\nb\n"},
        {"backslash", "C:\\temp \\\\ n"},
        {"not_in_table", "not_in_table"},
        {"", ""},
    };
    for (const auto& [key, expected] : cases)
        EXPECT_EQ(text.getString(key), expected) << "key " << key;
    EXPECT_EQ(text.getMissionDetail(3), "Absorb a level %s skill panel");
    EXPECT_EQ(text.getMissionDetail(5), "mission_5");
}

TEST_F(TranslateManagerTest, SwitchingLanguageTakesEffectOnLoad) {
    text.load();
    EXPECT_EQ(text.getLocale(), "en");
    language = 9;
    EXPECT_EQ(text.getLocale(), "ja");
    EXPECT_EQ(text.getString("score"), "Score") << "the table changes only through load()";
    text.load();
    EXPECT_EQ(text.getString("score"), "スコア");
    // The previous table is dropped, not merged.
    EXPECT_EQ(text.getString("two_lines"), "two_lines");
}

TEST_F(TranslateManagerTest, MissingTableShowsEveryKeyAsItself) {
    // Loads English first, so that a leftover table would show up as Score below.
    text.load();
    language = 8; // no Korean table in this folder
    text.load();
    EXPECT_EQ(text.getLocale(), "ko");
    EXPECT_EQ(text.getString("score"), "score");
}

TEST_F(TranslateManagerTest, LabelsUseTheSystemFontAtTheGivenSizeAndColour) {
    text.load();
    EXPECT_EQ(text.getFontName(), "/system/fonts/Roboto.ttf");

    engine::Label* caption = text.getTLabel("two_lines", 18);
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->getString(), "first\nsecond");
    EXPECT_EQ(caption->getSystemFontName(), "/system/fonts/Roboto.ttf");
    EXPECT_FLOAT_EQ(caption->getSystemFontSize(), 18.0f);
    EXPECT_EQ(caption->getColor(), engine::Color3B(255, 251, 205));
    EXPECT_EQ(caption->getDimensions().width, 0.0f) << "sized by its text";
    EXPECT_EQ(caption->getHorizontalAlignment(), engine::TextHAlignment::LEFT);
    EXPECT_EQ(caption->getVerticalAlignment(), engine::TextVAlignment::TOP);

    engine::Label* plain = text.getLabel("score", 30, engine::Color3B(26, 26, 26));
    ASSERT_NE(plain, nullptr);
    // score is also a key whose translation is Score, so the lower-case text proves that no lookup
    // took place.
    EXPECT_EQ(plain->getString(), "score") << "getLabel shows its text unchanged";
    EXPECT_EQ(plain->getColor(), engine::Color3B(26, 26, 26));
}

// The shared manager asks the state object, whose fresh start is Chinese.
TEST(TranslateSingletonTest, FollowsTheLanguageOfTheStateObject) {
    const testsupport::WritableFolder data("text-state");
    auto& files = engine::FileUtils::getInstance();
    const auto savedPaths = files.getSearchPaths();
    files.setSearchPaths({std::string(build_config::kSourceDir) + "/assets/"});
    DataManager::destroyInstance();

    TranslateManager* text = TranslateManager::getInstance();
    text->load();
    EXPECT_EQ(text->getLocale(), "zh-tw");
    const std::string chinese = text->getString("score");
    DataManager::getInstance()->setLanguageType(9);
    text->load();
    EXPECT_EQ(text->getLocale(), "ja");
    EXPECT_NE(text->getString("score"), chinese);
    // Without a Japanese table the key itself would come back and pass the check above, so that is
    // ruled out too.
    EXPECT_NE(text->getString("score"), "score");

    // The shared manager outlives this test, so its Chinese table is loaded again while the asset
    // path is still in place.
    DataManager::getInstance()->setLanguageType(1);
    text->load();
    DataManager::destroyInstance();
    files.setSearchPaths(savedPaths);
}

} // namespace
