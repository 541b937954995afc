#pragma once

#include <string>

namespace media_test {

// A fresh folder in the test process's own temporary folder, removed with it at exit.
std::string tempDir(const std::string& name);
void writeFile(const std::string& path, const std::string& content);
// 16-bit mono PCM sine, `seconds` long.
void writeWav(const std::string& path, double seconds, int rate = 22050);

} // namespace media_test
