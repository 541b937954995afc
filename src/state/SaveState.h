#pragma once

// Process-wide flags the parameter and board tables share while a load runs.
namespace save_state {

// False while loading a damaged file: nothing is written into it.
extern bool insertMissingKeys;
// Set when the save file could not be read and could not be moved aside:
// writing then would overwrite the player's data.
extern bool writesBlocked;

} // namespace save_state
