#include "Bots.h"

#include "state/BigInt.h"
#include "state/DataManager.h"

#include <limits>

namespace sim {
namespace {

// The mission types, as the chain numbers them.
enum : int { kStrongWeapon = 0, kStrongEnemy = 1, kSkillLevel = 2, kAbsorbSkill = 3, kUseSkills = 4 };

// A move that completes the mission beats anything the greedy value can add up to.
constexpr double kCompletes = 1e6;

class MissionBot : public Bot {
public:
    std::optional<Move> choose(DataManager& state) override {
        model_.copyFrom(state);
        const auto moves = model_.legalMoves();
        const bool chasing = !state.isCurrentMissionComplete() && state.getCurrentMission().order >= 0;
        const Mission mission = state.getCurrentMission();
        std::optional<Move> best;
        double bestValue = -std::numeric_limits<double>::infinity();
        for (const Move& move : moves) {
            const Model::Gain gain = model_.gainOf(move);
            double value = valueOf(gain);
            if (chasing) {
                value += towards(mission, move, gain);
            }
            // The first of equals, so the choice is the same on every run.
            if (value > bestValue) {
                bestValue = value;
                best = move;
            }
        }
        return best;
    }

private:
    // What a move adds towards the mission: all when it completes it, a step when it builds towards it.
    double towards(const Mission& mission, const Move& move, const Model::Gain& gain) {
        DataManager& dm = model_.state();
        const CardStruct a = dm.getCardStruct(move.from);
        const CardStruct b = dm.getCardStruct(move.to);
        const bool weapons = a.type == CardType::WEAPON && b.type == CardType::WEAPON;
        const bool skills = a.type == CardType::SKILL && b.type == CardType::SKILL;
        const bool absorb = a.type == CardType::WEAPON && b.type == CardType::SKILL;
        switch (mission.type) {
        case kStrongWeapon:
            if (weapons) {
                return dm.getAttack(b.lv + 1) >= mission.target ? kCompletes : 40.0 * gain.mergedLevel;
            }
            return 0;
        case kStrongEnemy:
            if (b.type == CardType::ENEMY && dm.getHp(b.lv) >= mission.target) {
                return kCompletes;
            }
            return weapons ? 20.0 * gain.mergedLevel : 0.0;
        case kSkillLevel:
            if (skills) {
                return gain.mergedLevel >= mission.target ? kCompletes : 60.0 * gain.mergedLevel;
            }
            // A weapon that takes in a skill panel eats a step of the ladder.
            return absorb ? -30.0 * b.lv : 0.0;
        case kAbsorbSkill:
            if (absorb && b.lv >= mission.target) {
                return kCompletes;
            }
            return skills ? 60.0 * gain.mergedLevel : 0.0;
        case kUseSkills:
            return 2.0 * gain.gauge;
        default:
            return 0;
        }
    }

    Model model_;
};

} // namespace

std::unique_ptr<Bot> makeMissionBot() {
    return std::make_unique<MissionBot>();
}

} // namespace sim
