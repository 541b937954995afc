/*
 * Shrinks pictures and lays them out as a captioned grid on one opaque sheet. contactSheet sizes
 * its cells by the largest tile, paints the background, then blits the title, the pictures and
 * their captions on top; the text comes from textPicture, which renders an engine label into an
 * off-screen target and reads it back. Pixels are RGBA, four bytes each, packed row after row with
 * no padding, and the index arithmetic here depends on that.
 */
#include "ContactSheet.h"

#include "engine/media/Label.h"
#include "engine/media/RenderTexture.h"

#include <algorithm>
#include <cmath>

namespace screens {

// An empty picture or a width of zero or less gives an empty image. The height follows from the
// same step as the width: 1000 x 500 shrunk to 400 has a step of 2.5 and becomes 400 x 200.
engine::Image shrink(const engine::Image& picture, int width) {
    engine::Image out;
    if (picture.empty() || width <= 0) {
        return out;
    }
    const double step = static_cast<double>(picture.width) / width;
    out.width = width;
    out.height = std::max(1, static_cast<int>(std::lround(picture.height / step)));
    out.rgba.assign(static_cast<std::size_t>(out.width) * out.height * 4, 0);
    for (int y = 0; y < out.height; ++y) {
        const int y0 = static_cast<int>(y * step);
        // The end is at least one past the start, so a box is not empty even when the requested
        // width exceeds the source's and the step drops below 1. With a step of 2.5 the boxes run
        // 0-2, 2-5, 5-7: they meet without gaps or overlap.
        const int y1 = std::max(y0 + 1, std::min(picture.height, static_cast<int>((y + 1) * step)));
        for (int x = 0; x < out.width; ++x) {
            const int x0 = static_cast<int>(x * step);
            const int x1 = std::max(x0 + 1, std::min(picture.width, static_cast<int>((x + 1) * step)));
            unsigned sum[4] = {0, 0, 0, 0};
            for (int sy = y0; sy < y1; ++sy) {
                const std::uint8_t* p = &picture.rgba[(static_cast<std::size_t>(sy) * picture.width + x0) * 4];
                for (int sx = x0; sx < x1; ++sx, p += 4) {
                    for (int c = 0; c < 4; ++c) {
                        sum[c] += p[c];
                    }
                }
            }
            // The box's own pixel count, since boxes of one picture can differ in size; the
            // division below rounds down.
            const unsigned n = static_cast<unsigned>((y1 - y0) * (x1 - x0));
            std::uint8_t* q = &out.rgba[(static_cast<std::size_t>(y) * out.width + x) * 4];
            for (int c = 0; c < 4; ++c) {
                q[c] = static_cast<std::uint8_t>(sum[c] / n);
            }
        }
    }
    return out;
}

namespace {

void fill(engine::Image& image, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
        image.rgba[i] = r;
        image.rgba[i + 1] = g;
        image.rgba[i + 2] = b;
        image.rgba[i + 3] = 255;
    }
}

// Copies src over dst at (x, y), blending by the source's alpha.
void blit(engine::Image& dst, const engine::Image& src, int x, int y) {
    for (int sy = 0; sy < src.height; ++sy) {
        const int dy = y + sy;
        // Rows and columns outside the destination are skipped, so a position may be negative or
        // run past an edge.
        if (dy < 0 || dy >= dst.height) {
            continue;
        }
        for (int sx = 0; sx < src.width; ++sx) {
            const int dx = x + sx;
            if (dx < 0 || dx >= dst.width) {
                continue;
            }
            const std::uint8_t* s = &src.rgba[(static_cast<std::size_t>(sy) * src.width + sx) * 4];
            std::uint8_t* d = &dst.rgba[(static_cast<std::size_t>(dy) * dst.width + dx) * 4];
            // For a source of 200 at alpha 128 over 40, a channel becomes (200 * 128 + 40 * 127) /
            // 255 = 120.
            const unsigned a = s[3];
            for (int c = 0; c < 3; ++c) {
                d[c] = static_cast<std::uint8_t>((s[c] * a + d[c] * (255 - a)) / 255);
            }
            d[3] = 255;
        }
    }
}

// A line of text as a picture, drawn by the engine's label.
engine::Image textPicture(const std::string& text, float size, int maxWidth) {
    engine::Image out;
    auto* label = engine::Label::createWithSystemFont(text, "/system/fonts/Roboto.ttf", size);
    // Without a label the picture stays empty, and blit then draws nothing for it.
    if (label == nullptr) {
        return out;
    }
    label->retain();
    const engine::Size box = label->getContentSize();
    // Text wider than maxWidth loses its right end, because the label is placed by its left edge.
    // The lower bound of 1 keeps the target from having a zero side.
    const int w = std::max(1, std::min(maxWidth, static_cast<int>(std::ceil(box.width))));
    const int h = std::max(1, static_cast<int>(std::ceil(box.height)));
    if (auto* target = engine::RenderTexture::create(w, h)) {
        target->retain();
        label->setAnchorPoint(engine::Vec2(0, 0));
        label->setPosition(engine::Vec2(0, 0));
        // Cleared to transparent, so the text carries alpha and blit lets the sheet show through
        // around it.
        target->beginWithClear(0, 0, 0, 0);
        target->render(label);
        target->end();
        (void)target->newImage(out);
        target->release();
    }
    label->release();
    return out;
}

} // namespace

engine::Image contactSheet(const std::string& title, const std::vector<Tile>& tiles, int columns) {
    constexpr int kGap = 12;
    constexpr int kCaption = 22;
    constexpr int kTitle = 48;
    int tileW = 1;
    int tileH = 1;
    for (const Tile& tile : tiles) {
        tileW = std::max(tileW, tile.picture.width);
        tileH = std::max(tileH, tile.picture.height);
    }
    // No tiles still gives one column, which keeps the division below valid, and zero rows: a
    // sheet with just its title. Seven tiles in three columns give (7 + 2) / 3 = 3 rows.
    columns = std::max(1, std::min(columns, static_cast<int>(tiles.size())));
    const int rows = (static_cast<int>(tiles.size()) + columns - 1) / columns;
    engine::Image sheet;
    sheet.width = kGap + columns * (tileW + kGap);
    sheet.height = kTitle + rows * (tileH + kCaption + kGap) + kGap;
    sheet.rgba.assign(static_cast<std::size_t>(sheet.width) * sheet.height * 4, 0);
    fill(sheet, 40, 40, 46);
    blit(sheet, textPicture(title, 28, sheet.width - 2 * kGap), kGap, 10);
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const int col = static_cast<int>(i) % columns;
        const int row = static_cast<int>(i) / columns;
        const int x = kGap + col * (tileW + kGap);
        const int y = kTitle + row * (tileH + kCaption + kGap);
        blit(sheet, tiles[i].picture, x, y);
        // The caption hangs from the cell's height, not the picture's, so captions in a row line
        // up under pictures of different heights.
        blit(sheet, textPicture(tiles[i].caption, 15, tileW), x, y + tileH + 2);
    }
    return sheet;
}

} // namespace screens
