/*
 * Checks the statistics window at two levels: the rows that Status::getRows() takes from the game
 * state, and the labels drawn for them. A test sets the state first, then open() builds the window
 * in a new scene, and labelAt() finds a label by text and height so that its edges can be compared
 * with pixel positions.
 */
#include "ui/Status.h"

#include "state/BigInt.h"
#include "support/SceneTest.h"

#include "engine/media/Label.h"
#include "text/TranslateManager.h"

#include <string>
#include <utility>
#include <vector>

namespace {

using scenetest::SceneTest;

class StatusWindowTest : public SceneTest {
protected:
    Status* open() {
        auto* scene = engine::Scene::create();
        runScene(scene);
        auto* status = Status::create();
        scene->addChild(status, Status::TAG, Status::TAG);
        // Called once the node is in the running scene; nine frames then pass before a test
        // measures anything.
        status->createLayer();
        advance(0.3f);
        return status;
    }

    // The label whose text is `text` and whose vertical centre is `y`.
    static engine::Label* labelAt(Status* status, const std::string& text, float y) {
        for (auto* child : status->getChildLayer()->getChildren()) {
            auto* label = dynamic_cast<engine::Label*>(child);
            // Text alone is not enough: a new player has eight rows reading "0", told apart by
            // height. Half a pixel of slack absorbs rounding.
            if (label != nullptr && label->getString() == text &&
                std::abs(label->getBoundingBox().getMidY() - y) < 0.5f) {
                return label;
            }
        }
        return nullptr;
    }
};

TEST_F(StatusWindowTest, NewPlayerSeesZerosAndTheOneStartingUnit) {
    const auto rows = Status::getRows();
    ASSERT_EQ(rows.size(), 9u);
    auto* status = open();
    auto* translate = TranslateManager::getInstance();
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const std::string name = translate->getString("status_" + std::to_string(k));
        EXPECT_EQ(rows[k].key, name);
        EXPECT_EQ(rows[k].value, k == 7 ? "1" : "0") << "row " << k;
        // Rows go down from 752 in steps of 60, so row 8 sits at 272. Names start at x 30 and
        // values end at x 510.
        const float y = 512 + 240 - 60 * static_cast<float>(k);
        auto* nameLabel = labelAt(status, name, y);
        ASSERT_NE(nameLabel, nullptr) << "row " << k;
        EXPECT_FLOAT_EQ(nameLabel->getBoundingBox().getMinX(), 300 - 270.0f);
        EXPECT_LE(nameLabel->getContentSize().width, 300.0f);
        auto* value = labelAt(status, rows[k].value, y);
        ASSERT_NE(value, nullptr) << "row " << k;
        EXPECT_FLOAT_EQ(value->getBoundingBox().getMaxX(), 300 + 210.0f);
    }
}

TEST_F(StatusWindowTest, TitleIsInTheLanguageOfTheGame) {
    scenetest::useStringTables();
    auto* translate = TranslateManager::getInstance();
    for (const auto& [language, title] :
         {std::pair<int, std::string>{9, "ステータス"}, {0, "Status"}, {1, "狀態"}}) {
        dm->setLanguageType(language);
        // load() must follow the language change and come before the window is built. Each turn
        // opens its own scene, so it cannot find an earlier title.
        translate->load();
        auto* status = open();
        bool shown = false;
        for (auto* child : status->getChildLayer()->getChildren()) {
            auto* label = dynamic_cast<engine::Label*>(child);
            shown = shown || (label != nullptr && label->getString() == title);
        }
        EXPECT_TRUE(shown) << title;
    }
    // The translate manager is a singleton that outlives this test, so it is left with language 1
    // loaded whatever case came last.
    dm->setLanguageType(1);
    translate->load();
}

TEST_F(StatusWindowTest, RowsShowTheirStatisticsAndLongValuesShrinkToTheirRoom) {
    const cpp_int huge("123456789012345678901234567890123456789");
    // One score on a fresh state gives rows 0 and 1 the same value, at 39 digits far past 64 bits.
    dm->addScore(huge);
    dm->setMoveNum(1234);
    dm->setMaxKillHp(56789);
    dm->setMaxAtk(42);
    dm->setTotalUseSkillNum(7);
    // Owning unit 3 besides the starting one makes row 7 read 2.
    dm->setUnitLv(3, 10);
    dm->setPlayNum(1000000);
    const auto rows = Status::getRows();
    const std::string hugeText = "123,456,789,012,345,678,901,234,567,890,123,456,789";
    const std::vector<std::string> expected = {
        hugeText, hugeText,   "1,234", "56,789", "42", "7", std::to_string(dm->getAllUnitAttackBonus()),
        "2",      "1,000,000"};
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t k = 0; k < rows.size(); ++k) {
        EXPECT_EQ(rows[k].value, expected[k]) << "row " << k;
    }

    auto* status = open();
    auto* value = labelAt(status, hugeText, 512 + 240);
    ASSERT_NE(value, nullptr);
    const auto box = value->getBoundingBox();
    EXPECT_FLOAT_EQ(box.getMaxX(), 510.0f) << "the right edge stays put";
    // It shrinks to end 20 right of its own name's text, taking the room a short name leaves.
    auto* name = labelAt(status, rows[0].key, 512 + 240);
    ASSERT_NE(name, nullptr);
    auto* alone = TranslateManager::getInstance()->getLabel(rows[0].key, 24);
    const float nameEnd = name->getBoundingBox().getMinX() + alone->getContentSize().width;
    EXPECT_NEAR(box.getMinX(), nameEnd + 20.0f, 0.5f) << "a long value shrinks to stay right of its name";
    // A left edge below 340 means that the value is drawn wider than 170.
    EXPECT_LT(box.getMinX(), 510.0f - 170.0f) << "a short name leaves the value more room";
    EXPECT_LT(value->getScale(), 1.0f);
}

} // namespace
