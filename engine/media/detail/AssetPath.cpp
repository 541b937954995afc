#include "engine/media/detail/AssetPath.h"

#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace engine::media_detail {

namespace {
bool isFile(const std::string& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
}  // namespace

std::string resolveAssetPath(const std::string& name) {
  if (name.empty()) return {};
  if (isFile(name)) return name;
  return {};
}

bool readWholeFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

}  // namespace engine::media_detail
