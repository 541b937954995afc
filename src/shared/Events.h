#pragma once

#include <vector>

#include "engine/core/CustomEvent.h"
#include "engine/core/Types.h"

struct InfoEntry; // ui/Information.h

// The custom events the scenes send each other, each with its payload. The answers of
// the Android activity are the bridge's own (platform/BridgeEvents.h).
namespace events {

// A touch at scene coordinates: the puzzle scene and the tutorial to every panel.
inline constexpr engine::CustomEvent<engine::Vec2> kTouchBegan{"touchBegan"};
inline constexpr engine::CustomEvent<engine::Vec2> kTouchMove{"touchMove"};
// The hint's cells: the puzzle scene to every panel, after 3 s without a move.
inline constexpr engine::CustomEvent<std::vector<int>> kCardBlink{"cardBlink"};
inline constexpr engine::CustomEvent<void> kCardUnBlink{"cardUnBlink"};
// A panel moved or skill 5 or 6 ran: every panel shows its number again.
inline constexpr engine::CustomEvent<void> kShowLabel{"showLabel"};
// A notice for the information layer (the shop's bonuses).
inline constexpr engine::CustomEvent<InfoEntry> kAddInfo{"addInfo"};
// The header's diamond counter and "new" badge (the shop, the information layer).
inline constexpr engine::CustomEvent<void> kShowDiamond{"showDiamond"};
inline constexpr engine::CustomEvent<void> kHideDiamond{"hideDiamond"};
inline constexpr engine::CustomEvent<void> kVideoMark{"videoMark"};

} // namespace events
