#include "engine/media/TextureCache.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <system_error>

#include "engine/core/WorkerThreads.h"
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
    if (auto ahead = ahead_.find(file); ahead != ahead_.end()) {
        // Read from another file (the search paths changed since): not this picture.
        std::optional<Image> image;
        if (ahead->second.path == path)
            image = ahead->second.image.get();
        ahead_.erase(ahead);
        if (image)
            t = Texture::createFromImage(*image);
    }
    // A damaged file is read again here, which reports why.
    if (!t)
        t = Texture::createFromFile(path);
    if (!t)
        return nullptr;
    reported_.erase(file);
    textures_[file] = RefPtr<Texture>(t);
    return t;
}

void TextureCache::readAhead(const std::string& file) {
    if (textures_.count(file) != 0 || ahead_.count(file) != 0)
        return;
    std::string path = media_detail::resolveAssetPath(file);
    // Without a thread to spare addImage reads it on its own thread.
    if (path.empty() || !canStartWorkerThreads())
        return;
    // The loaders start once here, so the reading threads never race to do it.
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    try {
        auto image = std::async(std::launch::async, [path]() -> std::optional<Image> {
            Image decoded;
            const bool loaded = decoded.load(path);
            // SDL keeps an error message per thread; this thread is not SDL's, so it goes here.
            SDL_TLSCleanup();
            if (!loaded)
                return std::nullopt;
            return decoded;
        });
        ahead_[file] = Ahead{std::move(path), std::move(image)};
    } catch (const std::system_error&) {
        // No thread to spare: addImage reads it on its own thread.
    }
}

void TextureCache::dropReadAhead() {
    // Each future of std::async waits for its thread as it goes.
    ahead_.clear();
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
    ahead_.erase(key);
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
    ahead_.clear();
}

} // namespace engine
