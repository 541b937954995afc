#include "engine/media/TextureCache.h"

#include "engine/media/Texture.h"
#include "engine/media/detail/AssetPath.h"
#include "engine/media/detail/MediaLog.h"

namespace engine {

TextureCache* TextureCache::getInstance() {
    static TextureCache* cache = new TextureCache();
    return cache;
}

Texture* TextureCache::addImage(const std::string& file) {
    if (auto it = textures_.find(file); it != textures_.end())
        return it->second.get();
    const std::string path = media_detail::resolveAssetPath(file);
    Texture* t = nullptr;
    if (path.empty()) {
        if (reported_.insert(file).second)
            media_detail::logLine("picture not found: '%s'", file.c_str());
        return nullptr;
    }
    t = Texture::createFromFile(path);
    if (!t)
        return nullptr;
    reported_.erase(file);
    textures_[file] = RefPtr<Texture>(t);
    return t;
}

void TextureCache::addTexture(const std::string& key, Texture* texture) {
    if (texture)
        textures_[key] = RefPtr<Texture>(texture);
}

Texture* TextureCache::getTextureForKey(const std::string& key) const {
    auto it = textures_.find(key);
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::removeTextureForKey(const std::string& key) {
    textures_.erase(key);
    reported_.erase(key);
}

void TextureCache::removeTexture(Texture* texture) {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.get() == texture)
            it = textures_.erase(it);
        else
            ++it;
    }
}

void TextureCache::removeAllTextures() {
    textures_.clear();
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second->getReferenceCount() == 1)
            it = textures_.erase(it);
        else
            ++it;
    }
}

} // namespace engine
