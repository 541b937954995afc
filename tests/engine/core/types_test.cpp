/*
 * Pins the geometry rules that other code can rely on: which rectangle edges count, in what order
 * transforms combine, and what a transformed rectangle becomes.
 */
#include <gtest/gtest.h>

#include "engine/core/Types.h"

using namespace engine;

namespace {

TEST(TypesTest, RectEdgesCountForContainmentButNotForOverlap) {
    const Rect r(10, 20, 100, 50);
    EXPECT_TRUE(r.containsPoint(Vec2(10, 20)));
    EXPECT_TRUE(r.containsPoint(Vec2(110, 70)));
    EXPECT_FALSE(r.containsPoint(Vec2(110.01f, 70)));
    EXPECT_FALSE(r.containsPoint(Vec2(50, 19.9f)));
    // The two share the 10 by 10 corner from (100, 60) to (110, 70).
    EXPECT_TRUE(r.intersects(Rect(100, 60, 50, 50)));
    EXPECT_FALSE(r.intersects(Rect(110, 20, 10, 10))); // touching edges only
    EXPECT_FALSE(r.intersects(Rect(0, 0, 5, 5)));
}

TEST(TypesTest, TransformComposeAppliesInnerFirstAndInverts) {
    const AffineTransform move = AffineTransform::translation(10, 0);
    const AffineTransform grow = AffineTransform::scale(2, 3);
    // The right factor acts first: (1, 1) grows to (2, 3), then moves to (12, 3). Swapped, it
    // moves to (11, 1), then grows to (22, 3).
    EXPECT_EQ((move * grow).apply(Vec2(1, 1)), Vec2(12, 3));
    EXPECT_EQ((grow * move).apply(Vec2(1, 1)), Vec2(22, 3));

    const AffineTransform t = move * AffineTransform::rotation(37.0f) * grow;
    const Vec2 p(4, -7);
    EXPECT_TRUE(t.inverted().apply(t.apply(p)).fuzzyEquals(p, 1e-4f));
    // A zero scale has no inverse; it must not turn into NaNs.
    EXPECT_EQ(AffineTransform::scale(0, 0).inverted(), AffineTransform::IDENTITY);
}

TEST(TypesTest, TransformOfARectIsTheBoxAroundIt) {
    const Rect box = AffineTransform::rotation(45.0f).apply(Rect(0, 0, 1, 1));
    // A unit square turned by 45 degrees is as wide as its diagonal, the square root of 2.
    EXPECT_NEAR(box.size.width, 1.41421f, 1e-4f);
    EXPECT_NEAR(box.size.height, 1.41421f, 1e-4f);
}

} // namespace
