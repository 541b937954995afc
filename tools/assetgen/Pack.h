#pragma once

#include "Art.h"

#include <string>
#include <vector>

struct RenderedPicture {
    std::string name;
    paint::Image image;
};

// Draws one picture into a fresh transparent image.
paint::Image render(const PictureDef& def);

struct PackOptions {
    bool trim = true;          // frames keep only their visible box (plus one clear texel)
    bool allowRotation = true; // wide frames may be stored turned when that packs smaller
};

// Packs the pictures into one texture and writes base.png and base.plist
// (frame list format 2). Returns false when a file cannot be written.
[[nodiscard]] bool writeAtlas(const std::string& outDir, const std::string& base,
                              const std::vector<RenderedPicture>& pictures, const PackOptions& options = {});

// XML escaping for the property lists we write.
std::string xmlEscape(const std::string& s);
