#pragma once

namespace engine {
class SdlCanvas;
}

namespace engine::media_detail {

bool hasPendingCaptures();
// Called by the screen canvas after a frame is drawn, before it is shown.
void runPendingCaptures(SdlCanvas& canvas);

} // namespace engine::media_detail
