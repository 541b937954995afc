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

bool ScreenCheck::hasText(const engine::Label* label) {
    return label->getString().find_first_not_of(" \t\n") != std::string::npos;
}

// The text a picture carries: a label child, or in a window a label drawn after it
// and lying wholly on the picture (a caption laid over a plate beside it in the layer).
const engine::Label* ScreenCheck::textOn(const Drawn& plate) const {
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
void ScreenCheck::checkShows(Node* button, const std::string& key, const char* check) {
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
Rect ScreenCheck::inkBox(Node* node) {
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
void ScreenCheck::checkPlatesApart(const std::pair<Node*, std::string>& a, const std::pair<Node*, std::string>& b) {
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

std::string ScreenCheck::buttonKey(const Node* button) const {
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

void ScreenCheck::checkButtons() {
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
} // namespace screens
