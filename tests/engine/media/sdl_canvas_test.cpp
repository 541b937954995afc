/*
 * Draws plain triangles, clipped squares and masks through a canvas into small off-screen targets,
 * then reads the pixels back and probes single points. Each draw sits between a push and a pop of
 * the target, and the read comes before the pop, while that target is still the current one.
 * Canvas coordinates run upwards while image rows run downwards, so a probe at row r looks at
 * height 39 - r.
 */
#include <gtest/gtest.h>

#include "engine/media/SdlCanvas.h"
#include "engine/media/SdlView.h"
#include "engine/media/Texture.h"
#include "engine/media/support/Stage.h"

using engine::Color4B;
using engine::Image;
using engine::Rect;
using engine::Vertex;
using media_test::near;

namespace {

class Canvas : public media_test::Stage {
protected:
    // Draws into a fresh 40 x 40 target cleared to black and reads it back.
    template <typename Draw> Image drawn(Draw draw) {
        engine::RefPtr<engine::Texture> target = engine::Texture::createTarget(40, 40);
        engine::SdlCanvas canvas;
        // An ASSERT would not compile here, since it returns nothing from a function that must
        // return an image, so a failure is recorded and the drawing goes on.
        EXPECT_TRUE(canvas.pushRenderTarget(target.get()));
        canvas.clear(Color4B(0, 0, 0, 255));
        draw(canvas);
        Image img;
        EXPECT_TRUE(canvas.readPixels(img));
        canvas.popRenderTarget();
        return img;
    }
    // Corners go bottom-left, bottom-right, top-left, top-right, so the default indices make two
    // triangles that share the diagonal from corner 1 to corner 2.
    static void square(engine::SdlCanvas& c, float x0, float y0, float x1, float y1, Color4B color,
                       const std::vector<int>& idx = {0, 1, 2, 1, 3, 2}) {
        const Vertex v[4] = {
            {{x0, y0}, color, {}}, {{x1, y0}, color, {}}, {{x0, y1}, color, {}}, {{x1, y1}, color, {}}};
        c.drawTriangles(nullptr, v, 4, idx.data(), static_cast<int>(idx.size()), engine::BlendMode::Alpha);
    }
};

TEST_F(Canvas, BadIndicesDropOnlyTheirOwnCall) {
    const Image img = drawn([](engine::SdlCanvas& c) {
        square(c, 0, 0, 20, 20, Color4B(255, 0, 0, 255), {0, 1, 2, 1, 7, 2});      // index 7 of 4 vertices
        square(c, 20, 20, 40, 40, Color4B(0, 255, 0, 255), {0, 1, 2, 1, 3, 2, 0}); // a stray index at the end
    });
    // This point lies in the triangle 0, 1, 2, whose indices are all valid: one bad index drops
    // the whole call, not just its own triangle.
    EXPECT_TRUE(near(img.at(5, 35), 0, 0, 0));   // bottom-left square dropped
    EXPECT_TRUE(near(img.at(35, 5), 0, 255, 0)); // top-right square whole
    // On the diagonal between the two triangles, where a gap would show.
    EXPECT_TRUE(near(img.at(22, 2), 0, 255, 0));
}

TEST_F(Canvas, NestedClipRectanglesIntersect) {
    const Image img = drawn([](engine::SdlCanvas& c) {
        c.pushClipRect(Rect(0, 0, 30, 30));
        c.pushClipRect(Rect(10, 10, 30, 30));
        square(c, 0, 0, 40, 40, Color4B(255, 255, 255, 255));
        c.popClipRect();
        square(c, 0, 0, 40, 40, Color4B(0, 0, 255, 255)); // now only the outer clip
        c.popClipRect();
    });
    // y up in the canvas: target pixel (x, y) is image row 39 - y.
    EXPECT_TRUE(near(img.at(20, 39 - 20), 0, 0, 255));
    // The inner rectangle alone reaches to 40 and would let white through here; cut with the outer
    // one, it ends at 30.
    EXPECT_TRUE(near(img.at(35, 39 - 35), 0, 0, 0));
    EXPECT_TRUE(near(img.at(5, 39 - 5), 0, 0, 255));
}

TEST_F(Canvas, NestedClipWithoutOverlapDrawsNothing) {
    const Image img = drawn([](engine::SdlCanvas& c) {
        c.pushClipRect(Rect(0, 0, 10, 10));
        // The overlap is empty, which must not be taken for having no clip at all, or the whole
        // target would turn white.
        c.pushClipRect(Rect(20, 20, 10, 10));
        square(c, 0, 0, 40, 40, Color4B(255, 255, 255, 255));
        c.popClipRect();
        c.popClipRect();
    });
    for (int y = 0; y < 40; y += 5)
        for (int x = 0; x < 40; x += 5)
            EXPECT_TRUE(near(img.at(x, y), 0, 0, 0)) << x << "," << y;
}

TEST_F(Canvas, MaskKeepsOrCutsTheTargetUnderIt) {
    if (runner_->getView()->getRendererName() == "software")
        GTEST_SKIP() << "no composed blend modes";
    // A disc of full alpha in a transparent square.
    engine::Texture* disc = engine::Texture::createFromImage(media_test::makeImage(20, 20, [](int x, int y) {
        // Opaque within 6 pixels of the centre (10, 10).
        const int dx = x - 10, dy = y - 10;
        return Image::Pixel{255, 255, 255, static_cast<uint8_t>(dx * dx + dy * dy < 36 ? 255 : 0)};
    }));
    ASSERT_NE(disc, nullptr);
    const engine::Color4B white = engine::Color4B::WHITE;
    // The quad shows the 20 x 20 picture at its own size, so the disc's centre lands on (20, 20).
    // The bottom corners take v = 1 because picture rows run downwards.
    const engine::Vertex quad[4] = {{{10, 10}, white, {0, 1}},
                                    {{30, 10}, white, {1, 1}},
                                    {{10, 30}, white, {0, 0}},
                                    {{30, 30}, white, {1, 0}}};
    const int idx[6] = {0, 1, 2, 1, 3, 2};
    for (bool inverted : {false, true}) {
        engine::RefPtr<engine::Texture> target = engine::Texture::createTarget(40, 40);
        engine::SdlCanvas canvas;
        ASSERT_TRUE(canvas.pushRenderTarget(target.get()));
        // An alpha of 200 tells a kept pixel from one that the mask made fully opaque.
        canvas.clear(engine::Color4B(0, 0, 0, 200));
        EXPECT_TRUE(canvas.applyMask(disc, quad, 4, idx, 6, inverted));
        Image img;
        ASSERT_TRUE(canvas.readPixels(img));
        canvas.popRenderTarget();
        EXPECT_EQ(img.at(20, 20).a, inverted ? 0 : 200) << inverted; // centre of the disc
        EXPECT_EQ(img.at(12, 12).a, inverted ? 200 : 0) << inverted; // inside the quad, outside the disc
        EXPECT_EQ(img.at(2, 2).a, 200) << inverted;                  // outside the quad: untouched
    }
}

} // namespace
