#include "ScreenCheck.h"

#include "LineBreaks.h"
#include "Stage.h"
#include "StandInActivity.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/media/Label.h"
#include "engine/media/Sprite.h"
#include "engine/media/detail/TextRenderer.h"
#include "engine/media/nodes/ClippingNode.h"
#include "engine/media/nodes/ParticleSystem.h"
#include "engine/media/nodes/ProgressTimer.h"
#include "engine/media/widgets/Button.h"
#include "engine/media/widgets/Menu.h"
#include "engine/media/widgets/PageView.h"
#include "engine/media/widgets/ScrollView.h"
#include "menus/Help.h"
#include "puzzle/Game.h"
#include "puzzle/MissionDisplay.h"
#include "text/TranslateManager.h"
#include "ui/Modal.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

namespace screens {

using engine::Node;
using engine::Rect;
using engine::Vec2;

// The button or plate the label is printed on: the nearest button above it, else
// the picture it is a child of.
const Node* ScreenCheck::ownerOf(const engine::Label* label) const {
    for (const Node* p = label->getParent(); p != nullptr; p = p->getParent()) {
        if (isButton(p)) {
            return p;
        }
    }
    auto* sprite = dynamic_cast<const engine::Sprite*>(label->getParent());
    if (sprite != nullptr && sprite->getTexture() != nullptr && sprite->getContentSize().width > 1) {
        return sprite;
    }
    return nullptr;
}

// The label alone (what is drawn after it hidden) in black if its colour is light,
// else in white, at its own opacity.
bool ScreenCheck::renderContrary(engine::Label& label, const TextColour& colour, const std::vector<Node*>& after,
                    const PixelBox& area, engine::Image& out) {
    const engine::Color3B tint = label.getColor();
    const engine::Color4B text = label.getTextColor();
    const std::uint8_t opposite = colour.light() ? 0 : 255;
    label.setColor(engine::Color3B(opposite, opposite, opposite));
    label.setTextColor(engine::Color4B(255, 255, 255, text.a));
    const bool ok = renderHiding(after, area, out);
    label.setColor(tint);
    label.setTextColor(text);
    return ok;
}

// A label a player reads now: text showing on screen, and in a list that scrolls
// freely only when wholly in view (the list scrolls it into view whole).
bool ScreenCheck::readable(const engine::Label* label, Rect& box) const {
    const std::string& text = label->getString();
    if (text.find_first_not_of(" \t\n") == std::string::npos || label->getDisplayedOpacity() == 0 ||
        !shown(label)) {
        return false;
    }
    box = worldBox(label);
    const Rect clip = clipOf(label);
    // A label a scroll view has scrolled out of sight is not on screen.
    Rect seen;
    if (!intersect(box, clip, seen)) {
        return false;
    }
    if ((clip.size.width < visible_.size.width - 0.5f || inScrollingList(label)) &&
        !inside(box, clip, limits_.slack)) {
        return false; // half out of a scrolling list: it scrolls into view whole
    }
    return true;
}

void ScreenCheck::checkLabel(engine::Label* label, const Drawn& d) {
    Rect box;
    if (!readable(label, box)) {
        return;
    }
    const std::string& text = label->getString();
    const std::string key = keys_.keyOf(label);
    if (std::getenv("VELQUOR_SCREENS_TRACE") != nullptr) {
        std::fprintf(stderr, "check %s: %s at %.0f,%.0f %.0fx%.0f\n", screen_.c_str(), key.c_str(),
                     box.getMinX(), box.getMinY(), box.size.width, box.size.height);
    }

    // Four pictures of the label's surroundings: as finished, without the label, and
    // both again with everything drawn after the label left out. Sparkles and particles
    // are left out of all four: they move at random and would make the check flicker.
    const float k = stage_.pixelsPerUnit();
    const Rect grown(box.origin.x - 4 / k, box.origin.y - 4 / k, box.size.width + 8 / k,
                     box.size.height + 8 / k);
    const PixelBox area = toPixels(grown);
    if (area.empty()) {
        return;
    }
    bool shaded = false;
    const std::vector<Node*> after = coversOf(label, shaded);
    FourPictures four;
    if (!renderFour(label, after, area, four)) {
        add(key, "render", "the frame could not be drawn again", {});
        return;
    }
    const engine::Image& finished = four.finished;
    const engine::Image& without = four.without;
    const engine::Image& alone = four.alone;
    const engine::Image& bare = four.bare;
    // Where a system font's glyphs lie whatever is behind them: the label once more in
    // the opposite of its colour, so text nearly the colour of its background still
    // finds its ink (and fails on contrast) instead of vanishing from the check. A
    // bitmap font carries its own outline, against which its fill reads.
    engine::Image contrary;
    const bool findGlyphs = !label->isBitmapFont();
    const TextColour textColour = textColourOf(*label);
    if (findGlyphs && !renderContrary(*label, textColour, after, area, contrary)) {
        add(key, "render", "the frame could not be drawn again", {});
        return;
    }
    const int w = area.x1 - area.x0;
    auto delta = [w](const engine::Image& a, const engine::Image& b, int x, int y) {
        const std::size_t i = (static_cast<std::size_t>(y) * w + x) * 4;
        int d = 0;
        for (int c = 0; c < 3; ++c) {
            d = std::max(d, std::abs(static_cast<int>(a.rgba[i + c]) - static_cast<int>(b.rgba[i + c])));
        }
        return d;
    };
    const auto world = label->getNodeToWorldTransform();
    const float scale = std::sqrt(world.a * world.a + world.b * world.b);
    const float fontSize = label->isBitmapFont() ? box.size.height / std::max(1.0f, scale) /
                                                       std::max(1, label->getStringNumLines())
                                                 : label->getSystemFontSize();
    // Cells of half the font size: a glyph cut in half, or one letter, shows in one of them.
    const int cell = std::max(4, static_cast<int>(fontSize * scale * k / 2));
    std::map<std::pair<int, int>, std::pair<int, int>> cells; // ink, still showing
    std::map<std::pair<int, int>, std::vector<std::pair<int, double>>> contrast;
    PixelBox ink{area.x1, area.y1, area.x0, area.y0};
    for (int y = area.y0; y < area.y1; ++y) {
        for (int x = area.x0; x < area.x1; ++x) {
            const int lx = x - area.x0;
            const int ly = y - area.y0;
            const int own = delta(alone, bare, lx, ly);
            // Where the text reaches counts its faint ink too: a word running off its
            // button onto a background of nearly its own colour still runs off.
            if (own > limits_.faintDelta) {
                ink.x0 = std::min(ink.x0, x);
                ink.y0 = std::min(ink.y0, y);
                ink.x1 = std::max(ink.x1, x + 1);
                ink.y1 = std::max(ink.y1, y + 1);
            }
            const int glyph = findGlyphs ? std::max(own, delta(contrary, bare, lx, ly)) : own;
            if (glyph <= limits_.inkDelta) {
                continue;
            }
            // How strongly each glyph pixel is the text's, and its contrast.
            const std::size_t i = (static_cast<std::size_t>(ly) * w + lx) * 4;
            const auto at = std::make_pair(lx / cell, ly / cell);
            contrast[at].emplace_back(glyph, textColour.known
                                                 ? textColour.against(&bare.rgba[i])
                                                 : contrastOf(&alone.rgba[i], &bare.rgba[i]));
            if (own <= limits_.inkDelta) {
                continue; // ink that does not show cannot be covered
            }
            auto& c = cells[at];
            ++c.first;
            int shows = 0;
            for (int ch = 0; ch < 3; ++ch) {
                shows = std::max(shows, std::abs(static_cast<int>(finished.rgba[i + ch]) -
                                                 static_cast<int>(without.rgba[i + ch])));
            }
            if (shows * 2 >= own) {
                ++c.second;
            }
        }
    }
    const PixelBox labelPixels = ink.empty() ? toPixels(box) : ink;

    // Wholly inside the visible area: the box, or at least its ink clear of the edges.
    const PixelBox screenPixels = toPixels(visible_);
    const bool inkClear = !ink.empty() && ink.x0 > screenPixels.x0 + 1 && ink.y0 > screenPixels.y0 + 1 &&
                          ink.x1 < screenPixels.x1 - 1 && ink.y1 < screenPixels.y1 - 1;
    if (!inside(box, visible_, limits_.slack) && !inkClear) {
        add(key, "outside-screen",
            "text box " + fixed(box.getMinX(), 0) + ".." + fixed(box.getMaxX(), 0) + " x " +
                fixed(box.getMinY(), 0) + ".." + fixed(box.getMaxY(), 0) + " leaves the screen",
            {labelPixels});
    }

    // Inside its button or plate.
    if (const Node* owner = ownerOf(label)) {
        const Rect ownerBox = worldBox(owner);
        const Rect textBox = ink.empty() ? box : toDesign(ink);
        if (!inside(textBox, ownerBox, limits_.slack)) {
            add(key, "outside-owner",
                "text " + fixed(textBox.size.width, 0) + " x " + fixed(textBox.size.height, 0) +
                    " on a " + (isButton(owner) ? "button " : "plate ") + fixed(ownerBox.size.width, 0) +
                    " x " + fixed(ownerBox.size.height, 0),
                {labelPixels, toPixels(ownerBox)});
        }
    }

    // Wrapped text must break where its script allows.
    if (label->getWrappedLines().size() > 1) {
        const std::vector<char32_t> points = engine::media_detail::decodeUtf8(text);
        const std::string fault =
            lineBreakFault(std::u32string(points.begin(), points.end()), label->getWrappedLines());
        if (!fault.empty()) {
            add(key, "line-break", fault, {labelPixels});
        }
    }

    if (cells.empty()) {
        add(key, "contrast", "no pixel of the text stands out from what is behind it", {toPixels(box)});
        return;
    }
    // Covered: a glyph cell whose ink mostly no longer shows in the finished frame.
    int hiddenCells = 0;
    int inkCells = 0;
    for (const auto& [at, c] : cells) {
        if (c.first < 6) {
            continue;
        }
        ++inkCells;
        if (c.second < limits_.visibleShare * c.first) {
            ++hiddenCells;
        }
    }
    if (hiddenCells > 0) {
        add(key, "covered",
            std::to_string(hiddenCells) + " of " + std::to_string(inkCells) +
                " glyph cells hidden by what is drawn after the text",
            {labelPixels});
    }
    // Contrast, cell by cell, of the text's colour against what is behind it. A system-font
    // label has one colour: each ink pixel rates that colour, laid over the pixel behind
    // at the label's opacity, against that pixel, so anti-aliased fringes and strokes
    // thinner than a pixel (which mix text and background) do not count against the
    // colour. A bitmap font's glyphs carry their own colours: there a cell's colour is
    // its core, the fifth of its ink the text changes most. Cells holding under a quarter
    // of the label's typical ink are slivers of a glyph (a descender's tip) and are
    // rated with their neighbours, not alone.
    std::vector<std::size_t> inkPerCell;
    for (const auto& [at, values] : contrast) {
        if (values.size() >= 6) {
            inkPerCell.push_back(values.size());
        }
    }
    std::size_t typicalInk = 0;
    if (!inkPerCell.empty()) {
        std::nth_element(inkPerCell.begin(), inkPerCell.begin() + inkPerCell.size() / 2,
                         inkPerCell.end());
        typicalInk = inkPerCell[inkPerCell.size() / 2];
    }
    double worst = 100.0;
    for (auto& [at, values] : contrast) {
        if (values.size() < 6 || values.size() * 4 < typicalInk) {
            continue;
        }
        std::sort(values.begin(), values.end(),
                  [](const auto& a, const auto& b) { return a.first > b.first; });
        std::vector<double> core;
        const std::size_t coreSize = std::max<std::size_t>(3, values.size() / limits_.coreShare);
        for (std::size_t i = 0; i < coreSize; ++i) {
            core.push_back(values[i].second);
        }
        std::nth_element(core.begin(), core.begin() + core.size() / 2, core.end());
        worst = std::min(worst, core[core.size() / 2]);
    }
    // Text under a shade is dimmed on purpose while the shade points elsewhere.
    if (worst < limits_.contrast && !shaded) {
        add(key, "contrast", "contrast " + fixed(worst, 1) + ":1 in its worst glyph cell", {labelPixels});
    }
}
} // namespace screens
