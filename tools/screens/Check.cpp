#include "Check.h"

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

namespace {

using engine::Node;
using engine::Rect;
using engine::Vec2;

// --- the tree as it is drawn ------------------------------------------------

struct Drawn {
    Node* node;
    int self;  // the node's own place in drawing order
    int first; // the subtree's first and last places
    int last;
};

// Walks the tree as Node::visit draws it: children below zero, the node, the rest.
void walk(Node* node, std::vector<Drawn>& out, int& counter) {
    if (node == nullptr || !node->isVisible()) {
        return;
    }
    const std::size_t at = out.size();
    out.push_back(Drawn{node, -1, counter, -1});
    const auto& children = node->getChildren();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) {
        walk(children[i], out, counter);
    }
    out[at].self = counter++;
    for (; i < children.size(); ++i) {
        walk(children[i], out, counter);
    }
    out[at].last = counter - 1;
}

bool isButton(const Node* node) {
    return dynamic_cast<const engine::MenuItem*>(node) != nullptr ||
           dynamic_cast<const engine::Button*>(node) != nullptr;
}

bool isAncestor(const Node* maybe, const Node* of) {
    for (const Node* p = of->getParent(); p != nullptr; p = p->getParent()) {
        if (p == maybe) {
            return true;
        }
    }
    return false;
}

// The node's own box in design units (its content rectangle through every transform).
Rect worldBox(const Node* node) {
    const auto size = node->getContentSize();
    return node->getNodeToWorldTransform().apply(Rect(0, 0, size.width, size.height));
}

bool intersect(const Rect& a, const Rect& b, Rect& out) {
    const float x0 = std::max(a.getMinX(), b.getMinX());
    const float y0 = std::max(a.getMinY(), b.getMinY());
    const float x1 = std::min(a.getMaxX(), b.getMaxX());
    const float y1 = std::min(a.getMaxY(), b.getMaxY());
    if (x1 <= x0 || y1 <= y0) {
        return false;
    }
    out = Rect(x0, y0, x1 - x0, y1 - y0);
    return true;
}

bool inside(const Rect& inner, const Rect& outer, float slack) {
    return inner.getMinX() >= outer.getMinX() - slack && inner.getMaxX() <= outer.getMaxX() + slack &&
           inner.getMinY() >= outer.getMinY() - slack && inner.getMaxY() <= outer.getMaxY() + slack;
}

// --- label keys ---------------------------------------------------------------

// The string table of the language, text to key, for naming labels.
class KeyFinder {
public:
    explicit KeyFinder(const std::string& locale) {
        for (const auto& [key, text] : TranslateManager::readTable(locale))
            entries_.emplace_back(key, text);
    }

    // The key whose text the label shows, the text filled into a "%s" or "%d" included.
    std::string keyOf(const engine::Label* label) const {
        const std::string& text = label->getString();
        for (const auto& [key, value] : entries_) {
            if (value == text) {
                return key;
            }
        }
        for (const auto& [key, value] : entries_) {
            for (const char* hole : {"%s", "%d"}) {
                const auto at = value.find(hole);
                if (at == std::string::npos || value.size() < 4) {
                    continue;
                }
                const std::string head = value.substr(0, at);
                const std::string tail = value.substr(at + 2);
                if (text.size() > head.size() + tail.size() && text.compare(0, head.size(), head) == 0 &&
                    text.compare(text.size() - tail.size(), tail.size(), tail) == 0) {
                    return key;
                }
            }
        }
        if (!label->getName().empty()) {
            return "name:" + label->getName();
        }
        return "text:" + plain(text);
    }

    // Text as a key: digits as '#', blanks as '_', cut after about 24 bytes.
    static std::string plain(const std::string& text) {
        std::string out;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(text[i]);
            // Stops only between characters, never inside one.
            if (out.size() >= 24 && (c & 0xC0) != 0x80) {
                break;
            }
            if (std::isdigit(c)) {
                if (out.empty() || out.back() != '#') {
                    out += '#';
                }
            } else if (std::isspace(c)) {
                out += '_';
            } else {
                out += static_cast<char>(c);
            }
        }
        return out.empty() ? "blank" : out;
    }

private:
    std::vector<std::pair<std::string, std::string>> entries_;
};

// --- pixels -----------------------------------------------------------------

struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0; // x1, y1 exclusive
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

double luminance(const std::uint8_t* p) {
    auto lin = [](std::uint8_t v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(p[0]) + 0.7152 * lin(p[1]) + 0.0722 * lin(p[2]);
}

double contrastOf(const std::uint8_t* a, const std::uint8_t* b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A system-font label's colour as drawn (node tint times text colour, and opacity).
struct TextColour {
    bool known = false;
    double r = 0, g = 0, b = 0, alpha = 0;
    double against(const std::uint8_t* behind) const {
        const auto over = [this](double text, std::uint8_t back) {
            return static_cast<std::uint8_t>(std::lround(text * alpha + back * (1.0 - alpha)));
        };
        const std::uint8_t drawn[3] = {over(r, behind[0]), over(g, behind[1]), over(b, behind[2])};
        return contrastOf(drawn, behind);
    }
    bool light() const {
        const std::uint8_t drawn[3] = {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                                       static_cast<std::uint8_t>(b)};
        return luminance(drawn) > 0.18;
    }
};

TextColour textColourOf(const engine::Label& label) {
    TextColour c;
    if (label.isBitmapFont()) {
        return c;
    }
    const engine::Color3B tint = label.getDisplayedColor();
    const engine::Color4B& text = label.getTextColor();
    c.known = true;
    c.r = tint.r * text.r / 255.0;
    c.g = tint.g * text.g / 255.0;
    c.b = tint.b * text.b / 255.0;
    c.alpha = label.getDisplayedOpacity() * text.a / (255.0 * 255.0);
    return c;
}

void outline(engine::Image& image, const PixelBox& box, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    auto put = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= image.width || y >= image.height) {
            return;
        }
        std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
        p[0] = r;
        p[1] = g;
        p[2] = b;
        p[3] = 255;
    };
    for (int t = 0; t < 3; ++t) {
        for (int x = box.x0 - t; x < box.x1 + t; ++x) {
            put(x, box.y0 - 1 - t);
            put(x, box.y1 + t);
        }
        for (int y = box.y0 - t; y < box.y1 + t; ++y) {
            put(box.x0 - 1 - t, y);
            put(box.x1 + t, y);
        }
    }
}

std::string fixed(double value, int digits) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.*f", digits, value);
    return buffer;
}

// --- one screen ----------------------------------------------------------------

class ScreenCheck {
public:
    ScreenCheck(Stage& stage, const std::string& screen, const engine::Image& frame, const Thresholds& limits)
        : stage_(stage), screen_(screen), frame_(frame), limits_(limits),
          keys_(TranslateManager::localeOf(stage.language().type)) {
        int counter = 0;
        walk(stage.scene(), drawn_, counter);
        for (std::size_t i = 0; i < drawn_.size(); ++i) {
            index_[drawn_[i].node] = i;
            if (isEffect(drawn_[i].node)) {
                effects_.push_back(drawn_[i].node);
            }
        }
        front_ = frontLayer();
        if (front_ != nullptr) {
            frontFirst_ = drawn_[index_[front_]].first;
        }
        const Vec2 origin = stage.visibleOrigin();
        const auto size = stage.visibleSize();
        visible_ = Rect(origin.x, origin.y, size.width, size.height);
    }

    std::vector<Finding> run() {
        for (const Drawn& d : drawn_) {
            // What an open window dims is not there to be read or pressed.
            if (front_ != nullptr && d.self < frontFirst_) {
                continue;
            }
            if (auto* label = dynamic_cast<engine::Label*>(d.node)) {
                checkLabel(label, d);
            }
        }
        checkButtons();
        checkProgress();
        return findings_;
    }

private:
    // --- geometry between design units and frame pixels ---
    PixelBox toPixels(const Rect& r) const {
        const Vec2 a = stage_.toPixels(Vec2(r.getMinX(), r.getMaxY()));
        const Vec2 b = stage_.toPixels(Vec2(r.getMaxX(), r.getMinY()));
        PixelBox box;
        box.x0 = std::max(0, static_cast<int>(std::floor(a.x)));
        box.y0 = std::max(0, static_cast<int>(std::floor(a.y)));
        box.x1 = std::min(frame_.width, static_cast<int>(std::ceil(b.x)));
        box.y1 = std::min(frame_.height, static_cast<int>(std::ceil(b.y)));
        return box;
    }
    Rect toDesign(const PixelBox& box) const {
        const float k = stage_.pixelsPerUnit();
        const Vec2 zero = stage_.toPixels(Vec2(0, 0)); // pixel of the design origin
        const float x0 = (box.x0 - zero.x) / k;
        const float x1 = (box.x1 - zero.x) / k;
        const float y0 = (zero.y - box.y1) / k;
        const float y1 = (zero.y - box.y0) / k;
        return Rect(x0, y0, x1 - x0, y1 - y0);
    }

    bool shown(const Node* node) const {
        for (const Node* n = node; n != nullptr; n = n->getParent()) {
            if (!n->isVisible()) {
                return false;
            }
        }
        return true;
    }

    // The box a scrolling or clipping ancestor shows its children in, or the visible area.
    Rect clipOf(const Node* node) const {
        Rect clip = visible_;
        for (const Node* p = node->getParent(); p != nullptr; p = p->getParent()) {
            if (dynamic_cast<const engine::ScrollView*>(p) != nullptr) {
                Rect both;
                if (!intersect(clip, worldBox(p), both)) {
                    return Rect();
                }
                clip = both;
            }
        }
        return clip;
    }

    // In a list that scrolls freely (not a page view, whose pages stop whole in view).
    static bool inScrollingList(const Node* node) {
        for (const Node* p = node->getParent(); p != nullptr; p = p->getParent()) {
            if (dynamic_cast<const engine::ScrollView*>(p) != nullptr) {
                return dynamic_cast<const engine::PageView*>(p) == nullptr;
            }
        }
        return false;
    }

    // Draws a rectangle of the frame with the given nodes hidden.
    bool renderHiding(std::vector<Node*> hide, const PixelBox& area, engine::Image& out) {
        hide.insert(hide.end(), effects_.begin(), effects_.end());
        std::vector<Node*> hidden;
        for (Node* n : hide) {
            if (n->isVisible()) {
                n->setVisible(false);
                hidden.push_back(n);
            }
        }
        const bool ok = stage_.grabRegion(area.x0, area.y0, area.x1 - area.x0, area.y1 - area.y0, out);
        for (Node* n : hidden) {
            n->setVisible(true);
        }
        return ok;
    }

    // What is drawn after a node and may cover it; `shaded` tells whether a see-through
    // shade lies over it too.
    std::vector<Node*> coversOf(const Node* node, bool& shaded) const {
        std::vector<Node*> covers;
        shaded = false;
        for (Node* n : drawnAfter(node)) {
            sortAfter(n, covers, shaded);
        }
        return covers;
    }

    // A node's surroundings four ways: as finished, without the node, and both again
    // with its covers hidden.
    struct FourPictures {
        engine::Image finished, without, alone, bare;
    };
    bool renderFour(Node* node, const std::vector<Node*>& covers, const PixelBox& area, FourPictures& out) {
        std::vector<Node*> coversAndNode = covers;
        coversAndNode.push_back(node);
        return renderHiding({}, area, out.finished) && renderHiding({node}, area, out.without) &&
               renderHiding(covers, area, out.alone) && renderHiding(coversAndNode, area, out.bare);
    }

    // The label alone (what is drawn after it hidden) in black if its colour is light,
    // else in white, at its own opacity.
    bool renderContrary(engine::Label& label, const TextColour& colour, const std::vector<Node*>& after,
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

    // Every subtree drawn after the node, except the node's own ancestors.
    std::vector<Node*> drawnAfter(const Node* node) const {
        std::vector<Node*> out;
        const Node* child = node;
        for (Node* parent = node->getParent(); parent != nullptr;
             child = parent, parent = parent->getParent()) {
            bool after = false;
            for (Node* sibling : parent->getChildren()) {
                if (sibling == child) {
                    after = true;
                    continue;
                }
                if (after) {
                    out.push_back(sibling);
                }
            }
        }
        return out;
    }

    // The button or plate the label is printed on: the nearest button above it, else
    // the picture it is a child of.
    const Node* ownerOf(const engine::Label* label) const {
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

    void add(const std::string& key, const std::string& check, const std::string& detail,
             const std::vector<PixelBox>& boxes) {
        Finding f{screen_, stage_.language().id, stage_.size().id(), key, check, detail, {}};
        for (const PixelBox& box : boxes) {
            f.boxes.push_back(Finding::Box{box.x0, box.y0, box.x1, box.y1});
        }
        findings_.push_back(std::move(f));
    }

    void checkLabel(engine::Label* label, const Drawn& d) {
        const std::string& text = label->getString();
        if (text.find_first_not_of(" \t\n") == std::string::npos || label->getDisplayedOpacity() == 0 ||
            !shown(label)) {
            return;
        }
        const Rect box = worldBox(label);
        const Rect clip = clipOf(label);
        // A label a scroll view has scrolled out of sight is not on screen.
        Rect seen;
        if (!intersect(box, clip, seen)) {
            return;
        }
        if ((clip.size.width < visible_.size.width - 0.5f || inScrollingList(label)) &&
            !inside(box, clip, limits_.slack)) {
            return; // half out of a scrolling list: it scrolls into view whole
        }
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

    // The layer that takes the touches now: the last open window anywhere in the
    // tree, the help pages, or the stand-in's panel.
    const Node* frontLayer() const {
        const Node* front = nullptr;
        int at = -1;
        for (const Drawn& d : drawn_) {
            const auto* modal = dynamic_cast<const Modal*>(d.node);
            const bool blocks =
                (modal != nullptr && modal->getCloseOkFlg()) ||
                dynamic_cast<const Help*>(d.node) != nullptr ||
                (d.node->getTag() == StandInActivity::kPanelTag && d.node->getParent() == stage_.scene());
            if (blocks && shown(d.node) && d.first > at) {
                front = d.node;
                at = d.first;
            }
        }
        return front;
    }

    // Sparkles and particles move and draw at random: they flicker over text for a
    // moment, which is no cover, and the check must read alike on every run.
    static bool isEffect(const Node* node) {
        return dynamic_cast<const engine::ParticleSystem*>(node) != nullptr ||
               (node->getTag() == MissionDisplay::TAG_SPARKLE &&
                dynamic_cast<const Game*>(node->getParent()));
    }

    // Sorts a subtree drawn after a label into what may cover it (hidden for the
    // label's own pictures) and see-through shades over the whole screen (the tutorial's
    // dim and spotlight), which dim what they do not point at on purpose and stay in
    // every picture. A layer's own colour may be a shade while its children cover.
    void sortAfter(Node* node, std::vector<Node*>& covers, bool& shaded) const {
        if (isEffect(node)) {
            return; // hidden in every picture already
        }
        const bool screenWide = inside(visible_, worldBox(node), 2.0f);
        if (dynamic_cast<const engine::ClippingNode*>(node) != nullptr) {
            shaded = true;
            return;
        }
        auto* layer = dynamic_cast<engine::LayerColor*>(node);
        if (layer != nullptr && dynamic_cast<Modal*>(node) == nullptr && screenWide &&
            node->getDisplayedOpacity() < 255) {
            shaded = shaded || node->getDisplayedOpacity() > 0;
            for (Node* child : node->getChildren()) {
                if (child->isVisible()) {
                    sortAfter(child, covers, shaded);
                }
            }
            return;
        }
        auto* sprite = dynamic_cast<engine::Sprite*>(node);
        if (sprite != nullptr && sprite->getTexture() == nullptr && node->getChildren().empty() &&
            screenWide && node->getDisplayedOpacity() < 255) {
            shaded = true;
            return;
        }
        if (dynamic_cast<engine::LayerColor*>(node) == nullptr &&
            dynamic_cast<engine::Layer*>(node) != nullptr && dynamic_cast<Modal*>(node) == nullptr &&
            dynamic_cast<Help*>(node) == nullptr) {
            for (Node* child : node->getChildren()) {
                if (child->isVisible()) {
                    sortAfter(child, covers, shaded);
                }
            }
            return;
        }
        covers.push_back(node);
    }

    static bool hasText(const engine::Label* label) {
        return label->getString().find_first_not_of(" \t\n") != std::string::npos;
    }

    // The text a picture carries: a label child, or in a window a label drawn after it
    // and lying wholly on the picture (a caption laid over a plate beside it in the layer).
    const engine::Label* textOn(const Drawn& plate) const {
        for (Node* child : plate.node->getChildren()) {
            auto* label = dynamic_cast<const engine::Label*>(child);
            if (label != nullptr && shown(label) && hasText(label)) {
                return label;
            }
        }
        bool inWindow = false;
        for (const Node* p = plate.node->getParent(); p != nullptr && !inWindow; p = p->getParent()) {
            inWindow = dynamic_cast<const Modal*>(p) != nullptr;
        }
        if (!inWindow || plate.node->getName() == "win") {
            return nullptr;
        }
        const Rect box = worldBox(plate.node);
        for (const Drawn& d : drawn_) {
            auto* label = dynamic_cast<const engine::Label*>(d.node);
            if (label != nullptr && d.self > plate.self && shown(label) && hasText(label) &&
                inside(worldBox(label), box, limits_.slack)) {
                return label;
            }
        }
        return nullptr;
    }

    // A button or plate must show what it is: most of its own picture still shows in the
    // finished frame. Captions drawn over it and whatever lies wholly on it belong to it
    // and are left in; so are sparkles and see-through shades, as for labels.
    void checkShows(Node* button, const std::string& key, const char* check) {
        const Rect own = worldBox(button);
        Rect seen;
        if (!intersect(own, visible_, seen)) {
            return;
        }
        const PixelBox area = toPixels(seen);
        if (area.empty()) {
            return;
        }
        bool shaded = false;
        std::vector<Node*> covers = coversOf(button, shaded);
        // What lies wholly on it (an icon, a gauge, a caption) is put there on purpose.
        covers.erase(std::remove_if(covers.begin(), covers.end(),
                                    [&](Node* n) {
                                        return dynamic_cast<engine::Label*>(n) != nullptr ||
                                               inside(worldBox(n), own, limits_.slack);
                                    }),
                     covers.end());
        if (covers.empty()) {
            return;
        }
        FourPictures four;
        if (!renderFour(button, covers, area, four)) {
            add(key, "render", "the frame could not be drawn again", {});
            return;
        }
        std::size_t ink = 0;
        std::size_t shows = 0;
        for (std::size_t i = 0; i + 3 < four.alone.rgba.size(); i += 4) {
            int own = 0;
            int still = 0;
            for (int c = 0; c < 3; ++c) {
                own = std::max(own, std::abs(static_cast<int>(four.alone.rgba[i + c]) -
                                             static_cast<int>(four.bare.rgba[i + c])));
                still = std::max(still, std::abs(static_cast<int>(four.finished.rgba[i + c]) -
                                                 static_cast<int>(four.without.rgba[i + c])));
            }
            if (own <= limits_.inkDelta) {
                continue;
            }
            ++ink;
            if (still * 2 >= own) {
                ++shows;
            }
        }
        if (ink > 0 && static_cast<double>(shows) < limits_.buttonShows * static_cast<double>(ink)) {
            add(key, check,
                std::to_string((ink - shows) * 100 / ink) +
                    "% of its picture hidden by what is drawn after it",
                {area});
        }
    }

    // Where a picture's own ink lies, in design units: it drawn alone against the frame
    // without it, everything drawn after it left out.
    Rect inkBox(Node* node) {
        if (auto it = inkBoxes_.find(node); it != inkBoxes_.end()) {
            return it->second;
        }
        Rect result = worldBox(node);
        Rect seen;
        if (intersect(result, visible_, seen)) {
            const PixelBox area = toPixels(seen);
            bool shaded = false;
            std::vector<Node*> covers = coversOf(node, shaded);
            std::vector<Node*> coversAndNode = covers;
            coversAndNode.push_back(node);
            engine::Image with, without;
            if (!area.empty() && renderHiding(covers, area, with) && renderHiding(coversAndNode, area, without)) {
                const int w = area.x1 - area.x0;
                PixelBox ink{area.x1, area.y1, area.x0, area.y0};
                for (int y = area.y0; y < area.y1; ++y) {
                    for (int x = area.x0; x < area.x1; ++x) {
                        const std::size_t i = (static_cast<std::size_t>(y - area.y0) * w + (x - area.x0)) * 4;
                        int d = 0;
                        for (int c = 0; c < 3; ++c) {
                            d = std::max(d, std::abs(static_cast<int>(with.rgba[i + c]) -
                                                     static_cast<int>(without.rgba[i + c])));
                        }
                        if (d > limits_.inkDelta) {
                            ink.x0 = std::min(ink.x0, x);
                            ink.y0 = std::min(ink.y0, y);
                            ink.x1 = std::max(ink.x1, x + 1);
                            ink.y1 = std::max(ink.y1, y + 1);
                        }
                    }
                }
                if (!ink.empty()) {
                    result = toDesign(ink);
                }
            }
        }
        inkBoxes_[node] = result;
        return result;
    }

    // Pixels of the plate drawn first that the later one hides: the first plate's own ink
    // (everything else drawn after it left out) that no longer shows with the second there.
    void checkPlatesApart(const std::pair<Node*, std::string>& a, const std::pair<Node*, std::string>& b) {
        Node* first = a.first;
        Node* second = b.first;
        if (isAncestor(first, second) || isAncestor(second, first)) {
            return;
        }
        if (index_.at(second) < index_.at(first)) {
            std::swap(first, second);
        }
        Rect both;
        Rect seen;
        if (!intersect(worldBox(first), worldBox(second), both) || !intersect(both, visible_, seen)) {
            return;
        }
        // A picture whose ink lies wholly on the other is one of its pieces (an icon, a word
        // printed on a gauge), placed there on purpose.
        const float k = stage_.pixelsPerUnit();
        const Rect inkFirst = inkBox(first);
        const Rect inkSecond = inkBox(second);
        if (inside(inkSecond, inkFirst, 1.0f / k) || inside(inkFirst, inkSecond, 1.0f / k)) {
            return;
        }
        const PixelBox area = toPixels(seen);
        if (area.empty()) {
            return;
        }
        bool shaded = false;
        std::vector<Node*> others = coversOf(first, shaded);
        others.erase(std::remove_if(others.begin(), others.end(),
                                    [&](Node* n) { return n == second || isAncestor(n, second); }),
                     others.end());
        // Hiding a subtree that holds the second plate would hide it too: such a cover stays.
        std::vector<Node*> withSecond = others;
        withSecond.push_back(second);
        std::vector<Node*> withSecondAndFirst = withSecond;
        withSecondAndFirst.push_back(first);
        std::vector<Node*> othersAndFirst = others;
        othersAndFirst.push_back(first);
        engine::Image alone, bare, over, overBare;
        if (!renderHiding(withSecond, area, alone) || !renderHiding(withSecondAndFirst, area, bare) ||
            !renderHiding(others, area, over) || !renderHiding(othersAndFirst, area, overBare)) {
            add(a.second + "+" + b.second, "render", "the frame could not be drawn again", {});
            return;
        }
        std::size_t hidden = 0;
        for (std::size_t i = 0; i + 3 < alone.rgba.size(); i += 4) {
            int own = 0;
            int still = 0;
            for (int c = 0; c < 3; ++c) {
                own = std::max(own, std::abs(static_cast<int>(alone.rgba[i + c]) - static_cast<int>(bare.rgba[i + c])));
                still = std::max(still,
                                 std::abs(static_cast<int>(over.rgba[i + c]) - static_cast<int>(overBare.rgba[i + c])));
            }
            if (own > limits_.inkDelta && still * 2 < own) {
                ++hidden;
            }
        }
        // A few square design units of overlap, whatever the share: anti-aliased corners that
        // merely touch stay below it.
        if (static_cast<double>(hidden) > limits_.plateOverlap * k * k) {
            add(a.second + "+" + b.second, "plates-overlap",
                std::to_string(hidden) + " pixels of one plate under the other", {toPixels(worldBox(first)), toPixels(worldBox(second))});
        }
    }

    std::string buttonKey(const Node* button) const {
        if (!button->getName().empty()) {
            return button->getName();
        }
        for (const Drawn& d : drawn_) {
            if (auto* label = dynamic_cast<const engine::Label*>(d.node);
                label != nullptr && isAncestor(button, label)) {
                return keys_.keyOf(label);
            }
        }
        const Rect box = worldBox(button);
        return "button@" + fixed(box.getMidX(), 0) + "," + fixed(box.getMidY(), 0);
    }

    void checkButtons() {
        std::vector<const Node*> buttons;
        for (const Drawn& d : drawn_) {
            if (!isButton(d.node) || !shown(d.node) || d.node->getDisplayedOpacity() == 0) {
                continue;
            }
            if (front_ != nullptr && d.self < frontFirst_) {
                continue; // under the window: no touch reaches it
            }
            Rect seen;
            if (!intersect(worldBox(d.node), clipOf(d.node), seen)) {
                continue;
            }
            buttons.push_back(d.node);
        }
        for (const Node* button : buttons) {
            checkShows(const_cast<Node*>(button), buttonKey(button), "button-covered");
        }
        // Plates and strips that carry a text must show too: covering one hides what the
        // text is written on.
        std::vector<std::pair<Node*, std::string>> plates;
        for (const Drawn& d : drawn_) {
            auto* sprite = dynamic_cast<engine::Sprite*>(d.node);
            if (sprite == nullptr || !shown(d.node) || d.node->getDisplayedOpacity() == 0 ||
                inside(visible_, worldBox(d.node), 2.0f) || (front_ != nullptr && d.self < frontFirst_)) {
                continue;
            }
            if (const engine::Label* label = textOn(d)) {
                checkShows(d.node, "plate:" + keys_.keyOf(label), "plate-covered");
                plates.push_back({d.node, "plate:" + keys_.keyOf(label)});
            }
        }
        // Two plates that carry text must not overlap at all: one laid over the edge of
        // another reads as a mistake however little of it it hides.
        for (std::size_t i = 0; i < plates.size(); ++i) {
            for (std::size_t j = i + 1; j < plates.size(); ++j) {
                checkPlatesApart(plates[i], plates[j]);
            }
        }
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            for (std::size_t j = i + 1; j < buttons.size(); ++j) {
                if (isAncestor(buttons[i], buttons[j]) || isAncestor(buttons[j], buttons[i])) {
                    continue;
                }
                Rect both;
                const Rect a = worldBox(buttons[i]);
                const Rect b = worldBox(buttons[j]);
                if (!intersect(a, b, both) || both.size.width <= limits_.slack ||
                    both.size.height <= limits_.slack) {
                    continue;
                }
                add(buttonKey(buttons[i]) + "+" + buttonKey(buttons[j]), "buttons-overlap",
                    "touch areas share " + fixed(both.size.width, 0) + " x " + fixed(both.size.height, 0),
                    {toPixels(a), toPixels(b)});
            }
        }
    }

    // The coloured length of a progress display, in pixels along the axis it grows on, at
    // `percent`: what is drawn after it is left out, so only its own ink counts.
    bool progressLength(engine::ProgressTimer* bar, float percent, const std::vector<Node*>& covers,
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
    void checkProgress() {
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

    Stage& stage_;
    std::string screen_;
    const engine::Image& frame_;
    Thresholds limits_;
    KeyFinder keys_;
    std::vector<Drawn> drawn_;
    std::map<const Node*, std::size_t> index_;
    Rect visible_;
    const Node* front_ = nullptr;
    int frontFirst_ = -1;
    std::vector<Node*> effects_; // left out of every picture the check draws
    std::map<const Node*, Rect> inkBoxes_;
    std::vector<Finding> findings_;
};

} // namespace

std::vector<Finding> checkScreen(Stage& stage, const std::string& screen, const engine::Image& frame,
                                 const Thresholds& limits) {
    ScreenCheck check(stage, screen, frame, limits);
    return check.run();
}

bool writeFailureFrame(const engine::Image& frame, const Finding& finding, const std::string& dir) {
    engine::Image marked = frame;
    for (std::size_t i = 0; i < finding.boxes.size(); ++i) {
        const auto& b = finding.boxes[i];
        const PixelBox box{b.x0, b.y0, b.x1, b.y1};
        if (i == 0) {
            outline(marked, box, 255, 0, 255);
        } else {
            outline(marked, box, 255, 220, 0);
        }
    }
    std::error_code ignored;
    std::filesystem::create_directories(dir, ignored);
    std::string name = finding.screen + "--" + finding.check + "--" + finding.key;
    for (char& c : name) {
        if (c == '/' || c == ' ' || c == '\n' || c == '+') {
            c = c == '+' ? '~' : '_';
        }
    }
    if (name.size() > 110) {
        name.resize(110);
    }
    std::string path = dir + "/" + name + ".png";
    for (int n = 2; std::filesystem::exists(path); ++n) {
        path = dir + "/" + name + "-" + std::to_string(n) + ".png";
    }
    return marked.savePng(path);
}

} // namespace screens
