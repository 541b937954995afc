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
std::string fixed(double value, int digits) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.*f", digits, value);
    return buffer;
}

int channelDelta(const engine::Image& a, const engine::Image& b, std::size_t pixel) {
    const std::size_t i = pixel * 4;
    int d = 0;
    for (int c = 0; c < 3; ++c) {
        d = std::max(d, std::abs(static_cast<int>(a.rgba[i + c]) - static_cast<int>(b.rgba[i + c])));
    }
    return d;
}

ScreenCheck::ScreenCheck(Stage& stage, const std::string& screen, const engine::Image& frame, const Thresholds& limits)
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

std::vector<Finding> ScreenCheck::run() {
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
    checkCaptionGaps();
    return findings_;
}

PixelBox ScreenCheck::toPixels(const Rect& r) const {
    const Vec2 a = stage_.toPixels(Vec2(r.getMinX(), r.getMaxY()));
    const Vec2 b = stage_.toPixels(Vec2(r.getMaxX(), r.getMinY()));
    PixelBox box;
    box.x0 = std::max(0, static_cast<int>(std::floor(a.x)));
    box.y0 = std::max(0, static_cast<int>(std::floor(a.y)));
    box.x1 = std::min(frame_.width, static_cast<int>(std::ceil(b.x)));
    box.y1 = std::min(frame_.height, static_cast<int>(std::ceil(b.y)));
    return box;
}

Rect ScreenCheck::toDesign(const PixelBox& box) const {
    const float k = stage_.pixelsPerUnit();
    const Vec2 zero = stage_.toPixels(Vec2(0, 0)); // pixel of the design origin
    const float x0 = (box.x0 - zero.x) / k;
    const float x1 = (box.x1 - zero.x) / k;
    const float y0 = (zero.y - box.y1) / k;
    const float y1 = (zero.y - box.y0) / k;
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

bool ScreenCheck::shown(const Node* node) const {
    for (const Node* n = node; n != nullptr; n = n->getParent()) {
        if (!n->isVisible()) {
            return false;
        }
    }
    return true;
}

// The box a scrolling or clipping ancestor shows its children in, or the visible area.
Rect ScreenCheck::clipOf(const Node* node) const {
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
bool ScreenCheck::inScrollingList(const Node* node) {
    for (const Node* p = node->getParent(); p != nullptr; p = p->getParent()) {
        if (dynamic_cast<const engine::ScrollView*>(p) != nullptr) {
            return dynamic_cast<const engine::PageView*>(p) == nullptr;
        }
    }
    return false;
}

// Draws a rectangle of the frame with the given nodes hidden.
bool ScreenCheck::renderHiding(std::vector<Node*> hide, const PixelBox& area, engine::Image& out) {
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
std::vector<Node*> ScreenCheck::coversOf(const Node* node, bool& shaded) const {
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
bool ScreenCheck::renderFour(Node* node, const std::vector<Node*>& covers, const PixelBox& area, FourPictures& out) {
    std::vector<Node*> coversAndNode = covers;
    coversAndNode.push_back(node);
    return renderHiding({}, area, out.finished) && renderHiding({node}, area, out.without) &&
           renderHiding(covers, area, out.alone) && renderHiding(coversAndNode, area, out.bare);
}

// Every subtree drawn after the node, except the node's own ancestors.
std::vector<Node*> ScreenCheck::drawnAfter(const Node* node) const {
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

void ScreenCheck::add(const std::string& key, const std::string& check, const std::string& detail,
         const std::vector<PixelBox>& boxes) {
    Finding f{screen_, stage_.language().id, stage_.size().id(), key, check, detail, {}};
    for (const PixelBox& box : boxes) {
        f.boxes.push_back(Finding::Box{box.x0, box.y0, box.x1, box.y1});
    }
    findings_.push_back(std::move(f));
}

// The layer that takes the touches now: the last open window anywhere in the
// tree, the help pages, or the stand-in's panel.
const Node* ScreenCheck::frontLayer() const {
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
bool ScreenCheck::isEffect(const Node* node) {
    return dynamic_cast<const engine::ParticleSystem*>(node) != nullptr ||
           (node->getTag() == MissionDisplay::TAG_SPARKLE &&
            dynamic_cast<const Game*>(node->getParent()));
}

// Sorts a subtree drawn after a label into what may cover it (hidden for the
// label's own pictures) and see-through shades over the whole screen (the tutorial's
// dim and spotlight), which dim what they do not point at on purpose and stay in
// every picture. A layer's own colour may be a shade while its children cover.
void ScreenCheck::sortAfter(Node* node, std::vector<Node*>& covers, bool& shaded) const {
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
std::vector<Finding> checkScreen(Stage& stage, const std::string& screen, const engine::Image& frame,
                                 const Thresholds& limits) {
    ScreenCheck check(stage, screen, frame, limits);
    return check.run();
}

namespace {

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

} // namespace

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
