/*
 * Packs one set of painted pictures twice, once trimmed and turned and once whole, and demands
 * that the two atlases differ in size but not in what they show. The atlases are written once for
 * the suite, while each test gets a fresh Director, runner and scene. Pictures are compared in two
 * ways: drawn by the engine in several poses, where tiny rounding is allowed, and read back from
 * the atlas files, where the pixels must match exactly.
 */
#include <gtest/gtest.h>

#include <cairo.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Pack.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/io/FileUtils.h"
#include "engine/media/AppRunner.h"
#include "engine/media/Image.h"
#include "engine/media/SdlCanvas.h"
#include "engine/media/SdlView.h"
#include "engine/media/Sprite.h"
#include "engine/media/SpriteFrameCache.h"
#include "support/PackPictures.h"
#include "support/TestFolders.h"

namespace {

constexpr int kSide = 200;

// Pictures with clear borders around off-centre, soft-edged content, one with nothing in
// it, one filled to its edges, and thin strips that pack smaller turned.
std::vector<RenderedPicture> pictures() {
    std::vector<RenderedPicture> out;
    auto add = [&](const std::string& name, int w, int h, auto draw) {
        paint::Image img(w, h);
        draw(img.cr());
        out.push_back({name, std::move(img)});
    };
    // Content reaches from the bar at x = 3 to the dot's edge near x = 34 in a picture 40 wide, so
    // the clear margins differ and a wrong trim offset shows as a shift.
    add("soft_dot.png", 40, 30, [](cairo_t* cr) {
        cairo_pattern_t* p = cairo_pattern_create_radial(27.3, 9.6, 0, 27.3, 9.6, 7);
        cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.9, 0.2, 1);
        cairo_pattern_add_color_stop_rgba(p, 1, 0.8, 0.1, 0.4, 0);
        cairo_set_source(cr, p);
        cairo_arc(cr, 27.3, 9.6, 7, 0, 2 * M_PI);
        cairo_fill(cr);
        // cairo_set_source took its own reference, so this only gives up ours.
        cairo_pattern_destroy(p);
        cairo_set_source_rgba(cr, 0.2, 0.9, 1, 0.5);
        cairo_rectangle(cr, 3, 5, 1, 20);
        cairo_fill(cr);
    });
    add("odd_box.png", 33, 17, [](cairo_t* cr) {
        cairo_set_source_rgb(cr, 0.9, 0.1, 0.1);
        cairo_rectangle(cr, 5, 4, 9, 9);
        // Keeps the path for the stroke, whose width of 1.5 reaches 0.75 past the box: x runs from
        // 4.25 to 14.75, leaving part-covered pixels at the border of the content.
        cairo_fill_preserve(cr);
        cairo_set_source_rgba(cr, 0, 0, 0.5, 0.6);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    });
    // With no visible pixel there is no content box to cut to, yet the frame must keep its 16 by
    // 16 size.
    add("clear.png", 16, 16, [](cairo_t*) {});
    add("edge.png", 20, 20, [](cairo_t* cr) {
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 20, 20);
        cairo_pattern_add_color_stop_rgb(p, 0, 0.1, 0.6, 0.2);
        cairo_pattern_add_color_stop_rgb(p, 1, 0.9, 0.9, 1);
        cairo_set_source(cr, p);
        cairo_paint(cr);
        cairo_pattern_destroy(p);
    });
    // The green of the first colour stop grows with i, so two strips mixed up in packing would not
    // look alike.
    for (int i = 0; i < 6; ++i)
        add("strip_" + std::to_string(i) + ".png", 100, 8, [i](cairo_t* cr) {
            cairo_pattern_t* p = cairo_pattern_create_linear(6, 0, 94, 0);
            cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.2 * i, 0, 0.3);
            cairo_pattern_add_color_stop_rgba(p, 1, 0, 0.5, 1, 1);
            cairo_set_source(cr, p);
            cairo_rectangle(cr, 6, 1.5, 88, 5);
            cairo_fill(cr);
            cairo_pattern_destroy(p);
        });
    return out;
}

// A file that cannot be opened gives an empty string.
std::string slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

class TrimmedFrames : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = testsupport::scratchFolder("trim");
        ASSERT_TRUE(writeAtlas(dir_, "trimmed", pictures()));
        // The two false options give the reference atlas, with frames neither trimmed nor turned.
        ASSERT_TRUE(writeAtlas(dir_, "whole", pictures(), PackOptions{false, false}));
    }
    void SetUp() override {
        engine::Director::resetInstance();
        engine::Director::getInstance()->setDesignResolutionSize(kSide, kSide);
        runner_ = std::make_unique<engine::AppRunner>(engine::AppRunner::Options{"trim", kSide, kSide, true});
        ASSERT_TRUE(runner_->isOpen());
        runner_->getView()->getSdlCanvas()->setRetained(false);
        // Lets draw() name the lists without their folder.
        engine::FileUtils::getInstance().addSearchPath(dir_ + "/");
        scene_ = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene_);
        // An opaque backdrop, so a wrong alpha anywhere shows.
        auto* backdrop = engine::Sprite::create();
        backdrop->setTextureRect(engine::Rect(0, 0, kSide, kSide));
        backdrop->setColor(engine::Color3B(30, 70, 110));
        backdrop->setPosition(kSide / 2.0f, kSide / 2.0f);
        scene_->addChild(backdrop);
    }
    // Cached frames go while the runner still exists, then the runner, and last the Director it
    // ran with.
    void TearDown() override {
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        runner_.reset();
        engine::Director::resetInstance();
    }

    struct Pose {
        float x, y, scale, rotation;
        bool flip;
    };
    // The frame of that name from the list, drawn in each pose.
    std::vector<engine::Image> draw(const std::string& list, const std::string& name,
                                    const std::vector<Pose>& poses, engine::Size& size) {
        auto* cache = engine::SpriteFrameCache::getInstance();
        // Both lists use the same frame names, so frames of the list drawn before must go first,
        // or an atlas could end up compared with itself.
        cache->removeSpriteFrames();
        EXPECT_TRUE(cache->addSpriteFramesWithFile(list + ".plist"));
        std::vector<engine::Image> out;
        for (const Pose& p : poses) {
            auto* s = engine::Sprite::createWithSpriteFrameName(name);
            s->setPosition(p.x, p.y);
            s->setScale(p.scale);
            s->setRotation(p.rotation);
            s->setFlippedX(p.flip);
            scene_->addChild(s);
            // Read before removeFromParent(), after which the sprite may be gone.
            size = s->getContentSize();
            runner_->runFrames(1);
            out.emplace_back();
            // A function that returns a value cannot use ASSERT, so a failed grab is recorded and
            // the loop goes on.
            EXPECT_TRUE(runner_->grabFrame(out.back()));
            // Leaves just the backdrop for the next pose.
            s->removeFromParent();
        }
        return out;
    }

    // Static because the suite set-up writes the folder once for all the tests.
    static std::string dir_;
    std::unique_ptr<engine::AppRunner> runner_;
    engine::Scene* scene_ = nullptr;
};

std::string TrimmedFrames::dir_;

TEST_F(TrimmedFrames, PackSmallerAndTurnThinStrips) {
    const std::string trimmed = slurp(dir_ + "/trimmed.plist");
    const std::string whole = slurp(dir_ + "/whole.plist");
    // Reads the atlas size out of the list and returns its area, so {256,128} counts as 32768.
    auto size = [](const std::string& list) {
        const auto at = list.find("<key>size</key><string>{");
        int w = 0, h = 0;
        std::sscanf(list.c_str() + at, "<key>size</key><string>{%d,%d}", &w, &h);
        return w * h;
    };
    EXPECT_LT(size(trimmed), size(whole));
    EXPECT_NE(trimmed.find("<true/>"), std::string::npos) << "no frame was stored turned";
    EXPECT_EQ(whole.find("<true/>"), std::string::npos);
}

TEST_F(TrimmedFrames, DrawTheSamePixelsAsTheWholePictures) {
    // The first pose is unscaled on whole pixels; the others between them add sub-pixel positions,
    // scaling, turning and mirroring, under which the trim offset has to move with the picture.
    const std::vector<Pose> poses = {
        {100, 100, 1, 0, false},       {100.37f, 99.61f, 0.9f, 0, false}, {97, 103, 2.3f, 30, false},
        {101.5f, 98, 1.7f, -15, true}, {100, 100, 0.5f, 90, false},
    };
    std::vector<std::string> names = {"soft_dot.png", "odd_box.png", "clear.png", "edge.png"};
    for (int i = 0; i < 6; ++i)
        names.push_back("strip_" + std::to_string(i) + ".png");
    for (const std::string& name : names) {
        engine::Size trimmedSize, wholeSize;
        const auto trimmed = draw("trimmed", name, poses, trimmedSize);
        const auto whole = draw("whole", name, poses, wholeSize);
        EXPECT_EQ(trimmedSize, wholeSize) << name;
        ASSERT_EQ(trimmed.size(), whole.size());
        for (size_t p = 0; p < poses.size(); ++p) {
            // Stops before the loop below could index past a shorter buffer.
            ASSERT_EQ(trimmed[p].rgba.size(), whole[p].rgba.size());
            int worst = 0, differ = 0;
            for (size_t i = 0; i < whole[p].rgba.size(); ++i) {
                const int d = std::abs(int(trimmed[p].rgba[i]) - int(whole[p].rgba[i]));
                worst = std::max(worst, d);
                differ += d > 0;
            }
            // Only rounding of the texture coordinates may differ.
            EXPECT_LE(worst, 2) << name << " in pose " << p << ": " << differ << " channels differ";
        }
    }
}

// The tests that judge the art read each frame back at its source size; the whole atlas
// stores every picture as it was painted.
TEST_F(TrimmedFrames, ReadBackAsTheWholePictures) {
    std::string error;
    const auto trimmed = testsupport::atlasPictures(dir_ + "/trimmed.plist", &error);
    ASSERT_FALSE(trimmed.empty()) << error;
    const auto whole = testsupport::atlasPictures(dir_ + "/whole.plist", &error);
    ASSERT_EQ(trimmed.size(), whole.size()) << error;
    for (size_t i = 0; i < whole.size(); ++i) {
        // Names read list#picture, so whole.plist#edge.png becomes edge.png and can be looked up
        // in the other atlas.
        const std::string name = whole[i].name.substr(whole[i].name.find('#') + 1);
        EXPECT_EQ(trimmed[i].name, "trimmed.plist#" + name);
        EXPECT_EQ(trimmed[i].image.width, whole[i].image.width) << name;
        EXPECT_EQ(trimmed[i].image.height, whole[i].image.height) << name;
        // Compared inside EXPECT_TRUE so that a mismatch prints the picture's name and not its
        // pixel bytes.
        EXPECT_TRUE(trimmed[i].image.rgba == whole[i].image.rgba) << name;
        EXPECT_TRUE(testsupport::atlasPicture(dir_ + "/trimmed.plist", name).rgba == whole[i].image.rgba)
            << name;
    }
    EXPECT_TRUE(testsupport::atlasPicture(dir_ + "/trimmed.plist", "none.png", &error).empty());
    EXPECT_NE(error.find("none.png"), std::string::npos) << error;
}

} // namespace
