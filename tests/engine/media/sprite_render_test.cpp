#include <gtest/gtest.h>

#include "engine/media/Sprite.h"
#include "engine/media/Texture.h"
#include "engine/media/TextureCache.h"
#include "engine/media/support/Stage.h"

using engine::Color3B;
using engine::Image;
using engine::Rect;
using engine::Sprite;
using engine::Vec2;
using media_test::makeImage;
using media_test::near;

namespace {

const Image::Pixel kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255};

// Left half red, right half blue: shows orientation after any transform.
std::string halves(const std::string& dir, int w, int h) {
    // Only the width is part of the name, so two pictures of equal width but different height in
    // one directory would overwrite each other.
    return media_test::savePicture(dir + "/halves" + std::to_string(w) + ".png",
                                   makeImage(w, h, [&](int x, int) { return x < w / 2 ? kRed : kBlue; }));
}

class SpriteRender : public media_test::Stage {};

TEST_F(SpriteRender, TintAndOpacityMultiplyOverTheBackground) {
    const std::string file = media_test::savePicture(dir_ + "/sky.png", makeImage(8, 8, [](int, int) {
                                                         return Image::Pixel{100, 200, 255, 255};
                                                     }));
    // Expected values are picture * tint / 255 * opacity / 255 over black. A green of 200 under a
    // tint of 128 gives 200 * 128 / 255, about 100; a tint of 200 at opacity 128 also gives about
    // 100. At opacity 0 only the background is left.
    const struct {
        bool textured;
        Color3B tint;
        uint8_t opacity;
        int r, g, b;
    } cases[] = {
        {false, Color3B::WHITE, 255, 255, 255, 255}, {false, Color3B(200, 100, 50), 255, 200, 100, 50},
        {false, Color3B::WHITE, 128, 128, 128, 128}, {false, Color3B(200, 100, 50), 128, 100, 50, 25},
        {true, Color3B::WHITE, 255, 100, 200, 255},  {true, Color3B(255, 128, 0), 255, 100, 100, 0},
        {true, Color3B(255, 128, 0), 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        Sprite* s = c.textured ? Sprite::create(file) : Sprite::create();
        // Without a picture the sprite has no size of its own. Both kinds end up 40 x 40, the
        // textured one as 8 * 5, and cover 80 to 120.
        if (!c.textured)
            s->setTextureRect(Rect(0, 0, 40, 40));
        s->setScale(c.textured ? 5.0f : 1.0f);
        s->setPosition(100, 100);
        s->setColor(c.tint);
        s->setOpacity(c.opacity);
        scene_->addChild(s);
        const Image img = frame();
        EXPECT_TRUE(near(at(img, 100, 100), c.r, c.g, c.b))
            << "case tint " << int(c.tint.g) << " opacity " << int(c.opacity);
        EXPECT_TRUE(near(at(img, 150, 150), 0, 0, 0));
        // Taken out again, or the next translucent case would blend over this sprite instead of
        // the black background.
        s->removeFromParent();
    }
}

TEST_F(SpriteRender, RotationAndPerAxisScaleComposeThroughTheParent) {
    auto* parent = engine::Node::create();
    parent->setPosition(100, 100);
    parent->setRotation(90); // clockwise: the picture's left edge ends on top
    // The scale acts along the parent's own axes before the turn. The 20 x 10 child becomes 40 x
    // 10 and then, turned, 10 wide and 40 tall: x from 95 to 105, y from 80 to 120.
    parent->setScale(2.0f, 1.0f);
    Sprite* child = Sprite::create(halves(dir_, 20, 10));
    parent->addChild(child);
    scene_->addChild(parent);

    Image img = frame();
    EXPECT_TRUE(near(at(img, 100, 118), 255, 0, 0)); // scale x 2 stretches 10 to 20 above the pivot
    EXPECT_TRUE(near(at(img, 100, 82), 0, 0, 255));
    EXPECT_TRUE(near(at(img, 108, 110), 0, 0, 0)); // only 10 wide after the turn
    EXPECT_TRUE(near(at(img, 100, 123), 0, 0, 0));

    child->setScaleY(3.0f);
    // The parent's y axis points right after the turn, so an offset of 5 in y moves the child 5 to
    // the right on screen.
    child->setPosition(0, 5);
    img = frame();
    // 30 wide now and moved right by the child's offset: x from 90 to 120.
    EXPECT_TRUE(near(at(img, 117, 110), 255, 0, 0));
    EXPECT_TRUE(near(at(img, 93, 90), 0, 0, 255));
    EXPECT_TRUE(near(at(img, 87, 90), 0, 0, 0));
    EXPECT_TRUE(near(at(img, 123, 110), 0, 0, 0));
}

TEST_F(SpriteRender, HigherZOrderDrawsOnTopWhateverTheArrival) {
    auto solid = [&](Color3B c, float x, float y) {
        Sprite* s = Sprite::create();
        s->setTextureRect(Rect(0, 0, 40, 40));
        s->setColor(c);
        s->setPosition(x, y);
        return s;
    };
    // The squares overlap in pairs: red covers 80 to 120, green 90 to 130 and blue 50 to 90 on
    // both axes. Red and green share (105, 105), red and blue share (85, 85), and (125, 125) is
    // green alone.
    Sprite* red = solid(Color3B::RED, 100, 100);
    Sprite* green = solid(Color3B::GREEN, 110, 110);
    Sprite* blue = solid(Color3B::BLUE, 70, 70);
    scene_->addChild(red, 2);
    scene_->addChild(green, 1);
    scene_->addChild(blue, 2); // same z: the later one wins
    Image img = frame();
    EXPECT_TRUE(near(at(img, 105, 105), 255, 0, 0));
    EXPECT_TRUE(near(at(img, 85, 85), 0, 0, 255));
    EXPECT_TRUE(near(at(img, 125, 125), 0, 255, 0));

    // Changing the order of a child already in the scene must reach the next frame without adding
    // it again.
    scene_->reorderChild(green, 5);
    img = frame();
    EXPECT_TRUE(near(at(img, 105, 105), 0, 255, 0));
}

TEST_F(SpriteRender, RepeatTilesAndFlipMirrors) {
    engine::Texture* tex = engine::TextureCache::getInstance()->addImage(halves(dir_, 10, 10));
    ASSERT_NE(tex, nullptr);
    // The rectangle is four times as wide as the picture, so with repeating on it shows four
    // tiles, each 5 red and 5 blue pixels wide.
    Sprite* tiles = Sprite::createWithTexture(tex, Rect(0, 0, 40, 10));
    scene_->addChild(tiles);
    // Draws once with the texture's first settings, so that the change below has to reach a sprite
    // already drawn.
    frame();
    tex->setTexParametersLinearRepeat(); // after the sprite was drawn once
    tiles->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    tiles->setPosition(0, 20);

    Sprite* flipped = Sprite::create(halves(dir_, 20, 10));
    flipped->setFlippedX(true);
    flipped->setPosition(100, 100);
    scene_->addChild(flipped);

    const Image img = frame();
    for (int x : {2, 12, 22, 32})
        EXPECT_TRUE(near(at(img, x, 25), 255, 0, 0)) << x;
    for (int x : {7, 17, 27, 37})
        EXPECT_TRUE(near(at(img, x, 25), 0, 0, 255)) << x;
    EXPECT_TRUE(near(at(img, 42, 25), 0, 0, 0));
    // The picture covers x from 90 to 110; mirrored, its blue half is on the left.
    EXPECT_TRUE(near(at(img, 95, 100), 0, 0, 255));
    EXPECT_TRUE(near(at(img, 105, 100), 255, 0, 0));
}

TEST_F(SpriteRender, MissingOrDamagedPictureShowsAMagentaBox) {
    const std::string damaged = dir_ + "/damaged.png";
    {
        // A correct PNG signature with no image behind it gets past a check of the first bytes and
        // fails only in decoding. The file is closed before the sprite reads it, so the bytes are
        // on disk.
        std::FILE* f = std::fopen(damaged.c_str(), "wb");
        std::fputs("\x89PNG\r\n\x1a\n but then nothing", f);
        std::fclose(f);
    }
    for (const std::string& file : {dir_ + "/missing.png", damaged}) {
        Sprite* s = Sprite::create(file);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->getContentSize(), engine::Size(32, 32));
        s->setPosition(100, 100);
        scene_->addChild(s);
        const Image img = frame();
        EXPECT_TRUE(near(at(img, 100, 100), 255, 0, 255)) << file;
        s->removeFromParent();
    }
}

} // namespace
