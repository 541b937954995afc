#include "ScreenCheck.h"

#include "Stage.h"
#include "engine/media/Label.h"
#include "engine/media/Sprite.h"
#include "engine/media/nodes/DrawNode.h"
#include "engine/media/nodes/ProgressTimer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace screens {

using engine::Node;
using engine::Rect;

namespace {

bool isPicture(const Node* node) {
    if (dynamic_cast<const engine::ProgressTimer*>(node) != nullptr ||
        dynamic_cast<const engine::DrawNode*>(node) != nullptr) {
        return true;
    }
    const auto* sprite = dynamic_cast<const engine::Sprite*>(node);
    return sprite != nullptr && sprite->getTexture() != nullptr && sprite->getContentSize().width > 1 &&
           sprite->getContentSize().height > 1;
}

// Where a picture draws, in design units: a shape node's box around its shapes.
Rect drawnBox(const Node* node) {
    if (const auto* shapes = dynamic_cast<const engine::DrawNode*>(node)) {
        return shapes->empty() ? Rect() : shapes->getNodeToWorldTransform().apply(shapes->getBounds());
    }
    return worldBox(node);
}

bool underLabel(const Node* node) {
    for (const Node* p = node->getParent(); p != nullptr; p = p->getParent()) {
        if (dynamic_cast<const engine::Label*>(p) != nullptr) {
            return true;
        }
    }
    return false;
}

// The picture a label belongs to: its nearest ancestor that is a picture or a button
// (a panel and its number, a plate and its word). What lies in it is the label's own art.
const Node* artOf(const engine::Label* label) {
    for (const Node* p = label->getParent(); p != nullptr; p = p->getParent()) {
        if (dynamic_cast<const engine::Sprite*>(p) != nullptr || isButton(p)) {
            return p;
        }
    }
    return nullptr;
}

} // namespace

// A picture's own drawing over its box in the frame: where it lays paint (drawn in its
// colours and once more tinted black, against the frame without it, so a picture of its
// background's colour still shows its shape) and the picture as it looks there with its
// children and what is drawn after it left out.
bool ScreenCheck::pictureInk(Node* picture, PictureInk& out) {
    Rect seen;
    if (!intersect(drawnBox(picture), visible_, seen)) {
        return false;
    }
    PixelBox area = toPixels(seen);
    area.x0 = std::max(0, area.x0 - 1);
    area.y0 = std::max(0, area.y0 - 1);
    area.x1 = std::min(frame_.width, area.x1 + 1);
    area.y1 = std::min(frame_.height, area.y1 + 1);
    if (area.empty()) {
        return false;
    }
    bool shaded = false;
    std::vector<Node*> hide = coversOf(picture, shaded);
    for (Node* child : picture->getChildren()) {
        hide.push_back(child);
    }
    std::vector<Node*> hideAll = hide;
    hideAll.push_back(picture);
    engine::Image black;
    engine::Image without;
    if (!renderHiding(hide, area, out.alone) || !renderHiding(hideAll, area, without)) {
        return false;
    }
    const engine::Color3B tint = picture->getColor();
    picture->setColor(engine::Color3B(0, 0, 0));
    const bool ok = renderHiding(hide, area, black);
    picture->setColor(tint);
    if (!ok) {
        return false;
    }
    // Where it shows in the finished frame, every text left out: a picture under an
    // opaque plate or window is not beside the words printed there.
    std::vector<Node*> labels;
    for (const Drawn& d : drawn_) {
        if (dynamic_cast<engine::Label*>(d.node) != nullptr) {
            labels.push_back(d.node);
        }
    }
    std::vector<Node*> labelsAndPicture = labels;
    labelsAndPicture.push_back(picture);
    engine::Image finished;
    engine::Image finishedWithout;
    if (!renderHiding(labels, area, finished) || !renderHiding(labelsAndPicture, area, finishedWithout)) {
        return false;
    }
    out.area = area;
    const std::size_t count = static_cast<std::size_t>(area.x1 - area.x0) * (area.y1 - area.y0);
    out.paint.assign(count, 0);
    out.shows.assign(count, 0);
    for (std::size_t i = 0; i < count; ++i) {
        const int d = std::max(channelDelta(out.alone, without, i), channelDelta(black, without, i));
        out.paint[i] = d > limits_.inkDelta ? 1 : 0;
        out.shows[i] = channelDelta(finished, finishedWithout, i) > limits_.inkDelta ? 1 : 0;
    }
    return true;
}

// A caption beside a picture keeps a gap to it; a caption printed on a picture stays
// clear of the lines drawn in it (a window's frame). Which it is, the pixels tell: a
// label with half its ink or more on a picture's paint is printed on it (a word on its
// plate), any other picture whose paint comes within the gap of its ink touches it.
void ScreenCheck::checkCaptionGaps() {
    const float k = stage_.pixelsPerUnit();
    const int gap =
        std::max(limits_.captionGapPixels, static_cast<int>(std::ceil(limits_.captionGap * k - 0.01f)));
    std::vector<std::pair<Node*, Rect>> pictures;
    for (const Drawn& d : drawn_) {
        if (!isPicture(d.node) || !shown(d.node) || d.node->getDisplayedOpacity() == 0 || isEffect(d.node) ||
            underLabel(d.node) || (front_ != nullptr && d.self < frontFirst_)) {
            continue;
        }
        const Rect box = drawnBox(d.node);
        if (inside(visible_, box, 2.0f)) {
            continue; // a backdrop behind everything
        }
        Rect seen;
        if (!intersect(box, clipOf(d.node), seen)) {
            continue;
        }
        pictures.emplace_back(d.node, box);
    }

    for (const Drawn& d : drawn_) {
        auto* label = dynamic_cast<engine::Label*>(d.node);
        Rect box;
        if (label == nullptr || (front_ != nullptr && d.self < frontFirst_) || !readable(label, box)) {
            continue;
        }
        const float margin = (gap + 4) / k;
        const Rect grown(box.origin.x - margin, box.origin.y - margin, box.size.width + 2 * margin,
                         box.size.height + 2 * margin);
        // The label's own art is drawn with it: a number laid across its panel's parts is the
        // panel's look. An icon on a button beside its caption still keeps the gap.
        const Node* art = artOf(label);
        const auto* artSprite = dynamic_cast<const engine::Sprite*>(art);
        const bool piecesOnly = artSprite != nullptr &&
                                (artSprite->getTexture() == nullptr || artSprite->getDisplayedOpacity() == 0);
        std::vector<Node*> near;
        for (const auto& [picture, pictureBox] : pictures) {
            Rect both;
            if (picture != art && intersect(grown, pictureBox, both)) {
                near.push_back(picture);
            }
        }
        if (near.empty()) {
            continue;
        }
        const PixelBox area = toPixels(grown);
        if (area.empty()) {
            continue;
        }
        // The label's ink whatever is behind it: drawn alone, and once more in the
        // opposite of its colour.
        bool shaded = false;
        const std::vector<Node*> after = coversOf(label, shaded);
        std::vector<Node*> afterAndLabel = after;
        afterAndLabel.push_back(label);
        engine::Image alone, bare, contrary;
        const bool findGlyphs = !label->isBitmapFont();
        if (!renderHiding(after, area, alone) || !renderHiding(afterAndLabel, area, bare) ||
            (findGlyphs && !renderContrary(*label, textColourOf(*label), after, area, contrary))) {
            add(keys_.keyOf(label), "render", "the frame could not be drawn again", {});
            continue;
        }
        const int w = area.x1 - area.x0;
        const int h = area.y1 - area.y0;
        std::vector<std::uint8_t> ink(static_cast<std::size_t>(w) * h, 0);
        std::size_t inkCount = 0;
        PixelBox inkBox{area.x1, area.y1, area.x0, area.y0};
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const std::size_t i = static_cast<std::size_t>(y) * w + x;
                int glyph = channelDelta(alone, bare, i);
                if (findGlyphs) {
                    glyph = std::max(glyph, channelDelta(contrary, bare, i));
                }
                if (glyph > limits_.inkDelta) {
                    ink[i] = 1;
                    ++inkCount;
                    inkBox.x0 = std::min(inkBox.x0, area.x0 + x);
                    inkBox.y0 = std::min(inkBox.y0, area.y0 + y);
                    inkBox.x1 = std::max(inkBox.x1, area.x0 + x + 1);
                    inkBox.y1 = std::max(inkBox.y1, area.y0 + y + 1);
                }
            }
        }
        if (inkCount == 0) {
            continue;
        }

        std::size_t worstNear = 0;
        double worstOn = 0;
        const Node* worstPicture = nullptr;
        std::string crossing;
        const Node* crossed = nullptr;
        for (Node* picture : near) {
            auto it = pictureInks_.find(picture);
            if (it == pictureInks_.end()) {
                PictureInk got;
                if (!pictureInk(picture, got)) {
                    got.area = PixelBox{};
                }
                it = pictureInks_.emplace(picture, std::move(got)).first;
            }
            const PictureInk& p = it->second;
            if (p.area.empty()) {
                continue;
            }
            const int pw = p.area.x1 - p.area.x0;
            auto at = [&](const std::vector<std::uint8_t>& mask, int fx, int fy) {
                if (fx < p.area.x0 || fy < p.area.y0 || fx >= p.area.x1 || fy >= p.area.y1) {
                    return false;
                }
                return mask[static_cast<std::size_t>(fy - p.area.y0) * pw + (fx - p.area.x0)] != 0;
            };
            std::size_t on = 0;
            std::size_t close = 0;
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    if (ink[static_cast<std::size_t>(y) * w + x] == 0) {
                        continue;
                    }
                    const int fx = area.x0 + x;
                    const int fy = area.y0 + y;
                    if (at(p.paint, fx, fy)) {
                        ++on;
                    }
                    bool found = false;
                    for (int dy = -gap; dy <= gap && !found; ++dy) {
                        for (int dx = -gap; dx <= gap && !found; ++dx) {
                            found = at(p.shows, fx + dx, fy + dy);
                        }
                    }
                    if (found) {
                        ++close;
                    }
                }
            }
            const double onShare = static_cast<double>(on) / static_cast<double>(inkCount);
            // A piece of its own art the label is printed on is placed there on purpose; so is
            // every piece of a picture drawn only by its pieces (a panel: hexagon, shadows,
            // icon and number together).
            if (art != nullptr && isAncestor(art, picture) && (piecesOnly || onShare >= limits_.printedOn)) {
                continue;
            }
            // A picture drawn after the label over its ink covers it (the covered check's
            // business); one drawn before it is what it is printed on.
            const bool before = drawn_[index_.at(picture)].self < drawn_[index_.at(label)].self;
            if (onShare >= limits_.printedOn && before) {
                // Printed on it: no strong line of the picture runs through the text.
                if (crossing.empty()) {
                    crossing = borderUnder(p, inkBox);
                    crossed = picture;
                }
                continue;
            }
            if (onShare >= limits_.printedOn) {
                continue;
            }
            if (close > worstNear) {
                worstNear = close;
                worstOn = onShare;
                worstPicture = picture;
            }
        }
        const PixelBox labelPixels = inkBox;
        if (worstPicture != nullptr && worstNear >= static_cast<std::size_t>(limits_.touchPixels)) {
            const Rect pictureBox = drawnBox(worstPicture);
            add(keys_.keyOf(label), "caption-touches",
                std::to_string(worstNear) + " pixels of its ink within " + std::to_string(gap) +
                    " px of a picture " + fixed(pictureBox.size.width, 0) + " x " +
                    fixed(pictureBox.size.height, 0) + " at " + fixed(pictureBox.getMidX(), 0) + "," +
                    fixed(pictureBox.getMidY(), 0) + " (" + fixed(worstOn * 100, 0) + " % on it)",
                {labelPixels, toPixels(pictureBox)});
        }
        if (!crossing.empty()) {
            const Rect pictureBox = drawnBox(crossed);
            add(keys_.keyOf(label), "caption-crosses",
                crossing + " of the picture " + fixed(pictureBox.size.width, 0) + " x " +
                    fixed(pictureBox.size.height, 0) + " at " + fixed(pictureBox.getMidX(), 0) + "," +
                    fixed(pictureBox.getMidY(), 0) + " it is printed on",
                {labelPixels, toPixels(pictureBox)});
        }
    }
}

// A strong line of the picture through the text's ink box: a row (or column) strictly
// inside the box along which the picture's own colour jumps between neighbours for most
// of the box's width (or height). Gradients and texture change little from pixel to
// pixel; an icon beside the words spans a part only.
std::string ScreenCheck::borderUnder(const PictureInk& p, const PixelBox& ink) const {
    const int pw = p.area.x1 - p.area.x0;
    auto jump = [&](int ax, int ay, int bx, int by) {
        if (ax < p.area.x0 || ay < p.area.y0 || bx >= p.area.x1 || by >= p.area.y1) {
            return false;
        }
        const std::size_t a = static_cast<std::size_t>(ay - p.area.y0) * pw + (ax - p.area.x0);
        const std::size_t b = static_cast<std::size_t>(by - p.area.y0) * pw + (bx - p.area.x0);
        return p.paint[a] != 0 && p.paint[b] != 0 &&
               std::max({std::abs(p.alone.rgba[a * 4] - p.alone.rgba[b * 4]),
                         std::abs(p.alone.rgba[a * 4 + 1] - p.alone.rgba[b * 4 + 1]),
                         std::abs(p.alone.rgba[a * 4 + 2] - p.alone.rgba[b * 4 + 2])}) > limits_.borderJump;
    };
    const int width = ink.x1 - ink.x0;
    const int height = ink.y1 - ink.y0;
    // Across one design unit, so a line anti-aliased over two pixels of a large frame still
    // jumps; a line at the rim of the ink runs along the text, not through it.
    const float k = stage_.pixelsPerUnit();
    const int step = std::max(1, static_cast<int>(std::lround(k)));
    const int edge = std::max(2, static_cast<int>(std::lround(2 * k)));
    for (int y = ink.y0 + edge; y + step < ink.y1 - edge; ++y) {
        int run = 0;
        for (int x = ink.x0; x < ink.x1; ++x) {
            run += jump(x, y, x, y + step) ? 1 : 0;
        }
        if (run >= limits_.borderSpan * width) {
            return "a line across at " + std::to_string(y - ink.y0) + " of its " + std::to_string(height) +
                   " px";
        }
    }
    for (int x = ink.x0 + edge; x + step < ink.x1 - edge; ++x) {
        int run = 0;
        for (int y = ink.y0; y < ink.y1; ++y) {
            run += jump(x, y, x + step, y) ? 1 : 0;
        }
        if (run >= limits_.borderSpan * height) {
            return "a line down at " + std::to_string(x - ink.x0) + " of its " + std::to_string(width) +
                   " px";
        }
    }
    return "";
}

} // namespace screens
