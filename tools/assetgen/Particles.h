#pragma once

#include <string>

// Writes the three particle dictionaries and their textures.
[[nodiscard]] bool writeParticles(const std::string& outDir);
