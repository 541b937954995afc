#include "Pack.h"

#include <algorithm>
#include <climits>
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

struct Placement {
    int x, y;
};

constexpr int kPad = 2; // transparent gutter so linear filtering never bleeds between frames

// Skyline packing, tallest first, into a fixed width; returns the used height.
int pack(const std::vector<RenderedPicture>& pics, int width, std::vector<Placement>& out) {
    std::vector<size_t> order(pics.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const auto& A = pics[a].image;
        const auto& B = pics[b].image;
        if (A.height() != B.height())
            return A.height() > B.height();
        if (A.width() != B.width())
            return A.width() > B.width();
        return pics[a].name < pics[b].name;
    });
    struct Segment {
        int x, y, w;
    };
    std::vector<Segment> sky{{0, 0, width}};
    out.assign(pics.size(), {0, 0});
    int used = 0;
    for (size_t i : order) {
        const int w = pics[i].image.width() + kPad, h = pics[i].image.height() + kPad;
        int bestY = INT32_MAX, bestX = 0;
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
        out[i] = {bestX + kPad, bestY + kPad};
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

} // namespace

bool writeAtlas(const std::string& outDir, const std::string& base,
                const std::vector<RenderedPicture>& pictures) {
    int widest = 0;
    long area = 0;
    for (const auto& p : pictures) {
        widest = std::max(widest, p.image.width());
        area += long(p.image.width() + kPad) * (p.image.height() + kPad);
    }
    // The narrowest power-of-two width that keeps the texture roughly square.
    int width = 256;
    while (width < widest + 2 * kPad || long(width) * width < area)
        width *= 2;
    width = std::min(width, 4096);
    std::vector<Placement> places;
    int height = pack(pictures, width, places);
    height = (height + 3) / 4 * 4;

    paint::Image atlas(width, height);
    cairo_set_operator(atlas.cr(), CAIRO_OPERATOR_SOURCE);
    for (size_t i = 0; i < pictures.size(); ++i) {
        cairo_set_source_surface(atlas.cr(), pictures[i].image.surface(), places[i].x, places[i].y);
        cairo_rectangle(atlas.cr(), places[i].x, places[i].y, pictures[i].image.width(),
                        pictures[i].image.height());
        cairo_fill(atlas.cr());
    }
    const std::string texName = base.substr(base.find_last_of('/') + 1) + ".png";
    if (!atlas.writePng(outDir + "/" + base + ".png"))
        return false;

    std::vector<size_t> byName(pictures.size());
    std::iota(byName.begin(), byName.end(), 0);
    std::sort(byName.begin(), byName.end(),
              [&](size_t a, size_t b) { return pictures[a].name < pictures[b].name; });
    std::ofstream f(outDir + "/" + base + ".plist", std::ios::binary);
    f << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\">\n<dict>\n  <key>frames</key>\n  <dict>\n";
    for (size_t i : byName) {
        const auto& p = pictures[i];
        const int w = p.image.width(), h = p.image.height();
        char buf[512];
        std::snprintf(buf, sizeof buf,
                      "    <key>%s</key>\n    <dict>\n"
                      "      <key>frame</key><string>{{%d,%d},{%d,%d}}</string>\n"
                      "      <key>offset</key><string>{0,0}</string>\n"
                      "      <key>rotated</key><false/>\n"
                      "      <key>sourceColorRect</key><string>{{0,0},{%d,%d}}</string>\n"
                      "      <key>sourceSize</key><string>{%d,%d}</string>\n    </dict>\n",
                      xmlEscape(p.name).c_str(), places[i].x, places[i].y, w, h, w, h, w, h);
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
