#pragma once

namespace engine {
class Label;
}

// Scales a one-line label down, never up, so its width stays within `width` design units,
// the way a counter makes room for a long number; `scale` is its own scale when it fits.
void fitToWidth(engine::Label* label, float width, float scale = 1.0f);
