#pragma once

#include <functional>
#include <string>
#include <vector>

struct SoundJob {
    std::string name; // asset path ending in .mp3
    std::function<bool(const std::string& outDir, const std::string& tmpDir)> make;
};

// Every effect, voice and music loop of the pack, synthesised and encoded with lame.
std::vector<SoundJob> soundJobs();
