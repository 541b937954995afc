#pragma once

// Private to engine/media: the one window and renderer of the process.
#include <SDL2/SDL.h>

#include <string>

namespace engine::media_detail {

struct Backend {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::string rendererName;
    bool ownsHiddenWindow = false; // made on demand for textures before any view
};

Backend& backend();

[[nodiscard]] bool initVideo();
// Opens the window and a renderer: the one in SDL_RENDER_DRIVER if set, else
// OpenGL, OpenGL ES 2, then software.
[[nodiscard]] bool openWindow(const std::string& title, int width, int height, bool resizable, bool visible);
void closeWindow();
// The renderer, opening a small hidden window when no view has made one yet.
SDL_Renderer* renderer();
bool isSoftwareRenderer();

} // namespace engine::media_detail
