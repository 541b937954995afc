#include "support/SaveTestSupport.h"

#include "state/BigInt.h"
#include "state/GameState.h"
#include "state/SavedFields.h"

#include <functional>
#include <set>

namespace {

using saved_fields::kMaxCount;

struct CountCase {
    const char* key;
    std::function<void(DataManager&)> addOne; // the way the game adds to the count
    std::function<int(const DataManager&)> get;
};

class CountBound : public SaveTest, public ::testing::WithParamInterface<CountCase> {};

// A count the game adds to stops at the bound a load accepts, so the next
// start reads it as it was instead of refusing it to 0.
TEST_P(CountBound, AdditionStopsAtTheBoundAndTheNextStartKeepsIt) {
    const CountCase& c = GetParam();
    DataManager& dm = finishedTutorial();
    for (int i = 0; i < 3; ++i) {
        c.addOne(dm);
    }
    const int added = c.get(dm);
    ASSERT_GT(added, 0);
    // Brought to just below the bound through the same additions' arithmetic.
    dm.setState([&] {
        GameState s = dm.state();
        for (const saved_fields::Row& row : saved_fields::rowsInSaveOrder()) {
            if (row.key == c.key) {
                row.field->intMember(s, row.index) = kMaxCount - 1;
            }
        }
        return s;
    }());
    ASSERT_EQ(c.get(dm), kMaxCount - 1);
    c.addOne(dm);
    c.addOne(dm);
    EXPECT_EQ(c.get(dm), kMaxCount);
    dm.save();
    EXPECT_EQ(raw::value(dbPath(), "params", c.key), std::to_string(kMaxCount));
    EXPECT_EQ(c.get(restart()), kMaxCount);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, CountBound,
    ::testing::Values(
        // The mission reward pays its diamonds; the shop adds through setDiamond as well.
        CountCase{"_diamond",
                  [](DataManager& dm) {
                      dm.setMissionProgress(dm.getMissionReceived() + 1);
                      ASSERT_TRUE(dm.receiveMissionReward());
                  },
                  [](const DataManager& dm) { return dm.getDiamond(); }},
        CountCase{"_startNum", [](DataManager& dm) { dm.incStartNum(); },
                  [](const DataManager& dm) { return dm.getStartNum(); }},
        CountCase{"_moveNum", [](DataManager& dm) { dm.setMoveNum(dm.getMoveNum() + 1); },
                  [](const DataManager& dm) { return dm.getMoveNum(); }},
        // Raised with the move count, and so bounded with it.
        CountCase{"_maxMoveNum", [](DataManager& dm) { dm.setMoveNum(dm.getMaxMoveNum() + 1); },
                  [](const DataManager& dm) { return dm.getMaxMoveNum(); }},
        CountCase{"_continueNum", [](DataManager& dm) { dm.setContinueNum(dm.getContinueNum() + 1); },
                  [](const DataManager& dm) { return dm.getContinueNum(); }},
        CountCase{"_useSkillNum", [](DataManager& dm) { dm.setUseSkillNum(dm.getUseSkillNum() + 1); },
                  [](const DataManager& dm) { return dm.getUseSkillNum(); }},
        CountCase{"_totalUseSkillNum",
                  [](DataManager& dm) { dm.setTotalUseSkillNum(dm.getTotalUseSkillNum() + 1); },
                  [](const DataManager& dm) { return dm.getTotalUseSkillNum(); }},
        CountCase{"_playNum", [](DataManager& dm) { dm.setPlayNum(dm.getPlayNum() + 1); },
                  [](const DataManager& dm) { return dm.getPlayNum(); }},
        CountCase{"_moviePlayNum", [](DataManager& dm) { dm.setMoviePlayNum(dm.getMoviePlayNum() + 1); },
                  [](const DataManager& dm) { return dm.getMoviePlayNum(); }}),
    [](const ::testing::TestParamInfo<CountCase>& info) { return std::string(info.param.key + 1); });

// Every count a load bounds is one the game keeps within that bound, and the other way round.
TEST(SavedFieldsTest, TheBoundedCountsAreTheCountsTheGameAddsTo) {
    std::set<std::string> bounded;
    GameState probe;
    for (const saved_fields::Row& row : saved_fields::rowsInSaveOrder()) {
        const saved_fields::Field& f = *row.field;
        if (f.kind == saved_fields::Kind::Int && f.accepts != nullptr &&
            f.accepts(kMaxCount, probe, row.index) && !f.accepts(kMaxCount + 1, probe, row.index) &&
            !f.accepts(-1, probe, row.index)) {
            bounded.insert(row.key);
        }
    }
    EXPECT_EQ(bounded, (std::set<std::string>{"_startNum", "_continueNum", "_moveNum", "_maxMoveNum",
                                              "_useSkillNum", "_totalUseSkillNum", "_playNum",
                                              "_moviePlayNum", "_diamond"}));
}

TEST(SavedFieldsTest, NegativeCountsStopAtZero) {
    auto dm = DataManager::createWithoutStore();
    dm->setDiamond(-5);
    dm->setMoveNum(-7);
    EXPECT_EQ(dm->getDiamond(), 0);
    EXPECT_EQ(dm->getMoveNum(), 0);
    // Fields that are not counts keep any value.
    dm->setMaxAtk(-3);
    EXPECT_EQ(dm->getMaxAtk(), -3);
}

TEST(SavedFieldsTest, EveryKeyIsListedOnceAndReadOnce) {
    std::set<std::string> saved;
    for (const saved_fields::Row& row : saved_fields::rowsInSaveOrder()) {
        EXPECT_TRUE(saved.insert(row.key).second) << row.key;
    }
    std::set<std::string> read;
    for (const saved_fields::Row& row : saved_fields::rowsInLoadOrder()) {
        read.insert(row.key);
    }
    EXPECT_EQ(saved.size(), 53u);
    EXPECT_EQ(read, saved);
}

// A copy of the state is one value: it carries every saved field and the
// board, and playing on it leaves the original alone.
TEST(SavedFieldsTest, AStateCopyCarriesTheWholeGame) {
    auto a = DataManager::createWithoutStore();
    a->setTutorialState(23);
    a->initBoard();
    a->addScore(cpp_int("123456789012345678901234567890"));
    a->setUnitLv(4, 60);
    a->addUnit(4);
    a->setDiamond(77);
    a->addKillHistory(3);
    auto b = DataManager::createWithoutStore();
    b->setState(a->state());
    auto rows = [](DataManager& dm) {
        std::vector<std::string> out;
        for (const auto& list : {dm.getSaveData(), dm.getSaveBoardData()}) {
            for (const keyValue& kv : list) {
                out.push_back(kv.key + "=" + kv.value);
            }
        }
        return out;
    };
    EXPECT_EQ(rows(*b), rows(*a));
    EXPECT_EQ(b->getBoard(), a->getBoard());
    b->removeCardStruct(b->getBoard().front().gridNo);
    b->setDiamond(1);
    EXPECT_EQ(a->getBoard().size(), 25u);
    EXPECT_EQ(a->getDiamond(), 77);
}

} // namespace
