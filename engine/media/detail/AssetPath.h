#pragma once

#include <string>
#include <vector>

namespace engine::media_detail {

// Full path of an asset name, or "" when no search path holds it.
std::string resolveAssetPath(const std::string& name);
bool readWholeFile(const std::string& path, std::string& out);

} // namespace engine::media_detail
