#include "support/PackPictures.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A glow or shadow cut by its picture's edge shows as a straight line where the picture
// ends. Its mark: a long stretch of border pixels that are see-through but not clear, and
// whose alpha still changes going inward, so the fade would have gone on past the edge.
// A translucent plate filled evenly to its edges is flat inward: its edge is its own. A
// solid shape's anti-aliased rim turns solid a pixel in, and a rounded corner or a tip
// touches the border only for a few pixels.
constexpr int kLow = 12;   // 5 %: a light glow cut there is a step of about ten grey levels on the dark sky
constexpr int kHigh = 230; // 90 %: a solid shape's rim
constexpr int kRim = 3;    // a fade stays see-through this far in; a rim is solid within it
constexpr int kDepth = 8;  // how far inward the fade is looked for
constexpr int kFlat = 4;   // alpha steps within which a plate counts as evenly filled
constexpr int kRun = 16;   // the most a rounded corner or a tip leaves on the border

struct BorderPixel {
    int x, y, dx, dy; // where, and one step inward
};

// The border as one closed loop, clockwise from the top-left corner.
std::vector<BorderPixel> borderLoop(int w, int h) {
    std::vector<BorderPixel> out;
    for (int x = 0; x < w; ++x)
        out.push_back({x, 0, 0, 1});
    for (int y = 1; y < h; ++y)
        out.push_back({w - 1, y, -1, 0});
    for (int x = w - 2; x >= 0 && h > 1; --x)
        out.push_back({x, h - 1, 0, -1});
    for (int y = h - 2; y >= 1 && w > 1; --y)
        out.push_back({0, y, 1, 0});
    return out;
}

struct CutFade {
    int length = 0;
    BorderPixel from{}, to{};
    int peak = 0; // the highest alpha along it
};

// The longest stretch of the border that is a fade cut by the edge.
CutFade longestCutFade(const engine::Image& img) {
    const auto loop = borderLoop(img.width, img.height);
    const int n = static_cast<int>(loop.size());
    auto soft = [](int a) { return a > kLow && a < kHigh; };
    auto cut = [&](int i) {
        const BorderPixel& p = loop[i % n];
        auto alpha = [&](int k) { return static_cast<int>(img.at(p.x + k * p.dx, p.y + k * p.dy).a); };
        const int a = alpha(0);
        if (!soft(a))
            return false;
        bool changes = false;
        for (int k = 1; k <= kDepth; ++k) {
            if (k <= kRim && !soft(alpha(k)))
                return false;
            changes = changes || std::abs(alpha(k) - a) > kFlat;
        }
        return changes;
    };
    CutFade best;
    int first = 0;
    while (first < n && cut(first))
        ++first;
    if (first == n) {
        best.length = n;
        return best;
    }
    // From just after a pixel that is no cut, so a stretch across the loop's seam counts whole.
    int length = 0, peak = 0;
    for (int i = first + 1; i <= first + n; ++i) {
        if (!cut(i)) {
            length = peak = 0;
            continue;
        }
        ++length;
        const BorderPixel& p = loop[i % n];
        peak = std::max<int>(peak, img.at(p.x, p.y).a);
        if (length > best.length)
            best = {length, loop[(i - length + 1) % n], p, peak};
    }
    return best;
}

std::string describe(const std::string& name, const engine::Image& img, const CutFade& c) {
    std::ostringstream s;
    s << name << " (" << img.width << "x" << img.height << "): " << c.length << " border pixels from ("
      << c.from.x << "," << c.from.y << ") to (" << c.to.x << "," << c.to.y << "), alpha up to " << c.peak;
    return s.str();
}

// A picture whose alpha at each pixel centre is `alpha(x, y)` in 0..1, averaged over 4 x 4
// samples, so edges are anti-aliased as a painter's are.
engine::Image picture(int w, int h, const std::function<double(double, double)>& alpha) {
    engine::Image img;
    img.width = w;
    img.height = h;
    img.rgba.assign(static_cast<size_t>(w) * h * 4, 255);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double sum = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    sum += std::clamp(alpha(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4), 0.0, 1.0);
            img.rgba[(static_cast<size_t>(y) * w + x) * 4 + 3] =
                static_cast<uint8_t>(std::lround(sum / 16 * 255));
        }
    return img;
}

// A radial glow as the painter draws one: `a` at the centre, clear at radius r.
std::function<double(double, double)> glow(double cx, double cy, double r, double a) {
    return [=](double x, double y) { return a * std::max(0.0, 1 - std::hypot(x - cx, y - cy) / r); };
}

// Inside a rectangle with rounded corners of radius r.
std::function<double(double, double)> plate(double x0, double y0, double x1, double y1, double r, double a) {
    return [=](double x, double y) {
        const double dx = std::max({x0 + r - x, 0.0, x - (x1 - r)});
        const double dy = std::max({y0 + r - y, 0.0, y - (y1 - r)});
        return x >= x0 && x <= x1 && y >= y0 && y <= y1 && std::hypot(dx, dy) <= r ? a : 0.0;
    };
}

TEST(SoftEdges, TheRuleTellsACutFadeFromEdgesThatAreMeantThere) {
    const struct {
        const char* what;
        engine::Image img;
        bool cut;
    } cases[] = {
        {"a glow cut by the top and bottom edges", picture(120, 80, glow(60, 40, 56, 0.5)), true},
        {"a faint glow cut by an edge", picture(120, 80, glow(60, 40, 56, 0.25)), true},
        {"a glow cut at one side only", picture(120, 80, glow(100, 40, 36, 0.6)), true},
        {"a glow that fades inside", picture(120, 80, glow(60, 40, 39, 0.8)), false},
        {"a glow too faint to show where it is cut", picture(120, 80, glow(60, 40, 56, 0.1)), false},
        {"an even translucent plate filled to its edges", picture(120, 80, plate(0, 0, 120, 80, 0, 0.45)),
         false},
        {"a translucent plate with rounded corners at the edges",
         picture(120, 80, plate(0, 0, 120, 80, 18, 0.45)), false},
        {"a solid plate with rounded corners at the edges", picture(120, 80, plate(0, 0, 120, 80, 30, 1)),
         false},
        {"a solid plate whose rim straddles the border",
         picture(120, 80, plate(0.5, 0.5, 119.5, 79.5, 12, 1)), false},
        {"a solid disc touching all four edges", picture(80, 80, plate(0, 0, 80, 80, 40, 1)), false},
        {"nothing", picture(20, 20, [](double, double) { return 0.0; }), false},
    };
    for (const auto& c : cases) {
        const CutFade fade = longestCutFade(c.img);
        EXPECT_EQ(fade.length >= kRun, c.cut) << describe(c.what, c.img, fade);
    }
}

// Every frame of every atlas, at the size a sprite of it shows, and every loose picture.
TEST(SoftEdges, NoPictureOfThePackCutsAFadeAtItsBorder) {
    std::string error;
    const auto pictures = testsupport::packPictures(testsupport::assetPack(), &error);
    ASSERT_FALSE(pictures.empty()) << testsupport::assetPack() << ": " << error;
    std::vector<std::string> cut;
    for (const auto& p : pictures) {
        const CutFade fade = longestCutFade(p.image);
        if (fade.length >= kRun)
            cut.push_back(describe(p.name, p.image, fade));
    }
    std::string list;
    for (const auto& c : cut)
        list += "\n  " + c;
    EXPECT_TRUE(cut.empty()) << cut.size() << " of " << pictures.size()
                             << " pictures end in a see-through fade at their border:" << list;
}

} // namespace
