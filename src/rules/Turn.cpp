/*
 * Plays a turn as a chain of steps over the board in DataManager. merge() and slide() each empty a
 * cell and let next() choose what fills it, and the returned Step is the input of the following
 * call. The chain ends when next() asks for a spawn.
 */
#include "rules/Turn.h"

#include "rules/Continues.h"
#include "state/DataManager.h"

namespace turn {

Begun begin(DataManager& dm, int from, int to) {
    dm.setMoveNum(dm.getMoveNum() + 1);
    Begun begun;
    begun.source = dm.getCardStruct(from);
    begun.target = dm.getCardStruct(to);
    const CardStruct& target = begun.target;
    if (target.type == CardType::ENEMY && dm.getHp(target.lv) > dm.getMaxKillHp()) {
        dm.setMaxKillHp(dm.getHp(target.lv));
    }
    // Counts the move-time missions; does nothing once the current one is complete.
    dm.checkMoveMission(begun.source, target);
    // Charges are spent last because each one spent changes the panels' numbers, and the hit
    // points and mission goals above must be read as the move found them.
    if (dm.getSkill5Num() > 0) {
        dm.setSkill5Num(dm.getSkill5Num() - 1);
        ++begun.chargesSpent;
    }
    if (dm.getSkill6Num() > 0) {
        dm.setSkill6Num(dm.getSkill6Num() - 1);
        ++begun.chargesSpent;
    }
    return begun;
}

Step merge(DataManager& dm, int from, int to) {
    dm.mergeGrid(from, to);
    // Comes after the merge so that a skill level goal sees the merged panel on the board.
    if (!dm.isCurrentMissionComplete()) {
        dm.checkMission();
    }
    return next(dm, from, to);
}

Step slide(DataManager& dm, const Step& step) {
    dm.moveGrid(step.from, step.to);
    return next(dm, step.from, step.to);
}

CardStruct spawn(DataManager& dm, int cell) {
    return dm.addSpawnCard(cell);
}

End end(DataManager& dm) {
    End end;
    end.mergeable = dm.getBlinkCardGrids();
    end.resultNext = end.mergeable.empty() && continues::left(dm) <= 0;
    end.missionWaiting = dm.isCurrentMissionComplete();
    return end;
}

Step next(const DataManager& dm, int emptied, int toward) {
    const int n = dm.getGrid();
    const int behind = dm.getFillInGrid(emptied, toward);
    Step step;
    // A cell index outside the board means there is no panel behind to slide in, so the emptied
    // cell gets a new one.
    if (behind >= 0 && behind < n * n) {
        step.from = behind;
        step.to = emptied;
    } else {
        step.spawn = true;
        step.to = emptied;
    }
    return step;
}

End play(DataManager& dm, int from, int to) {
    (void)begin(dm, from, to);
    Step step = merge(dm, from, to);
    while (!step.spawn) {
        step = slide(dm, step);
    }
    (void)spawn(dm, step.to);
    return end(dm);
}

} // namespace turn
