/*
 * Lays out puzzle boards for scene tests and reads back what the scene shows. A test describes a
 * board as a list of cell records, and startGame writes them into the shared game state, runs the
 * scene on it and waits for the panels to settle. From then on the readers find panels among the
 * scene's children, and expectBoardMatchesState compares them with the records. The readers go
 * through the game pointer, so startGame must come first.
 */
#pragma once

#include "ui/support/SceneTest.h"

#include "puzzle/Card.h"
#include "puzzle/Game.h"
#include "rules/RandomSource.h"
#include "ui/Modal.h"

#include <map>
#include <string>

namespace boardtest {

// A 5 x 5 board of strong enemies (no weapon of level 1 beats them) with the
// given cells replaced.
inline std::vector<CardStruct> enemiesWith(const std::map<int, std::pair<CardType, int>>& cells) {
    // Keys are cell numbers from 0 to 24. A key outside that range is ignored, since only those
    // cells are looked up.
    std::vector<CardStruct> board;
    for (int grid = 0; grid < 25; ++grid) {
        auto it = cells.find(grid);
        if (it != cells.end()) {
            board.push_back({it->second.first, it->second.second, grid});
        } else {
            board.push_back({CardType::ENEMY, 9, grid});
        }
    }
    return board;
}

// Weapons of level 1 down the middle column: 2, 7, 12, 17, 22.
inline std::vector<CardStruct> middleColumnWeapons() {
    std::map<int, std::pair<CardType, int>> cells;
    for (int grid : {2, 7, 12, 17, 22}) {
        cells[grid] = {CardType::WEAPON, 1};
    }
    return enemiesWith(cells);
}

class BoardTest : public scenetest::SceneTest {
protected:
    // The seed is held for the whole test and let go before the base tear-down, so random draws
    // repeat from run to run.
    void SetUp() override {
        SceneTest::SetUp();
        seed = std::make_unique<RandomSource::ScopedSeed>(7);
    }

    void TearDown() override {
        seed.reset();
        SceneTest::TearDown();
    }

    // The move count is set last because clearBoard puts it back to zero.
    void layBoard(const std::vector<CardStruct>& cells, int moves) {
        dm->clearBoard();
        for (const auto& cell : cells) {
            dm->addCardStruct(cell.gridNo, cell.type, cell.lv);
        }
        dm->setMoveNum(moves);
    }

    // A board already in play deals at once, so a test starts at rest.
    Game* startGame(const std::vector<CardStruct>& cells, int moves = 1) {
        layBoard(cells, moves);
        game = Game::scene();
        runScene(game);
        advance(0.15f); // past the pop-in
        return game;
    }

    // Null when no child has the cell's tag or the child is not a Card.
    Card* card(int grid) const { return dynamic_cast<Card*>(game->getChildByTag(grid + Card::TAG_OFFSET)); }
    engine::Vec2 at(int grid) const { return game->getCardPosition(grid); }
    bool locked() const { return game->getChildByTag(Game::TAG_LOCK) != nullptr; }

    std::vector<Card*> cards() const {
        std::vector<Card*> out;
        for (auto* child : game->getChildren()) {
            if (auto* c = dynamic_cast<Card*>(child)) {
                out.push_back(c);
            }
        }
        return out;
    }

    // Sorted, so a test can compare with a plain list whatever the order of the children.
    std::vector<int> blinking() const {
        std::vector<int> out;
        for (auto* c : cards()) {
            if (c->getActionByTag(Card::ACTION_BLINK) != nullptr) {
                out.push_back(c->getGridNo());
            }
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    // At rest every cell has one panel, in place, showing its record.
    void expectBoardMatchesState() const {
        // With 25 panels, every cell number in range and none repeated, no cell can be left
        // without a panel.
        const auto list = cards();
        ASSERT_EQ(list.size(), 25u);
        std::vector<bool> seen(25, false);
        for (auto* c : list) {
            const int grid = c->getGridNo();
            ASSERT_TRUE(grid >= 0 && grid < 25) << grid;
            EXPECT_FALSE(seen[grid]) << "two panels in cell " << grid;
            seen[grid] = true;
            EXPECT_EQ(c->getTag(), grid + Card::TAG_OFFSET);
            EXPECT_EQ(c->getLocalZOrder(), grid + Card::TAG_OFFSET);
            EXPECT_TRUE(c->getPosition().fuzzyEquals(at(grid), 0.01f)) << "cell " << grid;
            EXPECT_NEAR(c->getScale(), 0.7f, 1e-4f) << "cell " << grid;
            EXPECT_EQ(c->getType(), dm->getCardStruct(grid).type) << "cell " << grid;
        }
        EXPECT_EQ(dm->getBoard().size(), 25u);
    }

    Game* game = nullptr;
    std::unique_ptr<RandomSource::ScopedSeed> seed;
};

// The newest window of the scene: an older one may still be shrinking away.
inline Modal* newestWindow(engine::Node* scene) {
    // Later children overwrite earlier matches, so the last one stays. Null when the scene has no
    // window.
    Modal* last = nullptr;
    for (auto* child : scene->getChildren()) {
        if (auto* modal = dynamic_cast<Modal*>(child); modal != nullptr && child->getTag() == Game::TAG_WINDOW) {
            last = modal;
        }
    }
    return last;
}

} // namespace boardtest
