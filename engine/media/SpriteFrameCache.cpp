/*
 * Loads frame lists and serves their frames by name. A list is read, parsed and matched to a
 * texture before anything is stored, so a failed load leaves no trace and can be tried again.
 * frames_ holds the frames from all sources, while framesOfFile_ remembers which names each list
 * brought, both to skip a second load and to remove them together.
 */
#include "engine/media/SpriteFrameCache.h"

#include "engine/media/SpriteFrame.h"
#include "engine/media/Texture.h"
#include "engine/media/TextureCache.h"
#include "engine/media/detail/AssetPath.h"
#include "engine/media/detail/FrameList.h"
#include "engine/media/detail/MediaLog.h"

namespace engine {

using media_detail::logLine;

namespace {
// Keeps the trailing slash so a file name can be appended directly: 'ui/menu.plist' gives 'ui/',
// and a bare name gives an empty string.
std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool readListText(const std::string& plist, std::string& xml) {
    const std::string path = media_detail::resolveAssetPath(plist);
    if (path.empty() || !media_detail::readWholeFile(path, xml)) {
        logLine("frame list not found: '%s'", plist.c_str());
        return false;
    }
    return true;
}

std::string withPngExtension(const std::string& plist) {
    const auto dot = plist.find_last_of('.');
    const auto slash = plist.find_last_of('/');
    // A dot before the last slash belongs to a folder, so 'v1.2/menu' becomes 'v1.2/menu.png'
    // instead of being cut at the folder's dot.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return plist + ".png";
    return plist.substr(0, dot) + ".png";
}
} // namespace

// The static is a plain pointer, so static teardown at exit does not destroy the cache or release
// its frames.
SpriteFrameCache* SpriteFrameCache::getInstance() {
    static SpriteFrameCache* cache = new SpriteFrameCache();
    return cache;
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    return framesOfFile_.count(plist) != 0;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    return addSpriteFramesWithFile(plist, std::string());
}

// Lists are recognised by the exact path string. One already loaded returns true without a look at
// the texture argument, here and in the overload below.
bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile) {
    if (isSpriteFramesWithFileLoaded(plist))
        return true;
    std::string xml;
    return readListText(plist, xml) && addFromText(plist, xml, nullptr, textureFile);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture* texture) {
    if (isSpriteFramesWithFileLoaded(plist))
        return true;
    std::string xml;
    return readListText(plist, xml) && addFromText(plist, xml, texture, std::string());
}

// Picks the texture in this order: the one passed in, the named file, the picture named by the
// list, then the list's own name with a png extension.
bool SpriteFrameCache::addFromText(const std::string& plist, const std::string& xml, Texture* texture,
                                   const std::string& textureFile) {
    std::string why;
    const auto list = media_detail::parseFrameList(xml, &why);
    if (!list) {
        logLine("frame list '%s' is damaged: %s", plist.c_str(), why.c_str());
        return false;
    }
    if (!texture) {
        std::string name = textureFile;
        if (name.empty() && !list->textureFile.empty()) {
            // The metadata names the picture relative to the list itself.
            name = folderOf(plist) + list->textureFile;
            // The bare name is used only if it resolves and the path beside the list does not; if
            // neither does, the log names the path beside the list.
            if (media_detail::resolveAssetPath(name).empty() &&
                !media_detail::resolveAssetPath(list->textureFile).empty())
                name = list->textureFile;
        }
        if (name.empty())
            name = withPngExtension(plist);
        texture = TextureCache::getInstance()->addImage(name);
        if (!texture) {
            logLine("frame list '%s': its picture '%s' cannot be used", plist.c_str(), name.c_str());
            return false;
        }
    }
    // Creating this entry marks the list as loaded, so it comes after every failure return. A list
    // whose frames are all skipped still counts as loaded.
    std::vector<std::string>& names = framesOfFile_[plist];
    for (const auto& r : list->frames) {
        // The bounds check needs the size as stored: a rotated 30 by 50 frame at x 10 reaches x
        // 60. The half pixel below tolerates fractional coordinates.
        const float w = r.rotated ? r.rect.h : r.rect.w;
        const float h = r.rotated ? r.rect.w : r.rect.h;
        if (r.rect.x + w > texture->width() + 0.5f || r.rect.y + h > texture->height() + 0.5f) {
            logLine("frame '%s' of '%s' lies outside its picture; skipped", r.name.c_str(), plist.c_str());
            continue;
        }
        SpriteFrame* f = SpriteFrame::create(texture, Rect(r.rect.x, r.rect.y, r.rect.w, r.rect.h), r.rotated,
                                             Vec2(r.offsetX, r.offsetY), Size(r.sourceW, r.sourceH));
        // The map's reference keeps the autoreleased frame alive. A name already present is
        // replaced, so the last list loaded wins.
        frames_[r.name] = RefPtr<SpriteFrame>(f);
        // Forgets an earlier miss, so the name is logged again if it is later removed and asked
        // for.
        reported_.erase(r.name);
        names.push_back(r.name);
    }
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (frame)
        frames_[name] = RefPtr<SpriteFrame>(frame);
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) {
    auto it = frames_.find(name);
    if (it != frames_.end())
        return it->second.get();
    // insert reports true only for a new name, so a lookup repeated every frame logs its miss
    // once.
    if (reported_.insert(name).second)
        logLine("sprite frame not found: '%s'", name.c_str());
    return nullptr;
}

bool SpriteFrameCache::hasSpriteFrame(const std::string& name) const {
    return frames_.count(name) != 0;
}

// Drops only the cache's references; a sprite showing one of these frames holds its own.
// Forgetting the list lets it be loaded again.
void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto it = framesOfFile_.find(plist);
    if (it == framesOfFile_.end())
        return;
    for (const std::string& n : it->second)
        frames_.erase(n);
    framesOfFile_.erase(it);
}

// The name stays in its list's record, which is harmless because erasing an absent name does
// nothing. The list still counts as loaded, so adding it again does not bring the frame back.
void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    frames_.erase(name);
}

void SpriteFrameCache::removeSpriteFrames() {
    // Both maps are cleared together; otherwise lists would still count as loaded with their
    // frames gone.
    frames_.clear();
    framesOfFile_.clear();
}

} // namespace engine
