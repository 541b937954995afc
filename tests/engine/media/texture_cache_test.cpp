/*
 * Checks that a picture read ahead into the texture cache shows the same pixels as one loaded
 * directly, and that the cache copes with changed search paths, replaced files, unreadable files
 * and scene changes. The pictures are generated, written as PNG into the test's own folder, loaded
 * through the cache and mostly judged by the rendered frame. The cache and the search paths are
 * shared by the whole process, so the fixture empties the one and restores the other after each
 * test.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/io/FileUtils.h"
#include "engine/media/Sprite.h"
#include "engine/media/Texture.h"
#include "engine/media/TextureCache.h"
#include "engine/media/support/MediaFixtures.h"
#include "engine/media/support/Stage.h"

using engine::Image;
using engine::TextureCache;

namespace {

// Soft edges and every channel different, so a swapped channel or a lost alpha shows.
Image gradient(int w, int h) {
    // Dividing by w - 1 and h - 1 makes the last column and row reach 255, and needs both sizes to
    // be at least 2. With w = 13, alpha runs from 40 at x = 0 to 40 + 12 * 215 / 12 = 255 at x =
    // 12.
    return media_test::makeImage(w, h, [w, h](int x, int y) {
        return Image::Pixel{static_cast<uint8_t>(x * 255 / (w - 1)), static_cast<uint8_t>(y * 255 / (h - 1)),
                            static_cast<uint8_t>((x + y) % 7 * 36), static_cast<uint8_t>(40 + x * 215 / (w - 1))};
    });
}

// An RGB file without alpha (decoded as 24-bit pixels, unlike the 32-bit RGBA files).
void saveRgb(const std::string& path, const Image& img) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, img.width, img.height, 24, SDL_PIXELFORMAT_RGB24);
    ASSERT_NE(s, nullptr);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const Image::Pixel p = img.at(x, y);
            // Rows are stepped by the pitch, not by width * 3, because SDL may pad them: 11 pixels
            // fill 33 bytes, which is no multiple of 4. The alpha of the source pixel is dropped
            // here.
            auto* d = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 3;
            d[0] = p.r, d[1] = p.g, d[2] = p.b;
        }
    EXPECT_EQ(IMG_SavePNG(s, path.c_str()), 0);
    SDL_FreeSurface(s);
}

class TextureCacheTest : public media_test::Stage {
protected:
    void SetUp() override {
        Stage::SetUp();
        // Taken after the base set-up, so TearDown puts back the paths exactly as that step left
        // them.
        before_ = engine::FileUtils::getInstance().getSearchPaths();
    }
    void TearDown() override {
        TextureCache::getInstance()->removeAllTextures();
        engine::FileUtils::getInstance().setSearchPaths(before_);
        Stage::TearDown();
    }

    // What the texture cached under `file` shows, drawn four times its size.
    Image shown(const std::string& file) {
        // Goes through addImage, so it uses a texture already cached, takes up a pending read
        // ahead, or loads the file. On failure the test is marked failed and an empty image comes
        // back.
        engine::Texture* texture = TextureCache::getInstance()->addImage(file);
        EXPECT_NE(texture, nullptr) << file;
        if (texture == nullptr)
            return {};
        auto* sprite = engine::Sprite::createWithTexture(texture);
        sprite->setScale(4.0f);
        sprite->setPosition(engine::Vec2(kWidth / 2.0f, kHeight / 2.0f));
        scene_->addChild(sprite);
        Image img = frame();
        // Only the sprite goes; the texture stays cached for the checks that follow, and the next
        // call draws its own picture alone.
        sprite->removeFromParent();
        return img;
    }

    std::vector<std::string> before_;
};

TEST_F(TextureCacheTest, APictureReadAheadShowsWhatReadingItDirectlyShows) {
    const struct {
        const char* name;
        bool rgb;
        int w, h;
    } cases[] = {{"rgba.png", false, 13, 9}, {"rgb.png", true, 11, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir_ + "/" + c.name;
        if (c.rgb)
            saveRgb(path, gradient(c.w, c.h));
        else
            media_test::savePicture(path, gradient(c.w, c.h));
        auto* cache = TextureCache::getInstance();

        const Image direct = shown(path);
        const bool directOpaque = cache->getTextureForKey(path)->isOpaque();
        // Without this the texture would still be cached, readAhead would have nothing to do, and
        // the second frame would only repeat the first.
        cache->removeTextureForKey(path);

        cache->readAhead(path);
        // The flag must be up straight after the call, and down once shown() has asked for the
        // picture.
        EXPECT_TRUE(cache->isReadingAhead(path));
        const Image ahead = shown(path);
        EXPECT_FALSE(cache->isReadingAhead(path));
        EXPECT_EQ(cache->getTextureForKey(path)->isOpaque(), directOpaque);
        EXPECT_EQ(cache->getTextureForKey(path)->width(), c.w);
        // Compared byte for byte without tolerance: both frames are drawn the same way, so a
        // difference can only come from how the picture was loaded.
        ASSERT_EQ(ahead.rgba.size(), direct.rgba.size());
        EXPECT_TRUE(ahead.rgba == direct.rgba);
        // Read ahead again once cached: nothing more to read.
        cache->readAhead(path);
        EXPECT_FALSE(cache->isReadingAhead(path));
    }
}

TEST_F(TextureCacheTest, AReadAheadNeverShowsAnOutdatedPicture) {
    const auto red = media_test::makeImage(4, 4, [](int, int) { return Image::Pixel{255, 0, 0, 255}; });
    const auto blue = media_test::makeImage(4, 4, [](int, int) { return Image::Pixel{0, 0, 255, 255}; });
    std::filesystem::create_directories(dir_ + "/a");
    std::filesystem::create_directories(dir_ + "/b");
    media_test::savePicture(dir_ + "/a/pic.png", red);
    media_test::savePicture(dir_ + "/b/pic.png", blue);
    auto& files = engine::FileUtils::getInstance();
    auto* cache = TextureCache::getInstance();
    const int cx = kWidth / 2, cy = kHeight / 2;

    // Read from one folder, asked for once another folder comes first: the other's picture.
    files.setSearchPaths({dir_ + "/a/"});
    cache->readAhead("pic.png");
    // The key stays "pic.png" but now resolves to the blue file in /b, so the red data requested
    // from /a must not be used.
    files.setSearchPaths({dir_ + "/b/", dir_ + "/a/"});
    EXPECT_TRUE(media_test::near(at(shown("pic.png"), cx, cy), 0, 0, 255));

    // Removed while being read, then the file changes: the new content.
    cache->removeTextureForKey("pic.png");
    cache->readAhead("pic.png");
    // Removing the key must also drop the read that is still pending; otherwise the blue content
    // could turn up after the file has become red.
    cache->removeTextureForKey("pic.png");
    EXPECT_FALSE(cache->isReadingAhead("pic.png"));
    media_test::savePicture(dir_ + "/b/pic.png", red);
    EXPECT_TRUE(media_test::near(at(shown("pic.png"), cx, cy), 255, 0, 0));
}

TEST_F(TextureCacheTest, MissingOrDamagedPicturesReadAheadGiveNoTexture) {
    auto* cache = TextureCache::getInstance();
    // A file that cannot be found leaves no pending entry behind, unlike the damaged one below,
    // which exists and fails only when decoded.
    cache->readAhead(dir_ + "/missing.png");
    EXPECT_FALSE(cache->isReadingAhead(dir_ + "/missing.png"));
    EXPECT_EQ(cache->addImage(dir_ + "/missing.png"), nullptr);

    const std::string damaged = dir_ + "/damaged.png";
    media_test::writeFile(damaged, "\x89PNG\r\n\x1a\n not really");
    cache->readAhead(damaged);
    // The failure must not be remembered under this key, or the mended file at the end would give
    // null as well.
    EXPECT_EQ(cache->addImage(damaged), nullptr);
    EXPECT_FALSE(cache->isReadingAhead(damaged));
    // Mended on disk, it loads on the next ask.
    media_test::savePicture(damaged, gradient(5, 5));
    EXPECT_NE(cache->addImage(damaged), nullptr);
}

// A picture a scene showed may show again: a scene change keeps it, and asking for it again
// reads no file (the file is gone by then).
TEST_F(TextureCacheTest, PicturesStayCachedWhenTheSceneChanges) {
    auto* cache = TextureCache::getInstance();
    // This local string hides the fixture's shown() method within the test.
    const std::string shown = media_test::savePicture(dir_ + "/shown.png", gradient(4, 4));
    auto* first = engine::Scene::create();
    first->addChild(engine::Sprite::create(shown));
    director()->replaceScene(first);
    runner_->runFrames(2);
    engine::Texture* texture = cache->getTextureForKey(shown);
    ASSERT_NE(texture, nullptr);

    director()->replaceScene(engine::Scene::create());
    runner_->runFrames(2);
    std::remove(shown.c_str());
    // The same pointer, not just an equal picture, shows that the texture was kept and not loaded
    // anew.
    EXPECT_EQ(cache->getTextureForKey(shown), texture);
    EXPECT_EQ(cache->addImage(shown), texture);
}

} // namespace
