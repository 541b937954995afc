/*
 * Finds assets through the file utilities and reads files whole, in binary mode so that line
 * endings stay as stored; a failed open leaves `out` untouched.
 */
#include "engine/media/detail/AssetPath.h"

#include <fstream>
#include <sstream>

#include "engine/io/FileUtils.h"

namespace engine::media_detail {

std::string resolveAssetPath(const std::string& name) {
    return FileUtils::getInstance().fullPathForFilename(name);
}

bool readWholeFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

} // namespace engine::media_detail
