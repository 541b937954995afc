/*
 * Checks the shipped translation tables against each other, against the keys the game's sources
 * ask for, and against what the text classes can load and draw. Each locale's dictionary is parsed
 * from the source tree once for the suite into a shared map, which the tests read by locale. The
 * wanted keys come from two places: a hand-written list of numbered families and a text scan of
 * the sources for translation calls. A numbered format found by the scan must also be in that
 * list, so the two stay in step.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iconv.h>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "BuildConfig.h"
#include "engine/core/Ref.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Plist.h"
#include "engine/media/Label.h"
#include "text/TranslateManager.h"

namespace {

namespace fs = std::filesystem;

// A locale added here joins every check that loops over this list. "en" has to stay, as its keys
// are the reference for the others.
const std::vector<std::string> kLocales{"en", "zh-tw", "ja", "ko"};

// Keys the game forms from a number: the format and every number it is used with.
const std::map<std::string, std::vector<int>> kKeyFamilies{
    {"skill_%d", {0, 1, 2, 3, 4, 5, 6}},                 // unit number
    {"mission_%d", {0, 1, 2, 3, 4, 5, 6}},               // mission type
    {"status_%d", {0, 1, 2, 3, 4, 5, 6, 7, 8}},          // status rows
    {"setting%d", {0, 1, 2, 3, 4, 6, 8, 10}},            // setting buttons built
    {"tutorial_%d", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}, // tutorial messages
    {"help_puzzle_%d", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},  // help pages
    {"help_unit_%d", {0, 1, 2, 3, 4}},
};

// Keys whose text has the amount or target put in for "%s".
const std::set<std::string> kKeysWithAmount{"remove_red_diamond", "get_diamond", "get_exp",
                                            "mission_0",          "mission_1",   "mission_2",
                                            "mission_3",          "mission_4",   "mission_5"};

// Splices the number in place of the first "%d": "status_%d" with 8 gives "status_" + "8" + "".
// The format must contain "%d", since the position is used unchecked.
std::string keyOf(const std::string& format, int n) {
    const auto at = format.find("%d");
    return format.substr(0, at) + std::to_string(n) + format.substr(at + 2);
}

std::string tablePath(const std::string& locale) {
    return std::string(build_config::kSourceDir) + "/assets/" + TranslateManager::tableFileOf(locale);
}

// A table that does not parse records a failure and comes back empty, so the other locales are
// still read.
std::map<std::string, std::string> readTable(const std::string& locale) {
    std::map<std::string, std::string> table;
    std::optional<engine::PlistValue::Dict> dict = engine::Plist::readDictionary(tablePath(locale));
    if (!dict) {
        ADD_FAILURE() << tablePath(locale) << " does not parse as a dictionary";
        return table;
    }
    for (const auto& [key, value] : *dict) {
        EXPECT_TRUE(value.isString()) << locale << ": " << key << " is not a string";
        table.emplace(key, value.asString());
    }
    return table;
}

// Counts occurrences that do not overlap, stepping past each match: "%s / %s" gives 2 for "%s".
// The part must not be empty, or the search would stay in place for ever.
int countOf(const std::string& text, const std::string& part) {
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

// The first argument of every translation call in the game's sources: a literal key,
// or a literal format the key is made from. Calls with a computed key are left to the
// families above.
struct Lookup {
    std::string literal;
    // Path relative to the scanned root plus a line number counted from 1, used in failure
    // messages.
    std::string where;
};

// Scans the sources as plain text, so declarations and definitions match the pattern too; they
// drop out when their first argument holds no quoted text.
std::vector<Lookup> lookupsInSources() {
    std::vector<Lookup> found;
    const std::regex call(R"((?:getTLabel|getString|getMissionDetail)\s*\()");
    const fs::path tree = fs::path(build_config::kSourceDir);
    // The desktop host's stand-in panels speak the game's language too.
    for (const fs::path& root : {tree / "src", tree / "host"})
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            const auto ext = entry.path().extension();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h"))
                continue;
            std::ifstream in(entry.path());
            std::stringstream buffer;
            buffer << in.rdbuf();
            const std::string source = buffer.str();
            // The method names are common ones, so files that never mention the manager are passed
            // over.
            if (source.find("TranslateManager") == std::string::npos)
                continue;
            for (auto it = std::sregex_iterator(source.begin(), source.end(), call);
                 it != std::sregex_iterator(); ++it) {
                // The first argument, up to a comma or the closing parenthesis at depth 0.
                std::size_t at = it->position() + it->length();
                std::string argument;
                for (int depth = 0; at < source.size(); ++at) {
                    const char c = source[at];
                    // A quoted string is copied in one go, so a comma or parenthesis inside it
                    // neither ends the argument nor changes the depth.
                    if (c == '"') {
                        const auto end = source.find('"', at + 1);
                        if (end == std::string::npos)
                            break;
                        argument += source.substr(at, end - at + 1);
                        at = end;
                        continue;
                    }
                    if (depth == 0 && (c == ',' || c == ')'))
                        break;
                    if (c == '(')
                        ++depth;
                    if (c == ')')
                        --depth;
                    argument += c;
                }
                const auto open = argument.find('"');
                if (open == std::string::npos)
                    continue;
                const auto close = argument.find('"', open + 1);
                const std::string literal = argument.substr(open + 1, close - open - 1);
                // True when the argument is one quoted string and nothing else but blanks. The
                // closing quote exists because quoted strings are only ever copied whole.
                const bool onlyLiteral = argument.find_first_not_of(" \t\n") == open &&
                                         argument.find_last_not_of(" \t\n") == close;
                // A lone "score" is kept, and so is "skill_%d" inside a formatting call. In a
                // choice such as ok ? "a" : "b" the first string is not the whole argument and has
                // no "%d", so the call is skipped.
                if (literal.empty() || (!onlyLiteral && literal.find("%d") == std::string::npos))
                    continue;
                const auto line = std::count(source.begin(), source.begin() + it->position(), '\n') + 1;
                found.push_back(
                    {literal, fs::relative(entry.path(), root).string() + ":" + std::to_string(line)});
            }
        }
    return found;
}

class StringTablesTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, so the tests share one parse and must leave
    // the tables as they are.
    static void SetUpTestSuite() {
        for (const auto& locale : kLocales)
            tables_[locale] = readTable(locale);
    }
    static std::map<std::string, std::map<std::string, std::string>> tables_;
};

std::map<std::string, std::map<std::string, std::string>> StringTablesTest::tables_;

TEST_F(StringTablesTest, EveryTableHasTheEnglishKeysAndNoEmptyText) {
    const auto& english = tables_["en"];
    ASSERT_FALSE(english.empty());
    for (const auto& locale : kLocales) {
        SCOPED_TRACE(locale);
        const auto& table = tables_[locale];
        // Both directions are checked: this loop finds keys a locale lacks, the next one finds
        // keys that English lacks.
        for (const auto& [key, text] : english)
            EXPECT_EQ(table.count(key), 1u) << "missing " << key;
        for (const auto& [key, text] : table) {
            EXPECT_EQ(english.count(key), 1u) << "not in English: " << key;
            EXPECT_NE(text.find_first_not_of(" \t\r\n"), std::string::npos) << "empty text for " << key;
            EXPECT_EQ(text.find('\n'), std::string::npos) << key << ": line breaks are written as \\n";
        }
    }
}

TEST_F(StringTablesTest, AmountsAreFilledInWhereTheGameExpectsThem) {
    for (const auto& locale : kLocales) {
        for (const auto& [key, text] : tables_[locale]) {
            // Exactly one "%s" or none at all: mission_5 is in the set and needs one, mission_6 is
            // not and must have none.
            const int expected = kKeysWithAmount.count(key) ? 1 : 0;
            EXPECT_EQ(countOf(text, "%s"), expected) << locale << ": " << key << " = " << text;
        }
    }
}

// Big5 holds the Traditional characters and none of the simplified-only forms. The
// zero-width spaces that mark where a line may break are layout, not text: left out.
bool fitsBig5(const std::string& utf8) {
    iconv_t convert = iconv_open("BIG5", "UTF-8");
    // Without a converter every text passes here, which is why the caller first requires a
    // simplified character to be refused.
    if (convert == reinterpret_cast<iconv_t>(-1))
        return true;
    std::string in = utf8;
    // The zero-width space takes three bytes in UTF-8, hence the erase of 3.
    for (std::size_t at; (at = in.find("\u200B")) != std::string::npos;)
        in.erase(at, 3);
    // Big5 needs at most two bytes for a character and UTF-8 at least one, so the buffer cannot
    // run out and a failure means the text itself did not convert.
    std::vector<char> out(in.size() * 2 + 4);
    char* from = in.data();
    char* to = out.data();
    std::size_t fromLeft = in.size(), toLeft = out.size();
    const bool ok = iconv(convert, &from, &fromLeft, &to, &toLeft) != static_cast<std::size_t>(-1);
    iconv_close(convert);
    return ok;
}

TEST_F(StringTablesTest, ChineseTableIsWrittenInTraditionalCharacters) {
    ASSERT_FALSE(fitsBig5("个")) << "the Big5 converter must refuse a simplified form";
    for (const auto& [key, text] : tables_["zh-tw"]) {
        EXPECT_TRUE(fitsBig5(text)) << key << " holds a character outside Traditional Chinese: " << text;
    }
}

TEST_F(StringTablesTest, EveryKeyTheGameLooksUpIsInTheTables) {
    std::set<std::string> wanted;
    for (const auto& [format, numbers] : kKeyFamilies) {
        for (int n : numbers)
            wanted.insert(keyOf(format, n));
    }
    // Plain literals join the wanted keys as they are; formats are only checked for being listed,
    // since their numbers cannot be read from the call.
    for (const Lookup& lookup : lookupsInSources()) {
        if (lookup.literal.find("%d") != std::string::npos) {
            EXPECT_EQ(kKeyFamilies.count(lookup.literal), 1u)
                << lookup.where << " forms keys with \"" << lookup.literal << "\": list its numbers above";
        } else {
            wanted.insert(lookup.literal);
        }
    }
    for (const auto& key : wanted) {
        for (const auto& locale : kLocales)
            EXPECT_EQ(tables_[locale].count(key), 1u) << locale << " lacks " << key;
    }
}

TEST_F(StringTablesTest, ShippedTablesLoadThroughTheAssetSearchPath) {
    auto& files = engine::FileUtils::getInstance();
    // The search paths belong to a shared object, so they are put back at the end. The checks
    // between are non-fatal ones, which lets a failing test still reach that line.
    const auto saved = files.getSearchPaths();
    files.setSearchPaths({std::string(build_config::kSourceDir) + "/assets/"});
    int language = 1;
    // The manager asks for the language through this callback, so changing the variable and
    // loading again switches tables.
    TranslateManager text([&] { return language; });
    text.load();
    EXPECT_EQ(text.getString("score"), tables_["zh-tw"]["score"]);
    // The parsed tables may hold no real line break, so one found here comes from the manager
    // turning the written \n into it.
    EXPECT_NE(text.getString("gacha_description").find('\n'), std::string::npos);
    language = 9;
    text.load();
    EXPECT_EQ(text.getString("score"), tables_["ja"]["score"]);
    files.setSearchPaths(saved);
}

TEST_F(StringTablesTest, EveryTextIsDrawnWithoutMissingGlyphs) {
    for (const auto& locale : kLocales) {
        for (const auto& [key, text] : tables_[locale]) {
            engine::Label* label = engine::Label::createWithSystemFont(text, "/system/fonts/Roboto.ttf", 26);
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->getMissingGlyphCount(), 0) << locale << ": " << key << " = " << text;
        }
        // Drained after each locale, when no label pointer from the loop is in use any more.
        engine::ReleasePool::getInstance()->drain();
    }
}

} // namespace
