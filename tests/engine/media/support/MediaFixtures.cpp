/*
 * Puts input files on disk for media tests: a folder under a "media-" prefix, a file holding
 * exactly the bytes given, and a sine tone behind a WAV header written field by field.
 */
#include "engine/media/support/MediaFixtures.h"

#include "support/TestFolders.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <vector>

namespace media_test {

std::string tempDir(const std::string& name) {
    return testsupport::scratchFolder("media-" + name);
}

void writeFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary);
    out << content;
}

void writeWav(const std::string& path, double seconds, int rate) {
    // The fraction is cut off: 0.5 s at 22050 gives 11025 frames.
    const auto frames = static_cast<uint32_t>(seconds * rate);
    std::vector<int16_t> samples(frames);
    for (uint32_t i = 0; i < frames; ++i)
        samples[i] = static_cast<int16_t>(8000 * std::sin(i * 0.05));
    auto u32 = [](std::ofstream& o, uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](std::ofstream& o, uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
    std::ofstream o(path, std::ios::binary);
    const uint32_t dataBytes = frames * 2;
    o.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36, plus the samples. Numbers go out in the host's byte order, and
    // WAV needs little-endian.
    u32(o, 36 + dataBytes);
    o.write("WAVEfmt ", 8);
    u32(o, 16);
    u16(o, 1);
    u16(o, 1);
    u32(o, static_cast<uint32_t>(rate));
    // Bytes per second: one mono frame takes 2 bytes, so 22050 gives 44100.
    u32(o, static_cast<uint32_t>(rate * 2));
    u16(o, 2);
    u16(o, 16);
    o.write("data", 4);
    u32(o, dataBytes);
    o.write(reinterpret_cast<const char*>(samples.data()), dataBytes);
}

} // namespace media_test
