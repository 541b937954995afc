/*
 * Tests the skills a player pays for from the gauge: the bar and portraits, the window that offers
 * a skill, and what each skill does to the panels. Some tests tap through portrait, window and
 * cut-in, while others call Skill::execSkill() directly to look at the effect alone. A skill costs
 * 200 points, so the gauge values sit around multiples of that. The gauge must be set after the
 * game starts and before the display is drawn, which startWithGauge() takes care of.
 */
#include "support/BoardTest.h"

#include "engine/media/Label.h"
#include "engine/media/nodes/ProgressTimer.h"
#include "engine/media/widgets/Button.h"
#include "engine/media/widgets/Menu.h"
#include "puzzle/Skill.h"
#include "state/BigInt.h"
#include "ui/Lock.h"
#include "ui/Modal.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using boardtest::BoardTest;
using boardtest::enemiesWith;
using boardtest::middleColumnWeapons;

class SkillTest : public BoardTest {
protected:
    // Makes the gauge exactly this value by taking away all it holds before adding, so points is a
    // total and not an increase.
    void setGauge(int points) {
        dm->subSkillGauge(dm->getSkillGauge());
        dm->addSkillGauge(points);
    }

    Game* startWithGauge(int points, const std::vector<CardStruct>& cells = middleColumnWeapons()) {
        startGame(cells); // a new board empties the gauge
        setGauge(points);
        // Drawn last, because the gauge at the time of drawing decides whether the portraits get
        // skill buttons.
        Skill::showSkillProgress(game);
        return game;
    }

    // The tags of the portraits run on from TAG_PORTRAIT, one for each slot.
    engine::Node* portrait(int slot) const { return game->getChildByTag(Skill::TAG_PORTRAIT + slot); }

    // Returns null when the portrait, its menu or the menu's item is missing, so tests can compare
    // with null to say that a slot has no button.
    engine::MenuItem* skillButton(int slot) const {
        auto* p = portrait(slot);
        auto* menu = p != nullptr ? p->getChildByTag(Skill::TAG_SKILL_MENU) : nullptr;
        if (menu == nullptr || menu->getChildren().empty()) {
            return nullptr;
        }
        return dynamic_cast<engine::MenuItem*>(menu->getChildren().front());
    }

    static engine::Vec2 centreOf(engine::Node* node) {
        const auto size = node->getContentSize();
        return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    }

    Modal* window() const { return dynamic_cast<Modal*>(game->getChildByTag(Game::TAG_WINDOW)); }

    // Takes the first button among the window's children. The window must be open, as it is used
    // without a null check.
    engine::Button* usingButton() const {
        for (auto* child : window()->getChildLayer()->getChildren()) {
            if (auto* button = dynamic_cast<engine::Button*>(child)) {
                return button;
            }
        }
        return nullptr;
    }

    std::string gaugeText() const {
        auto* label = dynamic_cast<engine::Label*>(game->getChildByTag(Skill::TAG_BAR_TEXT));
        return label != nullptr ? label->getString() : "";
    }

    std::vector<int> cellsOfType(CardType type) const {
        std::vector<int> out;
        for (auto* c : cards()) {
            if (c->getType() == type) {
                out.push_back(c->getGridNo());
            }
        }
        // Sorted so that the result can be compared with a written list, whatever order cards()
        // gives.
        std::sort(out.begin(), out.end());
        return out;
    }

    std::string numberOf(int grid) const {
        // The cell must hold a card; only the label on it may be missing.
        auto* label = dynamic_cast<engine::Label*>(card(grid)->getChildByTag(Card::NUMBER));
        return label != nullptr ? label->getString() : "";
    }

    // Counts direct children with the tag. getChildByTag() gives just one node, so it would hide a
    // duplicate left by a redraw.
    int countChildrenTagged(int tag) const {
        const auto& children = game->getChildren();
        return static_cast<int>(std::count_if(children.begin(), children.end(),
                                              [tag](engine::Node* n) { return n->getTag() == tag; }));
    }
};

struct GaugeCase {
    int points;
    const char* text;
    // A whole number of percent, with the rest dropped: a gauge of 199 out of 1000 gives 19, and
    // 455 gives 45.
    float percent;
};

class SkillGaugeTest : public SkillTest, public ::testing::WithParamInterface<GaugeCase> {};

TEST_P(SkillGaugeTest, TextAndBarFollowTheGauge) {
    const GaugeCase& c = GetParam();
    // The display is first built at zero, so the values checked below must come from the refresh.
    startWithGauge(0);
    setGauge(c.points);
    Skill::showSkillProgress(game); // a refresh, not a second bar

    EXPECT_EQ(gaugeText(), c.text);
    auto* fill = dynamic_cast<engine::ProgressTimer*>(game->getChildByTag(Skill::TAG_BAR_FILL));
    ASSERT_NE(fill, nullptr);
    EXPECT_FLOAT_EQ(fill->getPercentage(), c.percent);
    // Together these two make the bar grow from its left edge and along x only.
    EXPECT_EQ(fill->getMidpoint(), engine::Vec2(0, 0));
    EXPECT_EQ(fill->getBarChangeRate(), engine::Vec2(1, 0));
    // Each part must be there exactly once after two draws. The flash has a tag inside the range
    // but is left out of the count.
    for (int tag = Skill::TAG_BAR_BACK; tag <= Skill::TAG_BAR_FRAME; ++tag) {
        if (tag != Skill::TAG_BAR_FLASH) {
            EXPECT_EQ(countChildrenTagged(tag), 1) << "tag " << tag;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Gauge, SkillGaugeTest,
                         ::testing::Values(GaugeCase{0, "SP 0", 0}, GaugeCase{199, "SP 199", 19},
                                           GaugeCase{455, "SP 455", 45}, GaugeCase{1000, "SP 1000", 100}));

TEST_F(SkillTest, ButtonsOnlyOnOccupiedPortraitsOnceTheGaugeAffordsASkill) {
    // Added before the game starts, so the unit is there when the portraits are first drawn.
    dm->addUnit(3); // slot 1; slot 2 stays empty
    dm->setUnitLv(3, 17);
    // One point short of the price of 200, so even occupied slots have no button yet.
    startWithGauge(199);
    for (int slot = 0; slot < 3; ++slot) {
        ASSERT_NE(portrait(slot), nullptr) << "slot " << slot;
        EXPECT_EQ(skillButton(slot), nullptr) << "slot " << slot;
    }
    auto* lv = dynamic_cast<engine::Label*>(portrait(1)->getChildByName("lv"));
    ASSERT_NE(lv, nullptr);
    EXPECT_EQ(lv->getString(), "17");
    EXPECT_EQ(portrait(2)->getChildByName("lv"), nullptr);

    setGauge(200);
    Skill::showSkillProgress(game);
    EXPECT_NE(skillButton(0), nullptr);
    EXPECT_NE(skillButton(1), nullptr);
    EXPECT_EQ(skillButton(2), nullptr);
    EXPECT_EQ(countChildrenTagged(Skill::TAG_PORTRAIT), 1) << "the old portrait went";
}

TEST_F(SkillTest, DuringTheTutorialOnlyTheFirstSlotShowsAndItsButtonTakesThePointer) {
    dm->addUnit(3);
    startWithGauge(200);
    // Set after the first draw, so portraits 1 and 2 exist and showChara() has to take them away.
    dm->setTutorialState(5);
    // A bare node with the pointer's tag is enough, since the test only asks whether the tap
    // removes it.
    auto* pointer = engine::Node::create();
    game->addChild(pointer, Skill::TAG_TUTORIAL_POINTER, Skill::TAG_TUTORIAL_POINTER);
    Skill::showChara(game);
    EXPECT_NE(portrait(0), nullptr);
    EXPECT_EQ(portrait(1), nullptr);
    EXPECT_EQ(portrait(2), nullptr);

    tap(centreOf(skillButton(0)));
    EXPECT_NE(window(), nullptr);
    EXPECT_EQ(game->getChildByTag(Skill::TAG_TUTORIAL_POINTER), nullptr);
}

TEST_F(SkillTest, UsingASkillFromItsButton) {
    // Enough for one skill but not two: 300 less 200 leaves 100, which is why the button is gone
    // at the end.
    startWithGauge(300);
    // Kept to compare counts later: the skill must take exactly three from the enemies.
    const auto enemiesBefore = cellsOfType(CardType::ENEMY);
    tap(centreOf(skillButton(0)));
    EXPECT_EQ(countSound("se/skill_unit.mp3"), 1u);
    ASSERT_NE(window(), nullptr);
    EXPECT_EQ(portrait(0)->getLocalZOrder(), Skill::Z_PORTRAIT_RAISED);
    advance(0.5f); // popped in

    // The raised portrait's button does nothing while the window is open.
    tap(centreOf(skillButton(0)));
    EXPECT_EQ(countSound("se/skill_unit.mp3"), 1u);
    EXPECT_EQ(countChildrenTagged(Game::TAG_WINDOW), 1);

    // From here the window closes, the cut-in plays under a lock and the skill runs at its end.
    // The checks below follow that timeline.
    tap(centreOf(usingButton()));
    EXPECT_TRUE(locked());
    EXPECT_EQ(countChildrenTagged(Skill::TAG_CUT_IN), 2);
    EXPECT_EQ(portrait(0)->getLocalZOrder(), Skill::TAG_PORTRAIT) << "restored as the window closes";

    advance(1.5f);
    EXPECT_TRUE(locked()) << "the board stays locked until the skill has run";
    // The price is taken when the skill runs, not when the button is pressed, so the gauge is
    // still full at 1.5 s.
    EXPECT_EQ(dm->getSkillGauge(), 300);
    EXPECT_EQ(countSound("voice/0.mp3"), 1u);
    EXPECT_EQ(window(), nullptr);

    advance(0.15f); // 1.65 s: the unit picture has left
    EXPECT_FALSE(locked());
    EXPECT_EQ(countSound("se/skill_go.mp3"), 1u);
    EXPECT_EQ(dm->getSkillGauge(), 100);
    EXPECT_EQ(gaugeText(), "SP 100");
    EXPECT_EQ(skillButton(0), nullptr);
    EXPECT_EQ(countChildrenTagged(Skill::TAG_CUT_IN), 0);
    EXPECT_EQ(dm->getUseSkillNum(), 1);
    EXPECT_EQ(dm->getTotalUseSkillNum(), 1);
    // Unit 0 turns three enemies into skill panels.
    EXPECT_EQ(cellsOfType(CardType::SKILL).size(), 3u);
    EXPECT_EQ(cellsOfType(CardType::ENEMY).size(), enemiesBefore.size() - 3);
    // Lets the panel changes finish before the cards on screen are compared with the saved board.
    advance(0.6f);
    expectBoardMatchesState();
}

TEST_F(SkillTest, ClosingTheWindowWithoutUsingOnlyLowersThePortrait) {
    dm->addUnit(3);
    startWithGauge(300);
    tap(centreOf(skillButton(1)));
    ASSERT_NE(window(), nullptr);
    // Each portrait keeps its slot as an offset in both orders, raised and normal, so the slots
    // never share a value.
    EXPECT_EQ(portrait(1)->getLocalZOrder(), Skill::Z_PORTRAIT_RAISED + 1);
    advance(0.5f);
    tap(engine::Vec2(game->getCenterX(), game->getCenterY() + 300)); // outside the window
    advance(0.5f);
    EXPECT_EQ(window(), nullptr);
    EXPECT_EQ(portrait(1)->getLocalZOrder(), Skill::TAG_PORTRAIT + 1);
    EXPECT_FALSE(locked());
    EXPECT_EQ(dm->getSkillGauge(), 300);
}

struct AreaCase {
    const char* name;
    int skill;
    std::map<int, std::pair<CardType, int>> extraWeapons; // besides the middle column
    // In ascending order, as cellsOfType() returns them.
    std::vector<int> converted;
};

// Makes a failing case print its name instead of the raw bytes of the struct.
void PrintTo(const AreaCase& c, std::ostream* os) {
    *os << c.name;
}

class SkillAreaTest : public SkillTest, public ::testing::WithParamInterface<AreaCase> {};

TEST_P(SkillAreaTest, ConvertsTheEnemiesOfItsCells) {
    const AreaCase& c = GetParam();
    // A copy, as the test parameter is const and the middle column still has to be added.
    std::map<int, std::pair<CardType, int>> cells = c.extraWeapons;
    for (int grid : {2, 7, 12, 17, 22}) {
        cells[grid] = {CardType::WEAPON, 1};
    }
    // The gauge holds exactly one skill's price, so it must read 0 afterwards.
    startWithGauge(200, enemiesWith(cells));
    Skill::execSkill(game, c.skill);

    EXPECT_EQ(cellsOfType(CardType::SKILL), c.converted);
    EXPECT_NE(game->getChildByTag(Skill::TAG_EFFECT), nullptr);
    EXPECT_EQ(dm->getSkillGauge(), 0);
    advance(0.6f);
    EXPECT_EQ(game->getChildByTag(Skill::TAG_EFFECT), nullptr);
    expectBoardMatchesState();
}

const std::pair<CardType, int> kWeapon{CardType::WEAPON, 1};

// Cells are numbered in rows of five from the top, and the middle column holds weapons. The middle
// row is thus 10 to 14 without 12. Weapons at 0 and 5 leave the left column three enemies against
// five on the right, so the right one is converted. Weapons at 0 and 1 leave the top row two
// against four in the bottom row. On a tie the left column or the top row wins.
INSTANTIATE_TEST_SUITE_P(
    Cells, SkillAreaTest,
    ::testing::Values(
        AreaCase{"MiddleRow", 2, {}, {10, 11, 13, 14}},
        AreaCase{"ColumnsTiedTakeTheLeft", 3, {}, {0, 5, 10, 15, 20}},
        AreaCase{"RightColumnWithMoreEnemies", 3, {{0, kWeapon}, {5, kWeapon}}, {4, 9, 14, 19, 24}},
        AreaCase{"RowsTiedTakeTheTop", 4, {}, {0, 1, 3, 4}},
        AreaCase{"BottomRowWithMoreEnemies", 4, {{0, kWeapon}, {1, kWeapon}}, {20, 21, 23, 24}}),
    [](const ::testing::TestParamInfo<AreaCase>& info) { return info.param.name; });

TEST_F(SkillTest, ConversionFindingFewerEnemiesStillCostsTheSkill) {
    // Two enemies only: unit 1's skill turns both into weapons.
    std::vector<CardStruct> cells;
    // Weapons fill the board but for the first and last cells, fewer enemies than the three a
    // skill can convert.
    for (int grid = 0; grid < 25; ++grid) {
        const bool enemy = grid == 0 || grid == 24;
        cells.push_back({enemy ? CardType::ENEMY : CardType::WEAPON, enemy ? 9 : 1, grid});
    }
    // Pays for two skills: 450 goes to 250 and then to 50.
    startWithGauge(450, cells);
    Skill::execSkill(game, 1);
    EXPECT_TRUE(cellsOfType(CardType::ENEMY).empty());
    EXPECT_EQ(dm->getSkillGauge(), 250);

    // None left: nothing on screen changes, the skill is paid all the same.
    const auto before = cards();
    Skill::execSkill(game, 0);
    auto after = cards();
    // The lists hold card pointers, so being equal means that no card was replaced, not just that
    // the values match.
    EXPECT_EQ(after, before);
    EXPECT_EQ(dm->getSkillGauge(), 50);
    EXPECT_EQ(dm->getUseSkillNum(), 2);
}

TEST_F(SkillTest, WithoutGaugeASkillDoesNothingButFreesTheBoard) {
    startWithGauge(150);
    // A direct call to execSkill() has no cut-in before it to lock the board, so the lock is added
    // by hand.
    game->addChild(Lock::create(), Game::TAG_LOCK, Game::TAG_LOCK);
    const auto before = dm->getBoard();
    Skill::execSkill(game, 0);
    EXPECT_FALSE(locked());
    EXPECT_EQ(dm->getBoard(), before);
    EXPECT_EQ(dm->getSkillGauge(), 150);
    EXPECT_EQ(dm->getUseSkillNum(), 0);
}

struct BoostCase {
    int skill;
    // The cell whose number is read: 22 is a weapon for the attack boost of skill 5, and 24 an
    // enemy for the weakening of skill 6.
    int watched; // a panel no move touches
};

class SkillBoostTest : public SkillTest, public ::testing::WithParamInterface<BoostCase> {};

TEST_P(SkillBoostTest, LastsThreeMoves) {
    const BoostCase& c = GetParam();
    std::map<int, std::pair<CardType, int>> cells;
    // Weapons stand in pairs, one above the other, at the top of columns 0, 2 and 4, one pair for
    // each of the three moves. Cell 22 lies outside them all.
    for (int grid : {0, 5, 2, 7, 4, 9, 22}) {
        cells[grid] = {CardType::WEAPON, 1};
    }
    startWithGauge(200, enemiesWith(cells));
    const std::string normal = numberOf(c.watched);
    const CardStruct record = dm->getCardStruct(c.watched);
    // Whole-number division comes first and drops the rest: an attack of 105 gives 10 * 13 = 130,
    // and hit points of 100 give 33 * 2 = 66. Multiplying first would give other numbers.
    const int boosted = c.skill == 5 ? dm->getAttack(record.lv) / 10 * 13 : dm->getHp(record.lv) / 3 * 2;

    Skill::execSkill(game, c.skill);
    EXPECT_EQ(numberOf(c.watched), std::to_string(boosted));
    // Guards against values so small that the boost would not show, which would make the loop
    // below prove nothing.
    EXPECT_NE(numberOf(c.watched), normal);

    const std::pair<int, int> moves[] = {{0, 5}, {2, 7}, {4, 9}};
    for (int i = 0; i < 3; ++i) {
        drag({at(moves[i].first), at(moves[i].second)});
        advance(0.4f);
        // Stops at a refused drag, since the boost is counted in moves and the later checks would
        // be off by one.
        ASSERT_EQ(dm->getMoveNum(), 2 + i) << "move " << i + 1 << " refused";
        // The number stays boosted after moves 1 and 2 and is back to normal after the third.
        EXPECT_EQ(numberOf(c.watched), i < 2 ? std::to_string(boosted) : normal) << "after move " << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Boosts, SkillBoostTest, ::testing::Values(BoostCase{5, 22}, BoostCase{6, 24}));

struct MissionCase {
    int order;
    int usedBefore;
    // One more than the order when this skill completes the mission: with order 11 and 4 used
    // before, the fifth skill gives 12, while 3 before leaves it at 11.
    int progressAfter;
};

class SkillMissionTest : public SkillTest, public ::testing::WithParamInterface<MissionCase> {};

TEST_P(SkillMissionTest, SkillsUsedAdvanceTheirMission) {
    const MissionCase& c = GetParam();
    startWithGauge(200);
    dm->setMissionProgress(c.order);
    dm->setMissionReceived(c.order);
    // Set once the game is running and just before the skill, so the count starts from the case's
    // value.
    dm->setUseSkillNum(c.usedBefore);
    Skill::execSkill(game, 5);
    EXPECT_EQ(dm->getMissionProgress(), c.progressAfter);
    EXPECT_EQ(dm->getUseSkillNum(), c.usedBefore + 1);
}

// Order 7 asks for one skill in a game, order 11 for five; order 1 is a moves mission.
INSTANTIATE_TEST_SUITE_P(Missions, SkillMissionTest,
                         ::testing::Values(MissionCase{7, 0, 8}, MissionCase{11, 3, 11},
                                           MissionCase{11, 4, 12}, MissionCase{1, 0, 1}));

TEST_F(SkillTest, TutorialAdvancesOneStepPerSkill) {
    startWithGauge(200);
    // Set after the game has started, so the one step from 8 to 9 comes from the skill alone.
    dm->setTutorialState(8);
    Skill::execSkill(game, 6);
    EXPECT_EQ(dm->getTutorialState(), 9);
}

} // namespace
