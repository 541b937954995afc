#pragma once

#include <map>
#include <set>
#include <string>

#include "engine/core/Ref.h"

namespace engine {

class Texture;

// Pictures by file name (as given, resolved through the search paths).
class TextureCache {
public:
    static TextureCache* getInstance();

    // The cached texture, loading it on first use; null (and one log line)
    // when the file is missing or damaged.
    Texture* addImage(const std::string& file);
    // Caches a texture made elsewhere under a key of the caller's choice.
    void addTexture(const std::string& key, Texture* texture);
    Texture* getTextureForKey(const std::string& key) const;
    void removeTextureForKey(const std::string& key);
    void removeTexture(Texture* texture);
    void removeAllTextures();
    // Drops textures nobody but the cache holds.
    void removeUnusedTextures();

private:
    TextureCache() = default;
    std::map<std::string, RefPtr<Texture>> textures_;
    std::set<std::string> reported_;
};

} // namespace engine
