#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::media_detail {

struct FrameBox {
    float x = 0, y = 0, w = 0, h = 0;
};

// One frame of a packed atlas, in the atlas's own pixel units.
struct FrameRecord {
    std::string name;
    FrameBox rect;                  // region in the texture, unrotated size
    bool rotated = false;           // stored turned by 90 degrees clockwise
    float offsetX = 0, offsetY = 0; // centre of the trimmed box from the source centre, y up
    float sourceW = 0, sourceH = 0; // untrimmed size
};

struct FrameList {
    int format = 0;
    std::string textureFile; // from the metadata, may be empty
    std::vector<FrameRecord> frames;
};

// Reads the property-list frame-list format (formats 0 to 3).
std::optional<FrameList> parseFrameList(std::string_view xml, std::string* error = nullptr);

// "{{x,y},{w,h}}" and "{a,b}" as the packing tools write them.
bool parseBox(std::string_view s, FrameBox& out);
bool parsePair(std::string_view s, float& a, float& b);

} // namespace engine::media_detail
