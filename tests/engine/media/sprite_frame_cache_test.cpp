/*
 * Packs one four-coloured picture into an atlas in four ways, plain, turned, trimmed and both, and
 * checks that sprites made from the frame list show it upright and in the right place. The atlas
 * picture and its list are written to disk first, then loaded into the frame cache, from which
 * sprites and animations take their frames by name. The cache is a singleton shared by all tests,
 * so it is emptied after each one. Other tests cover removed names, unusable lists and the timing
 * of frame animations.
 */
#include <gtest/gtest.h>

#include "engine/core/Director.h"
#include "engine/media/Animation.h"
#include "engine/media/Sprite.h"
#include "engine/media/SpriteFrame.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/media/support/MediaFixtures.h"
#include "engine/media/support/Stage.h"

using engine::Image;
using engine::Sprite;
using engine::SpriteFrameCache;
using media_test::near;

namespace {

// The packed picture: 12 x 8, quadrants red, green (top) and blue, white (bottom).
Image::Pixel source(int x, int y) {
    if (y < 4)
        return x < 6 ? Image::Pixel{255, 0, 0, 255} : Image::Pixel{0, 255, 0, 255};
    return x < 6 ? Image::Pixel{0, 0, 255, 255} : Image::Pixel{255, 255, 255, 255};
}

// The positions and turns here must agree with the frame entries in the list text that writeAtlas
// writes; nothing derives one from the other. A turned picture takes up 8 x 12 pixels in the
// atlas, not 12 x 8.
struct Placement {
    const char* name;
    int ax, ay; // where it sits in the atlas
    bool rotated;
};
const Placement kPlain{"plain.png", 0, 0, false};
const Placement kTurned{"turned.png", 20, 0, true};
const Placement kTrimmed{"trimmed.png", 40, 0, false};
const Placement kBoth{"both.png", 0, 20, true};

// Writes the atlas picture and its list side by side, as the list names the picture without a
// directory, and returns the path of the list. Pixels outside the four placements stay
// transparent.
std::string writeAtlas(const std::string& dir) {
    Image atlas = media_test::makeImage(64, 64, [](int, int) { return Image::Pixel{0, 0, 0, 0}; });
    auto put = [&](int x, int y, Image::Pixel p) {
        // Four bytes to a pixel and 64 pixels to a row.
        uint8_t* d = &atlas.rgba[(static_cast<size_t>(y) * 64 + x) * 4];
        d[0] = p.r, d[1] = p.g, d[2] = p.b, d[3] = p.a;
    };
    // Traced for the frame at (20, 0): source pixel (0, 0) goes to (20 + 7, 0) = (27, 0) and
    // source pixel (11, 7) to (20, 11).
    for (const Placement& p : {kPlain, kTurned, kTrimmed, kBoth})
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 12; ++x) {
                // Turned clockwise: the picture's top-left corner lands top-right.
                if (p.rotated)
                    put(p.ax + (7 - y), p.ay + x, source(x, y));
                else
                    put(p.ax + x, p.ay + y, source(x, y));
            }
    media_test::savePicture(dir + "/atlas.png", atlas);
    const std::string plist = dir + "/atlas.plist";
    // Frame sizes are given upright, 12 x 8 even for turned frames. Offsets move the picture's
    // centre from the centre of the untrimmed size, with y up: in 20 x 16, an offset of (-2, -2)
    // puts the left edge at 4 - 2 = 2 and the top edge at 4 + 2 = 6, which is the sourceColorRect.
    // The last frame would reach to 72 x 68 in a 64 x 64 atlas.
    media_test::writeFile(plist, R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>frames</key><dict>
  <key>plain.png</key><dict><key>frame</key><string>{{0,0},{12,8}}</string><key>offset</key><string>{0,0}</string>
    <key>rotated</key><false/><key>sourceColorRect</key><string>{{0,0},{12,8}}</string><key>sourceSize</key><string>{12,8}</string></dict>
  <key>turned.png</key><dict><key>frame</key><string>{{20,0},{12,8}}</string><key>offset</key><string>{0,0}</string>
    <key>rotated</key><true/><key>sourceSize</key><string>{12,8}</string></dict>
  <key>trimmed.png</key><dict><key>frame</key><string>{{40,0},{12,8}}</string><key>offset</key><string>{-2,-2}</string>
    <key>rotated</key><false/><key>sourceColorRect</key><string>{{2,6},{12,8}}</string><key>sourceSize</key><string>{20,16}</string></dict>
  <key>both.png</key><dict><key>frame</key><string>{{0,20},{12,8}}</string><key>offset</key><string>{3,1}</string>
    <key>rotated</key><true/><key>sourceSize</key><string>{18,12}</string></dict>
  <key>outside.png</key><dict><key>frame</key><string>{{60,60},{12,8}}</string></dict>
</dict>
<key>metadata</key><dict><key>format</key><integer>2</integer><key>textureFileName</key><string>atlas.png</string></dict>
</dict></plist>)");
    return plist;
}

class SpriteFrames : public media_test::Stage {
protected:
    // Emptied before the stage goes down, or the next test could find this one's frames under the
    // same names.
    void TearDown() override {
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        Stage::TearDown();
    }

    // Expects the four quadrants where a sprite of the frame, 4x scaled at
    // (cx, cy), must show them given its untrimmed size and offset.
    void expectQuadrants(const Image& img, int cx, int cy, float sw, float sh, float ox, float oy) {
        const float k = 4;
        // Lower left corner of the picture inside its untrimmed box: centred first, then moved by
        // the offset. For 20 x 16 with (-2, -2) this gives (2, 2).
        const float x0 = (sw - 12) / 2 + ox, y0 = (sh - 8) / 2 + oy;
        // The sprite is anchored at its centre, so distances are taken from the middle of the
        // untrimmed box. In the trimmed case at (50, 140), the red point (2 + 3, 2 + 6) = (5, 8)
        // lands on (50 + (5 - 10) * 4, 140 + 0) = (30, 140).
        auto world = [&](float x, float y) {
            return std::make_pair(static_cast<int>(cx + (x - sw / 2) * k),
                                  static_cast<int>(cy + (y - sh / 2) * k));
        };
        // The middles of the quadrants, each 6 x 4, measured from the lower left; red and green,
        // the top rows of the picture, thus have the larger y.
        const struct {
            float x, y;
            int r, g, b;
        } quads[] = {{3, 6, 255, 0, 0}, {9, 6, 0, 255, 0}, {3, 2, 0, 0, 255}, {9, 2, 255, 255, 255}};
        for (const auto& q : quads) {
            const auto [wx, wy] = world(x0 + q.x, y0 + q.y);
            EXPECT_TRUE(near(at(img, wx, wy), q.r, q.g, q.b)) << "at " << wx << "," << wy;
        }
    }
};

TEST_F(SpriteFrames, RotatedAndTrimmedFramesShowThePictureUpright) {
    auto* cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSpriteFramesWithFile(writeAtlas(dir_)));
    EXPECT_FALSE(cache->hasSpriteFrame("outside.png")); // lies outside the picture

    const struct {
        const char* name;
        int cx, cy;
        float sw, sh, ox, oy;
    } cases[] = {{"plain.png", 50, 50, 12, 8, 0, 0},
                 {"turned.png", 150, 50, 12, 8, 0, 0},
                 {"trimmed.png", 50, 140, 20, 16, -2, -2},
                 {"both.png", 150, 140, 18, 12, 3, 1}};
    for (const auto& c : cases) {
        Sprite* s = Sprite::createWithSpriteFrameName(c.name);
        // A sprite is as large as the untrimmed picture, not the 12 x 8 cut from the atlas, so
        // layouts do not shift when a picture is trimmed.
        EXPECT_EQ(s->getContentSize(), engine::Size(c.sw, c.sh)) << c.name;
        s->setScale(4);
        // The centres are far enough apart that the enlarged sprites do not overlap, and one frame
        // serves all four cases.
        s->setPosition(static_cast<float>(c.cx), static_cast<float>(c.cy));
        scene_->addChild(s);
    }
    const Image img = frame();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectQuadrants(img, c.cx, c.cy, c.sw, c.sh, c.ox, c.oy);
    }
}

TEST_F(SpriteFrames, RemovedOrMissingFramesShowMagenta) {
    auto* cache = SpriteFrameCache::getInstance();
    const std::string plist = writeAtlas(dir_);
    ASSERT_TRUE(cache->addSpriteFramesWithFile(plist));
    // Made before the list is removed, so it holds a real frame, while the sprites below look
    // their names up afterwards.
    Sprite* s = Sprite::createWithSpriteFrameName("plain.png");
    cache->removeSpriteFramesFromFile(plist);
    EXPECT_FALSE(cache->isSpriteFramesWithFileLoaded(plist));
    EXPECT_EQ(cache->getSpriteFrameByName("plain.png"), nullptr);
    // The sprite keeps the frame it already shows; a new look-up falls back.
    s->setScale(4);
    s->setPosition(50, 50);
    scene_->addChild(s);
    Sprite* gone = Sprite::createWithSpriteFrameName("plain.png");
    gone->setPosition(150, 150);
    scene_->addChild(gone);
    Sprite* changed = Sprite::createWithSpriteFrameName("gone-too.png");
    // Covers the second way to a missing name: changing the frame of an existing sprite instead of
    // creating one.
    changed->setSpriteFrame("never-there.png");
    changed->setPosition(150, 50);
    scene_->addChild(changed);
    const Image img = frame();
    expectQuadrants(img, 50, 50, 12, 8, 0, 0);
    EXPECT_TRUE(near(at(img, 150, 150), 255, 0, 255));
    EXPECT_TRUE(near(at(img, 150, 50), 255, 0, 255));
}

TEST_F(SpriteFrames, UnusableListsAddNothing) {
    auto* cache = SpriteFrameCache::getInstance();
    const std::string broken = dir_ + "/broken.plist";
    // The size has one number where a width and a height are needed.
    media_test::writeFile(broken, "<plist><dict><key>frames</key><dict><key>a.png</key><dict><key>frame</key>"
                                  "<string>{{0,0},{4}}</string></dict></dict></dict></plist>");
    const std::string noPicture = dir_ + "/nopicture.plist";
    // Here the frame itself can be read, but the list has no metadata and so names no picture to
    // cut it from.
    media_test::writeFile(noPicture,
                          "<plist><dict><key>frames</key><dict><key>b.png</key><dict><key>frame</key>"
                          "<string>{{0,0},{4,4}}</string></dict></dict></dict></plist>");
    EXPECT_FALSE(cache->addSpriteFramesWithFile(broken));
    EXPECT_FALSE(cache->addSpriteFramesWithFile(noPicture));
    EXPECT_FALSE(cache->addSpriteFramesWithFile(dir_ + "/absent.plist"));
    EXPECT_FALSE(cache->hasSpriteFrame("a.png"));
    EXPECT_FALSE(cache->hasSpriteFrame("b.png"));
    // A list that failed is not remembered as loaded.
    EXPECT_FALSE(cache->isSpriteFramesWithFileLoaded(broken));
}

TEST_F(SpriteFrames, AnimateStepsThroughTheFramesAndRestores) {
    auto* cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSpriteFramesWithFile(writeAtlas(dir_)));
    auto* a = cache->getSpriteFrameByName("plain.png");
    auto* b = cache->getSpriteFrameByName("turned.png");
    auto* c = cache->getSpriteFrameByName("trimmed.png");
    // Starts on a frame that is not part of the animation, so showing the first one proves that
    // the action took effect.
    Sprite* s = Sprite::createWithSpriteFrameName("both.png");
    scene_->addChild(s);

    // Three frames of 0.1 s at 30 frames a second.
    s->runAction(engine::Animate::create(engine::Animation::createWithSpriteFrames({a, b, c}, 0.1f)));
    // Each picture lasts 0.1 * 30 = 3 frames. The checks come after 1, 4, 7 and 12 frames in all:
    // inside the first, second and third picture, and past the end at 9.
    runner_->runFrames(1);
    EXPECT_TRUE(s->isFrameDisplayed(a));
    runner_->runFrames(3);
    EXPECT_TRUE(s->isFrameDisplayed(b));
    runner_->runFrames(3);
    EXPECT_TRUE(s->isFrameDisplayed(c));
    runner_->runFrames(5);
    EXPECT_TRUE(s->isFrameDisplayed(c)); // stays on the last frame
    EXPECT_EQ(s->getNumberOfRunningActions(), 0u);

    auto* back = engine::Animation::createWithSpriteFrames({a, b}, 0.1f);
    back->setRestoreOriginalFrame(true);
    s->runAction(engine::Animate::create(back));
    // Two pictures take 6 frames, so 10 run past the end. The frame restored is the one shown when
    // this action began, the trimmed one left by the first animation, and its 20 x 16 size returns
    // with it.
    runner_->runFrames(10);
    EXPECT_TRUE(s->isFrameDisplayed(c));
    EXPECT_EQ(s->getContentSize(), engine::Size(20, 16));
}

} // namespace
