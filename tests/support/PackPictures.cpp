/*
 * Rebuilds the pictures of an asset pack for tests to compare, from atlases and from plain image
 * files. A frame list is parsed, its texture loaded, and each frame copied onto a clear canvas of
 * its source size, undoing trimming and rotation. The pack-wide walk handles frame lists first and
 * remembers their textures, then loads the remaining images whole. Failures come back as an empty
 * result, with the reason written through the optional error pointer.
 */
#include "support/PackPictures.h"

#include "engine/media/detail/AssetPath.h"
#include "engine/media/detail/FrameList.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <set>

namespace testsupport {

namespace {

namespace fs = std::filesystem;
using engine::media_detail::FrameList;
using engine::media_detail::FrameRecord;

bool slurp(const fs::path& path, std::string& out) {
    return engine::media_detail::readWholeFile(path.string(), out);
}

// The texture sits beside its list.
fs::path textureOf(const fs::path& plist, const FrameList& list) {
    // A list that names no texture gets its own stem with .png: ui/buttons.plist pairs with
    // ui/buttons.png.
    return plist.parent_path() /
           (list.textureFile.empty() ? plist.stem().string() + ".png" : list.textureFile);
}

// The list and its texture, or false with the reason.
bool readAtlas(const fs::path& plist, FrameList& list, engine::Image& texture, std::string* error) {
    // Each failure goes through here, so the message starts with the list's path and a null error
    // pointer is allowed.
    auto fail = [&](const std::string& why) {
        if (error)
            *error = plist.string() + ": " + why;
        return false;
    };
    std::string xml, why;
    if (!slurp(plist, xml))
        return fail("cannot be read");
    auto parsed = engine::media_detail::parseFrameList(xml, &why);
    if (!parsed)
        return fail(why);
    // The list is handed over before the texture is tried, so on false the caller may hold a
    // filled list and must not use it.
    list = std::move(*parsed);
    const fs::path tex = textureOf(plist, list);
    if (!texture.load(tex.string()))
        return fail("its texture " + tex.string() + " does not load");
    return true;
}

// The frame at its source size, as a sprite of it draws it.
engine::Image untrimmed(const FrameRecord& r, const engine::Image& texture) {
    engine::Image out;
    out.width = static_cast<int>(std::lround(r.sourceW));
    out.height = static_cast<int>(std::lround(r.sourceH));
    // Zero bytes make the canvas fully transparent, so whatever the copy below does not touch
    // stays clear. The cast widens the product before it can overflow int.
    out.rgba.assign(static_cast<size_t>(out.width) * out.height * 4, 0);
    // w and h are the upright size even for a rotated frame; in the texture that region is h wide
    // and w tall.
    const int w = static_cast<int>(r.rect.w), h = static_cast<int>(r.rect.h);
    const int rx = static_cast<int>(r.rect.x), ry = static_cast<int>(r.rect.y);
    // The offset is the kept box's centre from the source's centre, y up.
    const int left = static_cast<int>(std::lround((r.sourceW - w) / 2 + r.offsetX));
    // A 40x20 box in a 100x80 source with offset (10, 5) lands at left (100-40)/2+10 = 40 and top
    // (80-20)/2-5 = 25. The y offset is subtracted because image rows run downwards.
    const int top = static_cast<int>(std::lround((r.sourceH - h) / 2 - r.offsetY));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int dx = left + x, dy = top + y;
            // Pixels that fall outside the source size are dropped, which keeps the write below
            // inside the buffer.
            if (dx < 0 || dy < 0 || dx >= out.width || dy >= out.height)
                continue;
            // Stored turned clockwise: the picture's left column is the region's top row.
            const auto p = r.rotated ? texture.at(rx + (h - 1 - y), ry + x) : texture.at(rx + x, ry + y);
            std::memcpy(&out.rgba[(static_cast<size_t>(dy) * out.width + dx) * 4], &p, 4);
        }
    return out;
}

// Every frame of the list, named `prefix#frame`; false with the reason when it does not read.
bool framesOf(const fs::path& plist, const std::string& prefix, std::vector<PackPicture>& out,
              std::string* error, fs::path* textureFile = nullptr) {
    FrameList list;
    engine::Image texture;
    if (!readAtlas(plist, list, texture, error))
        return false;
    if (textureFile)
        *textureFile = textureOf(plist, list);
    // Frames are added only after list and texture have both been read, so a failure adds nothing
    // to out.
    for (const FrameRecord& r : list.frames)
        out.push_back({prefix + "#" + r.name, untrimmed(r, texture)});
    return true;
}

} // namespace

std::vector<PackPicture> atlasPictures(const std::string& plist, std::string* error) {
    std::vector<PackPicture> out;
    if (!framesOf(plist, fs::path(plist).filename().string(), out, error))
        out.clear();
    return out;
}

engine::Image atlasPicture(const std::string& plist, const std::string& frame, std::string* error) {
    FrameList list;
    engine::Image texture;
    if (!readAtlas(plist, list, texture, error))
        return {};
    // The first frame with this name wins, and only that one is rebuilt.
    for (const FrameRecord& r : list.frames)
        if (r.name == frame)
            return untrimmed(r, texture);
    if (error)
        *error = plist + " has no frame " + frame;
    return {};
}

std::vector<PackPicture> packPictures(const std::string& pack, std::string* error) {
    std::vector<PackPicture> out;
    std::set<fs::path> textures;
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(pack))
        if (e.is_regular_file())
            files.push_back(e.path());
    // A fixed order makes the first failure reported the same on each run.
    std::sort(files.begin(), files.end());
    // Frame lists first, so their textures are judged frame by frame, not whole.
    for (const fs::path& f : files) {
        std::string xml;
        // A .plist that cannot be read or has no frames key is passed over here, not reported;
        // once the key is present, a failure in framesOf ends the whole call.
        if (f.extension() != ".plist" || !slurp(f, xml) || xml.find("<key>frames</key>") == std::string::npos)
            continue;
        fs::path texture;
        if (!framesOf(f, fs::relative(f, pack).string(), out, error, &texture))
            return {};
        textures.insert(texture);
    }
    for (const fs::path& f : files) {
        // A texture already claimed by a frame list is skipped, since its frames are in the
        // result.
        if ((f.extension() != ".png" && f.extension() != ".jpg") || textures.count(f))
            continue;
        engine::Image image;
        if (!image.load(f.string())) {
            if (error)
                *error = f.string() + " does not load";
            return {};
        }
        out.push_back({fs::relative(f, pack).string(), std::move(image)});
    }
    // Frames and whole images were added in two passes, so the names are merged into one order
    // here.
    std::sort(out.begin(), out.end(),
              [](const PackPicture& a, const PackPicture& b) { return a.name < b.name; });
    return out;
}

} // namespace testsupport
