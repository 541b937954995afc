#pragma once

#include "BuildConfig.h"
#include "shared/AudioManager.h"
#include "engine/io/FileUtils.h"
#include "engine/media/AppRunner.h"
#include "text/TranslateManager.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace bench_support {

// The game as the scene benchmarks run it: headless with the GL renderer, saves in a fresh
// temporary folder, the game's search path (hand-made files first, then the generated pack),
// a silent audio player and the strings loaded. What the scenes need beyond that is up to
// each benchmark.
inline std::unique_ptr<engine::AppRunner> makeHeadlessGame() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_RENDER_DRIVER", "opengl", 0);
    char pattern[] = "/tmp/velquor-bench-XXXXXX";
    if (const char* dir = mkdtemp(pattern)) {
        engine::FileUtils::getInstance().setWritablePath(dir);
    }
    engine::FileUtils::getInstance().setSearchPaths({std::string(build_config::kSourceDir) + "/assets/",
                                                     std::string(build_config::kBinaryDir) + "/assets/"});
    engine::AppRunner::Options options;
    options.headless = true;
    auto made = std::make_unique<engine::AppRunner>(options);
    AudioManager::getInstance()->setPlayer(std::make_unique<AudioManager::Player>());
    (void)TranslateManager::getInstance();
    return made;
}

} // namespace bench_support
