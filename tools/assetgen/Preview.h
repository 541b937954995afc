#pragma once

#include <string>

// Mock-ups of the board and a window composed from the pack's own pictures,
// for looking at the style as a whole.
// Captions come from the string tables in stringsDir.
[[nodiscard]] bool writePreviews(const std::string& dir, const std::string& stringsDir);
