#pragma once

#include "engine/media/Image.h"

#include <string>
#include <vector>

// Pictures of the generated asset pack as the player sees them: an atlas frame is
// rebuilt at its untrimmed size, the trimmed-away border clear, turned back upright.
namespace testsupport {

struct PackPicture {
    std::string name; // the file's path in the pack, with "#frame" for an atlas frame
    engine::Image image;
};

// Every frame of the frame list at `plist` (a path), each at its source size. Empty
// with `error` set when the list or its texture does not read.
std::vector<PackPicture> atlasPictures(const std::string& plist, std::string* error = nullptr);

// One frame of the list by name; an empty image when it is not there.
engine::Image atlasPicture(const std::string& plist, const std::string& frame, std::string* error = nullptr);

// Every picture under `pack`: each frame of each atlas, and each other PNG or JPEG
// (particle and font textures included) whole. Sorted by name.
std::vector<PackPicture> packPictures(const std::string& pack, std::string* error = nullptr);

} // namespace testsupport
