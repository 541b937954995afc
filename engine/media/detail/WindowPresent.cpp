/*
 * Copies parts of the back buffer to an X11 window through a GLX extension. subBuffer finds the
 * entry point and remembers the answer for the current window; both public functions rely on it.
 * Builds without X11 support answer false.
 */
#include "engine/media/detail/WindowPresent.h"

#include <SDL2/SDL_syswm.h>

#include <cstring>

#include "engine/media/detail/SdlBackend.h"

namespace engine::media_detail {

namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
using CopySubBuffer = void (*)(Display*, unsigned long drawable, int x, int y, int width, int height);
using QueryExtensions = const char* (*)(Display*, int screen);

// A null copy means rectangles cannot be presented; the other handles matter only when it is set.
struct SubBuffer {
    SDL_Window* window = nullptr; // what the answer below was found for
    CopySubBuffer copy = nullptr;
    Display* display = nullptr;
    unsigned long drawable = 0;
};

// Matches whole words in a space-separated list, so a longer name that merely contains the word
// does not count. A null list gives false.
bool hasWord(const char* list, const char* word) {
    const size_t n = std::strlen(word);
    for (const char* at = list; at && (at = std::strstr(at, word)) != nullptr; at += n)
        if ((at == list || at[-1] == ' ') && (at[n] == ' ' || at[n] == '\0'))
            return true;
    return false;
}

SubBuffer& subBuffer() {
    static SubBuffer s;
    Backend& b = backend();
    if (s.window == b.window)
        return s;
    s = SubBuffer{};
    // Set before the checks, so a negative answer is remembered too.
    s.window = b.window;
    if (!b.window || b.rendererName != "opengl" || SDL_GL_GetCurrentContext() == nullptr)
        return s;
    SDL_SysWMinfo info;
    // SDL requires the version to be filled in before the query.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(b.window, &info) || info.subsystem != SDL_SYSWM_X11)
        return s;
    // GLX hands out a stub for any name, so the extension string decides.
    const auto query = reinterpret_cast<QueryExtensions>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
    if (!query || !hasWord(query(info.info.x11.display, DefaultScreen(info.info.x11.display)),
                           "GLX_MESA_copy_sub_buffer"))
        return s;
    s.copy = reinterpret_cast<CopySubBuffer>(SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
    s.display = info.info.x11.display;
    s.drawable = info.info.x11.window; // SDL draws into the X window itself
    return s;
}
#endif

} // namespace

bool canPresentRects() {
#if defined(SDL_VIDEO_DRIVER_X11)
    return subBuffer().copy != nullptr;
#else
    return false;
#endif
}

bool presentRects(const SDL_Rect* rects, int count) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SubBuffer& s = subBuffer();
    int width = 0, height = 0;
    if (!s.copy || SDL_GetRendererOutputSize(backend().renderer, &width, &height) != 0)
        return false;
    // SDL batches draw calls; they must reach GL before the copies.
    SDL_RenderFlush(backend().renderer);
    // GLX counts rows from the bottom; each copy flushes the GL commands before it.
    for (int i = 0; i < count; ++i)
        s.copy(s.display, s.drawable, rects[i].x, height - rects[i].y - rects[i].h, rects[i].w, rects[i].h);
    return true;
#else
    (void)rects;
    (void)count;
    return false;
#endif
}

} // namespace engine::media_detail
