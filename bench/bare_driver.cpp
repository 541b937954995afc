// The GL driver alone, for the start-up benchmark's memory baseline: SDL's OpenGL renderer
// in a window of the game's size, one frame with one triangle drawn, then the process's
// resident and anonymous memory on stdout ("rss_kb=N anon_kb=N").
#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
long statusKb(const char* field) {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr)
        return -1;
    char line[256];
    long kb = -1;
    while (std::fgets(line, sizeof line, status) != nullptr)
        if (std::strncmp(line, field, std::strlen(field)) == 0)
            kb = std::strtol(line + std::strlen(field), nullptr, 10);
    std::fclose(status);
    return kb;
}
} // namespace

int main() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return 1;
    SDL_Window* window = SDL_CreateWindow("bare", 0, 0, 600, 1024, SDL_WINDOW_HIDDEN);
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE) : nullptr;
    if (renderer == nullptr)
        return 1;
    const SDL_Vertex triangle[3] = {{{100, 100}, {255, 0, 0, 255}, {0, 0}},
                                    {{500, 100}, {0, 255, 0, 255}, {0, 0}},
                                    {{300, 900}, {0, 0, 255, 128}, {0, 0}}};
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_RenderClear(renderer);
    SDL_RenderGeometry(renderer, nullptr, triangle, 3, nullptr, 0);
    SDL_RenderPresent(renderer);
    std::printf("rss_kb=%ld anon_kb=%ld\n", statusKb("VmRSS:"), statusKb("RssAnon:"));
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
