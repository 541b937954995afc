#pragma once

// Private to engine/media: showing parts of the window's back buffer.
#include <SDL2/SDL.h>

namespace engine::media_detail {

// True when rectangles of the back buffer can be put on the window without a swap of the
// whole of it (an OpenGL renderer over GLX with GLX_MESA_copy_sub_buffer).
bool canPresentRects();
// Puts these rectangles (window pixels, y down) of the back buffer on the window; false
// when it cannot, and the caller presents the whole window instead.
bool presentRects(const SDL_Rect* rects, int count);

} // namespace engine::media_detail
