/*
 * Checks the values DataManager holds in memory: its start state, the setters that also update a
 * second value, and the life of the shared instance. Most tests use an object made without a
 * store, so no save file can colour the result. The last one goes through getInstance and
 * therefore needs its own folder.
 */
#include "state/BigInt.h"
#include "state/DataManager.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Shared by the store-less object and the reloaded instance, so both must begin with the same
// values.
void expectFreshInstallation(const DataManager& dm) {
    EXPECT_EQ(dm.getGrid(), 5);
    EXPECT_EQ(dm.getLanguageType(), 1);
    EXPECT_EQ(dm.getTutorialState(), 0);
    EXPECT_FALSE(dm.getTutorialEndFlg());
    for (int unit = 0; unit < DataManager::UNIT_COUNT; ++unit) {
        // Unit 0 alone starts at level 1, and it also fills slot 0; the other units start at level
        // 0 and the other slots at -1.
        EXPECT_EQ(dm.getUnitLv(unit), unit == 0 ? 1 : 0) << "unit " << unit;
        EXPECT_EQ(dm.getUnitImageType(unit), 0) << "unit " << unit;
    }
    EXPECT_EQ(dm.getUnitSlot(0), 0);
    EXPECT_EQ(dm.getUnitSlot(1), -1);
    EXPECT_EQ(dm.getUnitSlot(2), -1);
    EXPECT_EQ(dm.getCurrentMaxBlueLv(), 1);
    EXPECT_EQ(dm.getCurrentMaxRedLv(), 1);
    EXPECT_EQ(dm.getCurrentMaxYellowLv(), 1);
    EXPECT_EQ(dm.getBeganGrid(), -1);
    EXPECT_EQ(dm.getMoveGrid(), -1);
    EXPECT_FALSE(dm.getLockGrid());
    EXPECT_TRUE(dm.getBoard().empty());
    EXPECT_TRUE(dm.getKillHistory().empty());
    // The braces refuse narrowing, so a getter of a wider type has to be compared separately.
    const int counters[] = {
        dm.getStartNum(),        dm.getMoveNum(),          dm.getMaxMoveNum(),   dm.getMissionProgress(),
        dm.getMissionReceived(), dm.getContinueNum(),      dm.getUseSkillNum(),  dm.getTotalUseSkillNum(),
        dm.getSkill5Num(),       dm.getSkill6Num(),        dm.getSkill8Num(),    dm.getDiamond(),
        dm.getMaxKillHp(),       dm.getMaxAtk(),           dm.getPlayNum(),      dm.getMoviePlayNum(),
        dm.getReviewFlg(),       dm.getDisabledPopupAds(), dm.getPopupVersion(), dm.getPopupImageVersion(),
        dm.getMaxKillLv()};
    for (int value : counters) {
        EXPECT_EQ(value, 0);
    }
    EXPECT_EQ(dm.getScore(), 0);
    EXPECT_EQ(dm.getTotalScore(), 0);
    EXPECT_EQ(dm.getHighScore(), 0);
    EXPECT_EQ(dm.getExp(), 0);
    EXPECT_EQ(dm.getSkillGauge(), 0);
    EXPECT_FALSE(dm.isHighScore());
    EXPECT_FALSE(dm.isDisplayedResult());
}

TEST(DataManagerState, StartsAsAFreshInstallation) {
    expectFreshInstallation(*DataManager::createWithoutStore());
}

TEST(DataManagerState, MoveCountRaisesTheRecordOnly) {
    auto dm = DataManager::createWithoutStore();
    dm->setMoveNum(7);
    // After 7, a count of 3 lowers the current value but leaves the record at 7; 8 then raises it.
    dm->setMoveNum(3);
    EXPECT_EQ(dm->getMoveNum(), 3);
    EXPECT_EQ(dm->getMaxMoveNum(), 7);
    dm->setMoveNum(8);
    EXPECT_EQ(dm->getMaxMoveNum(), 8);
}

TEST(DataManagerState, TutorialEndsAfterState22) {
    auto dm = DataManager::createWithoutStore();
    // 22 and 23 test the boundary from both sides.
    dm->setTutorialState(22);
    EXPECT_FALSE(dm->getTutorialEndFlg());
    dm->setTutorialState(23);
    EXPECT_TRUE(dm->getTutorialEndFlg());
}

TEST(DataManagerState, BigNumbersAreCopiesBeyondSixtyFourBits) {
    auto dm = DataManager::createWithoutStore();
    // 2^200 takes 201 bits, so passing it through a 64-bit integer would lose it.
    const cpp_int huge = cpp_int(1) << 200;
    dm->setExp(huge);
    cpp_int copy = dm->getExp();
    copy += 1;
    EXPECT_EQ(dm->getExp(), huge);
}

TEST(DataManagerInstance, OneObjectUntilDestroyed) {
    // The shared instance reads the save file: keep it in a folder of its own.
    const testsupport::WritableFolder data("dm");

    DataManager* first = DataManager::getInstance();
    EXPECT_EQ(DataManager::getInstance(), first);
    first->setDiamond(99);
    DataManager::destroyInstance();

    DataManager* second = DataManager::getInstance();
    // The first pointer is dead after destroyInstance, so the check goes by values; a new object
    // could even reuse the old address.
    expectFreshInstallation(*second);
    EXPECT_EQ(second->getDiamond(), 0) << "destroyInstance does not save";
    // Runs before the folder object leaves scope, so the instance doesn't outlive its save folder.
    DataManager::destroyInstance();
}

} // namespace
