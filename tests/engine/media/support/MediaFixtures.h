#pragma once

#include <string>

namespace media_test {

// A fresh folder under the system temp dir, removed by nobody (tests are short-lived).
std::string tempDir(const std::string& name);
void writeFile(const std::string& path, const std::string& content);
// 16-bit mono PCM sine, `seconds` long.
void writeWav(const std::string& path, double seconds, int rate = 22050);

} // namespace media_test
