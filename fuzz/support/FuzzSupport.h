#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class Scene;
class Texture;
} // namespace engine

// What every fuzz target shares: a private scratch folder, file helpers, a
// check that stops the run loudly, and a small headless stage to draw on.
namespace fuzz {

inline std::string_view bytes(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A folder of this process under the system temp dir (removed at exit), with a trailing '/'.
const std::string& scratchDir();
// Writes the bytes to scratchDir() + name and returns the full path.
std::string writeScratch(const std::string& name, std::string_view content);
std::optional<std::string> readFile(const std::string& path);
void removeFile(const std::string& path);

// Stops the run (abort) after one line on stdout: stderr may be closed to keep the engines' logs out.
[[noreturn]] void fail(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A 64 x 64 headless window with an empty running scene. Every batch goes
// through a canvas that checks it (indices inside the vertices, whole
// triangles) and reads each vertex before SDL draws it.
class Stage {
public:
    static Stage& get();
    engine::Scene* scene() const { return scene_; }
    // A 16 x 16 picture to stand in for atlases, font pages and particle textures.
    engine::Texture* picture() const { return picture_; }
    // Steps and draws n frames of 1/30 s.
    void frames(int n, float dt = 1.0f / 30.0f);
    // Takes every node off the scene and lets the release pool free them.
    void clear();

private:
    Stage();
    engine::Scene* scene_ = nullptr;
    engine::Texture* picture_ = nullptr;
};

} // namespace fuzz

#define FUZZ_CHECK(cond, ...)                                                                                \
    do {                                                                                                     \
        if (!(cond))                                                                                         \
            ::fuzz::fail(__VA_ARGS__);                                                                       \
    } while (0)
