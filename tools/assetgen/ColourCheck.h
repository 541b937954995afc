#pragma once

#include <string>

// Renders the three panel kinds as seen with normal vision, deuteranopia and
// protanopia into one comparison PNG and prints the tint distances.
[[nodiscard]] bool writeColourCheck(const std::string& path);
