#pragma once

#include <string>

// Mock-ups of the board and a window composed from the pack's own pictures,
// for looking at the style as a whole.
[[nodiscard]] bool writePreviews(const std::string& dir);
