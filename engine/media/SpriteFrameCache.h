#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class SpriteFrame;
class Texture;

// Frames of packed atlases by name.
class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();

    // Adds the frames of a frame-list file, with the picture named in its
    // metadata or else the list's name with ".png". False (one log line) when
    // the list or its picture cannot be used; then nothing is added.
    bool addSpriteFramesWithFile(const std::string& plist);
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    bool addSpriteFramesWithFile(const std::string& plist, Texture* texture);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;

    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // Null, and one log line per name, when no loaded atlas has the frame.
    SpriteFrame* getSpriteFrameByName(const std::string& name);
    bool hasSpriteFrame(const std::string& name) const;

    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFrames();

private:
    SpriteFrameCache() = default;
    bool addFromText(const std::string& plist, const std::string& xml, Texture* texture,
                     const std::string& textureFile);

    std::map<std::string, RefPtr<SpriteFrame>> frames_;
    std::map<std::string, std::vector<std::string>> framesOfFile_;
    std::set<std::string> reported_;
};

} // namespace engine
