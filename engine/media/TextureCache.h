#pragma once

#include <future>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "engine/core/Ref.h"
#include "engine/media/Image.h"

namespace engine {

class Texture;

// Pictures by file name (as given, resolved through the search paths).
class TextureCache {
public:
    static TextureCache* getInstance();

    // The cached texture, loading it on first use; null (and one log line)
    // when the file is missing or damaged.
    Texture* addImage(const std::string& file);
    // Starts decoding a picture on another thread, so that the addImage asking for it
    // later only uploads it. Nothing happens when it is cached or being read already, or
    // when no file has that name (addImage reports that).
    void readAhead(const std::string& file);
    bool isReadingAhead(const std::string& file) const { return ahead_.count(file) != 0; }
    // Waits for the pictures still decoding and forgets every one read ahead, so no
    // reading thread outlives the window it was read for.
    void dropReadAhead();
    // Caches a texture made elsewhere under a key of the caller's choice.
    void addTexture(const std::string& key, Texture* texture);
    Texture* getTextureForKey(const std::string& key) const;
    // Also forgets a picture being read ahead under that key.
    void removeTextureForKey(const std::string& key);
    void removeTexture(Texture* texture);
    void removeAllTextures();

private:
    TextureCache() = default;
    struct Ahead {
        std::string path; // as resolved when the read began
        std::future<std::optional<Image>> image;
    };
    std::map<std::string, RefPtr<Texture>> textures_;
    std::map<std::string, Ahead> ahead_;
    std::set<std::string> reported_;
};

} // namespace engine
