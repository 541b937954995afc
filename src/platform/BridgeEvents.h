#pragma once

#include "engine/core/CustomEvent.h"

// What the bridge dispatches when the activity answers with codes 1 to 5.
namespace bridge_events {

// 1: the skill-point video paid (the puzzle scene's gauge).
inline constexpr engine::CustomEvent<void> kSkillPointVideo{"ADOK"};
// 2: the free bonus's video (the shop).
inline constexpr engine::CustomEvent<void> kFreeBonusVideo{"BDOK"};
// 3: the login bonus's video (the shop).
inline constexpr engine::CustomEvent<void> kLoginBonusVideo{"CDOK"};
// 4: the continue offer's video (the puzzle scene).
inline constexpr engine::CustomEvent<void> kContinueVideo{"DDOK"};
// 5: one more unit-unlock video counted (the unit scene's gauge).
inline constexpr engine::CustomEvent<void> kUnitVideo{"EDOK"};

} // namespace bridge_events
