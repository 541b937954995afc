#include "Pack.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <numeric>

paint::Image render(const PictureDef& def) {
    paint::Image img(def.w, def.h);
    cairo_set_antialias(img.cr(), CAIRO_ANTIALIAS_BEST);
    def.draw(img.cr());
    if (cairo_status(img.cr()) != CAIRO_STATUS_SUCCESS)
        std::fprintf(stderr, "assetgen: drawing %s: %s\n", def.name.c_str(),
                     cairo_status_to_string(cairo_status(img.cr())));
    return img;
}

std::string xmlEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

namespace {

constexpr int kPad = 2;    // transparent gutter so linear filtering never bleeds between frames
constexpr int kMargin = 1; // transparent texels kept around trimmed content: filtering at the
                           // content's edge then samples exactly what the untrimmed picture had

// The part of a picture a frame keeps, in picture pixels (y down).
struct Box {
    int x = 0, y = 0, w = 0, h = 0;
};

Box visibleBox(const paint::Image& img, bool trim) {
    const Box whole{0, 0, img.width(), img.height()};
    if (!trim)
        return whole;
    cairo_surface_flush(img.surface());
    const unsigned char* data = cairo_image_surface_get_data(img.surface());
    const int stride = cairo_image_surface_get_stride(img.surface());
    int x0 = img.width(), y0 = img.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < img.height(); ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < img.width(); ++x)
            if (row[x] >> 24) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    }
    if (x1 < 0)
        return {0, 0, std::min(1, img.width()), std::min(1, img.height())}; // nothing shows: one clear texel
    x0 = std::max(0, x0 - kMargin);
    y0 = std::max(0, y0 - kMargin);
    x1 = std::min(img.width() - 1, x1 + kMargin);
    y1 = std::min(img.height() - 1, y1 + kMargin);
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

struct Item {
    Box box;          // kept part of the picture
    bool rotated;     // stored turned clockwise: box.h wide and box.w tall in the atlas
    int x = 0, y = 0; // top-left in the atlas
    int packedW() const { return rotated ? box.h : box.w; }
    int packedH() const { return rotated ? box.w : box.h; }
};

// Skyline packing, tallest first, into a fixed width; returns the used height
// (INT_MAX when something does not fit the width).
int pack(std::vector<Item>& items, const std::vector<std::string>& names, int width) {
    std::vector<size_t> order(items.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (items[a].packedH() != items[b].packedH())
            return items[a].packedH() > items[b].packedH();
        if (items[a].packedW() != items[b].packedW())
            return items[a].packedW() > items[b].packedW();
        return names[a] < names[b];
    });
    struct Segment {
        int x, y, w;
    };
    std::vector<Segment> sky{{0, 0, width}};
    int used = 0;
    for (size_t i : order) {
        const int w = items[i].packedW() + kPad, h = items[i].packedH() + kPad;
        if (w + kPad > width)
            return INT_MAX;
        int bestY = INT_MAX, bestX = 0;
        size_t bestSeg = 0;
        for (size_t s = 0; s < sky.size(); ++s) {
            if (sky[s].x + w > width)
                break;
            // The rectangle rests on the highest segment it spans.
            int y = 0, span = 0;
            for (size_t t = s; t < sky.size() && span < w; ++t) {
                y = std::max(y, sky[t].y);
                span += sky[t].w;
            }
            if (y < bestY) {
                bestY = y;
                bestX = sky[s].x;
                bestSeg = s;
            }
        }
        items[i].x = bestX + kPad;
        items[i].y = bestY + kPad;
        used = std::max(used, bestY + h);
        // Replace the covered part of the skyline by the new top.
        std::vector<Segment> next(sky.begin(), sky.begin() + bestSeg);
        next.push_back({bestX, bestY + h, w});
        const int end = bestX + w;
        for (size_t t = bestSeg; t < sky.size(); ++t) {
            const int sEnd = sky[t].x + sky[t].w;
            if (sEnd <= end)
                continue;
            const int x0 = std::max(sky[t].x, end);
            next.push_back({x0, sky[t].y, sEnd - x0});
        }
        // Merge neighbours at the same height.
        sky.clear();
        for (const Segment& g : next) {
            if (!sky.empty() && sky.back().y == g.y)
                sky.back().w += g.w;
            else
                sky.push_back(g);
        }
    }
    return used + kPad;
}

// Copies the kept box of a picture into the atlas, turned clockwise when rotated.
void blit(const paint::Image& from, const Item& item, unsigned char* to, int toStride) {
    cairo_surface_flush(from.surface());
    const unsigned char* src = cairo_image_surface_get_data(from.surface());
    const int srcStride = cairo_image_surface_get_stride(from.surface());
    const Box& b = item.box;
    for (int y = 0; y < b.h; ++y) {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(src + static_cast<size_t>(b.y + y) * srcStride);
        for (int x = 0; x < b.w; ++x) {
            // Turned clockwise, the picture's left column becomes the region's top row.
            const int ax = item.rotated ? item.x + (b.h - 1 - y) : item.x + x;
            const int ay = item.rotated ? item.y + x : item.y + y;
            reinterpret_cast<std::uint32_t*>(to + static_cast<size_t>(ay) * toStride)[ax] = row[b.x + x];
        }
    }
}

std::string number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

} // namespace

bool writeAtlas(const std::string& outDir, const std::string& base,
                const std::vector<RenderedPicture>& pictures, const PackOptions& options) {
    std::vector<std::string> names;
    std::vector<Item> items;
    long area = 0;
    for (const auto& p : pictures) {
        names.push_back(p.name);
        items.push_back({visibleBox(p.image, options.trim), false});
        area += long(items.back().box.w + kPad) * (items.back().box.h + kPad);
    }
    // Tried layouts: every width from about the square's side up in steps, each with the
    // pictures upright and with the wide ones turned; the smallest texture wins.
    // Textures stay within 4096 a side, which every GL driver takes.
    std::vector<Item> best;
    long bestArea = LONG_MAX;
    int bestW = 0, bestH = 0;
    const int side = std::max(64, static_cast<int>(std::sqrt(static_cast<double>(area))));
    for (int turn = 0; turn < (options.allowRotation ? 2 : 1); ++turn) {
        std::vector<Item> trial = items;
        for (Item& it : trial)
            it.rotated = turn == 1 && it.box.w > it.box.h;
        for (int width = side / 64 * 64; width <= 4096; width += 64) {
            // Packed a gutter short of the width, so the right edge is clear as well.
            const int used = pack(trial, names, width - kPad);
            if (used == INT_MAX)
                continue;
            const int height = (used + 3) / 4 * 4;
            if (height > 4096)
                continue;
            if (long(width) * height < bestArea) {
                bestArea = long(width) * height;
                bestW = width;
                bestH = height;
                best = trial;
            }
        }
    }
    if (best.empty() && !items.empty())
        return false;
    const int width = std::max(bestW, 4), height = std::max(bestH, 4);

    paint::Image atlas(width, height);
    cairo_surface_flush(atlas.surface());
    unsigned char* data = cairo_image_surface_get_data(atlas.surface());
    const int stride = cairo_image_surface_get_stride(atlas.surface());
    for (size_t i = 0; i < pictures.size(); ++i)
        blit(pictures[i].image, best[i], data, stride);
    cairo_surface_mark_dirty(atlas.surface());
    const std::string texName = base.substr(base.find_last_of('/') + 1) + ".png";
    if (!atlas.writePng(outDir + "/" + base + ".png"))
        return false;

    std::vector<size_t> byName(pictures.size());
    std::iota(byName.begin(), byName.end(), 0);
    std::sort(byName.begin(), byName.end(), [&](size_t a, size_t b) { return names[a] < names[b]; });
    std::ofstream f(outDir + "/" + base + ".plist", std::ios::binary);
    f << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\">\n<dict>\n  <key>frames</key>\n  <dict>\n";
    for (size_t i : byName) {
        const Item& it = best[i];
        const Box& b = it.box;
        const int w = pictures[i].image.width(), h = pictures[i].image.height();
        // Offset of the kept box's centre from the picture's centre, y up.
        const double offX = b.x + b.w / 2.0 - w / 2.0;
        const double offY = h / 2.0 - (b.y + b.h / 2.0);
        char buf[640];
        std::snprintf(buf, sizeof buf,
                      "    <key>%s</key>\n    <dict>\n"
                      "      <key>frame</key><string>{{%d,%d},{%d,%d}}</string>\n"
                      "      <key>offset</key><string>{%s,%s}</string>\n"
                      "      <key>rotated</key><%s/>\n"
                      "      <key>sourceColorRect</key><string>{{%d,%d},{%d,%d}}</string>\n"
                      "      <key>sourceSize</key><string>{%d,%d}</string>\n    </dict>\n",
                      xmlEscape(names[i]).c_str(), it.x, it.y, b.w, b.h, number(offX).c_str(),
                      number(offY).c_str(), it.rotated ? "true" : "false", b.x, b.y, b.w, b.h, w, h);
        f << buf;
    }
    f << "  </dict>\n  <key>metadata</key>\n  <dict>\n"
         "    <key>format</key><integer>2</integer>\n"
         "    <key>realTextureFileName</key><string>"
      << texName
      << "</string>\n"
         "    <key>size</key><string>{"
      << width << "," << height
      << "}</string>\n"
         "    <key>textureFileName</key><string>"
      << texName
      << "</string>\n"
         "  </dict>\n</dict>\n</plist>\n";
    return bool(f);
}
