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

// The coloured length of a progress display, in pixels along the axis it grows on, at
// `percent`: what is drawn after it is left out, so only its own ink counts.
bool ScreenCheck::progressLength(engine::ProgressTimer* bar, float percent, const std::vector<Node*>& covers,
                    const PixelBox& area, bool alongX, int& length) {
    const float kept = bar->getPercentage();
    bar->setPercentage(percent);
    engine::Image with;
    engine::Image without;
    std::vector<Node*> coversAndBar = covers;
    coversAndBar.push_back(bar);
    const bool ok = renderHiding(covers, area, with) && renderHiding(coversAndBar, area, without);
    bar->setPercentage(kept);
    if (!ok) {
        return false;
    }
    const int w = area.x1 - area.x0;
    const int h = area.y1 - area.y0;
    int lo = alongX ? w : h;
    int hi = -1;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * w + x) * 4;
            int d = 0;
            for (int c = 0; c < 3; ++c) {
                d = std::max(d, std::abs(static_cast<int>(with.rgba[i + c]) -
                                         static_cast<int>(without.rgba[i + c])));
            }
            if (d > limits_.inkDelta) {
                const int at = alongX ? x : y;
                lo = std::min(lo, at);
                hi = std::max(hi, at);
            }
        }
    }
    length = hi < lo ? 0 : hi - lo + 1;
    return true;
}

// A progress display must show its value: the coloured length, against its length when
// full, is the share it stands for. Checked at its own value and at a quarter, half and
// three quarters, so a bar whose picture is coloured only in part fails whatever it shows.
void ScreenCheck::checkProgress() {
    for (const Drawn& d : drawn_) {
        auto* bar = dynamic_cast<engine::ProgressTimer*>(d.node);
        if (bar == nullptr || !shown(bar) || bar->getDisplayedOpacity() == 0 ||
            (front_ != nullptr && d.self < frontFirst_)) {
            continue;
        }
        const Vec2 rate = bar->getBarChangeRate();
        const bool alongX = rate.x > 0.5f;
        if (!alongX && rate.y <= 0.5f) {
            continue; // shown whole whatever its value
        }
        Rect seen;
        if (!intersect(worldBox(bar), clipOf(bar), seen) || !inside(worldBox(bar), clipOf(bar), limits_.slack)) {
            continue; // scrolled partly out of view: its length cannot be read
        }
        const PixelBox area = toPixels(seen);
        if (area.empty()) {
            continue;
        }
        bool shaded = false;
        const std::vector<Node*> covers = coversOf(bar, shaded);
        int full = 0;
        if (!progressLength(bar, 100.0f, covers, area, alongX, full)) {
            add("progress", "render", "the frame could not be drawn again", {});
            continue;
        }
        const std::string key = bar->getName().empty()
                                    ? "progress@" + fixed(seen.getMidX(), 0) + "," + fixed(seen.getMidY(), 0)
                                    : bar->getName();
        if (full < 4) {
            add(key, "progress-length", "no coloured length when full", {area});
            continue;
        }
        // Two pixels or 4 % of the length, whichever is more: anti-aliased ends.
        const double tolerance = std::max(0.04, 2.5 / full);
        double worstShown = 0;
        double worstValue = 0;
        double worstGap = 0;
        for (float value : {bar->getPercentage(), 25.0f, 50.0f, 75.0f}) {
            int length = 0;
            if (!progressLength(bar, value, covers, area, alongX, length)) {
                continue;
            }
            const double shownShare = static_cast<double>(length) / full;
            const double gap = std::abs(shownShare - value / 100.0);
            if (gap > worstGap) {
                worstGap = gap;
                worstShown = shownShare;
                worstValue = value;
            }
        }
        if (worstGap > tolerance) {
            add(key, "progress-length",
                "at " + fixed(worstValue, 1) + " % it colours " + fixed(worstShown * 100, 1) +
                    " % of its full length",
                {area});
        }
    }
}
} // namespace screens
