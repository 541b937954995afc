#pragma once

// Tags that more than one scene looks for. Children are found by their tag, and a
// node's z-order equals its tag, so these numbers also fix what is drawn over what.
namespace tags {

// The tutorial's tap marker over its board, which the skill window takes away.
inline constexpr int kTutorialTapMarker = 370;
// A board panel's tag is its cell plus this.
inline constexpr int kPanelBase = 5;
// A window (Modal) over its scene or over the header.
inline constexpr int kWindow = 373;
inline constexpr int kHeader = 376;
inline constexpr int kShop = 395;
inline constexpr int kStatus = 396;
// The diamond counter, on the header's scene so it shows over windows and the header.
inline constexpr int kDiamondCounter = 397;
inline constexpr int kLock = 400;
inline constexpr int kInformation = 401;

} // namespace tags
