#pragma once

// The readability check's workings, shared by its files: the tree as it is drawn,
// frame pixels against design units, and the pictures each check draws again. Each
// check is a member defined in a file of its own (LabelCheck.cpp, PlateCheck.cpp,
// ProgressCheck.cpp, CaptionGapCheck.cpp); Check.h is what the tool uses.

#include "Check.h"
#include "LabelKeys.h"
#include "TextColour.h"

#include "engine/core/Types.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class Label;
class Node;
class ProgressTimer;
} // namespace engine

namespace screens {

class Stage;

// A node in drawing order.
struct Drawn {
    engine::Node* node;
    int self;  // the node's own place in drawing order
    int first; // the subtree's first and last places
    int last;
};

// Walks the tree as Node::visit draws it: children below zero, the node, the rest.
void walk(engine::Node* node, std::vector<Drawn>& out, int& counter);
bool isButton(const engine::Node* node);
bool isAncestor(const engine::Node* maybe, const engine::Node* of);
// The node's own box in design units (its content rectangle through every transform).
engine::Rect worldBox(const engine::Node* node);
bool intersect(const engine::Rect& a, const engine::Rect& b, engine::Rect& out);
bool inside(const engine::Rect& inner, const engine::Rect& outer, float slack);

struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0; // x1, y1 exclusive
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

std::string fixed(double value, int digits);

// The largest channel difference of two pictures of one area at a pixel (0..255).
int channelDelta(const engine::Image& a, const engine::Image& b, std::size_t pixel);

// One screen's check: every visible label, button, plate and progress display.
class ScreenCheck {
public:
    ScreenCheck(Stage& stage, const std::string& screen, const engine::Image& frame,
                const Thresholds& limits);
    std::vector<Finding> run();

private:
    using Node = engine::Node;
    using Rect = engine::Rect;

    // --- geometry between design units and frame pixels ---
    PixelBox toPixels(const Rect& r) const;
    Rect toDesign(const PixelBox& box) const;
    bool shown(const Node* node) const;
    Rect clipOf(const Node* node) const;
    static bool inScrollingList(const Node* node);

    // --- drawing parts of the frame again ---
    bool renderHiding(std::vector<Node*> hide, const PixelBox& area, engine::Image& out);
    std::vector<Node*> coversOf(const Node* node, bool& shaded) const;
    struct FourPictures {
        engine::Image finished, without, alone, bare;
    };
    bool renderFour(Node* node, const std::vector<Node*>& covers, const PixelBox& area, FourPictures& out);
    bool renderContrary(engine::Label& label, const TextColour& colour, const std::vector<Node*>& after,
                        const PixelBox& area, engine::Image& out);
    std::vector<Node*> drawnAfter(const Node* node) const;
    const Node* frontLayer() const;
    static bool isEffect(const Node* node);
    void sortAfter(Node* node, std::vector<Node*>& covers, bool& shaded) const;

    void add(const std::string& key, const std::string& check, const std::string& detail,
             const std::vector<PixelBox>& boxes);

    // --- labels (LabelCheck.cpp) ---
    bool readable(const engine::Label* label, Rect& box) const;
    const Node* ownerOf(const engine::Label* label) const;
    void checkLabel(engine::Label* label, const Drawn& d);

    // --- buttons and plates (PlateCheck.cpp) ---
    static bool hasText(const engine::Label* label);
    const engine::Label* textOn(const Drawn& plate) const;
    void checkShows(Node* button, const std::string& key, const char* check);
    Rect inkBox(Node* node);
    void checkPlatesApart(const std::pair<Node*, std::string>& a, const std::pair<Node*, std::string>& b);
    std::string buttonKey(const Node* button) const;
    void checkButtons();

    // --- progress displays (ProgressCheck.cpp) ---
    bool progressLength(engine::ProgressTimer* bar, float percent, const std::vector<Node*>& covers,
                        const PixelBox& area, bool alongX, int& length);
    void checkProgress();

    // --- captions beside pictures (CaptionGapCheck.cpp) ---
    struct PictureInk {
        PixelBox area;                   // frame pixels it was read over
        std::vector<std::uint8_t> paint; // 1 where the picture lays paint
        std::vector<std::uint8_t> shows; // 1 where that shows in the frame, texts left out
        engine::Image alone;             // the picture over what is behind it, nothing in front
    };
    bool pictureInk(Node* picture, PictureInk& out);
    std::string borderUnder(const PictureInk& p, const PixelBox& ink) const;
    void checkCaptionGaps();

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
    std::map<const Node*, PictureInk> pictureInks_;
    std::vector<Finding> findings_;
};

} // namespace screens
