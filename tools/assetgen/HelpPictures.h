#pragma once

#include <cairo.h>

#include <vector>

// The help pages' pictures as data: each page is a short list of motifs placed in the
// page's frame, and the drawing shows exactly that list. A check can then read what a
// picture shows and hold it against the page's text.
namespace help {

enum class Motif {
    Weapon, // board panels; `level` counts from 1, as the game does
    SkillPanel,
    Enemy,
    StuckBoard,  // a small board on which no move is left
    Arrow,       // "then": along the box, rightwards unless `heading` says otherwise
    LevelUp,     // an upward arrow: a level gained
    Defeated,    // a cross over what is gone
    Hit,         // the burst where a weapon strikes
    New,         // a sparkle on what appears
    Score,       // the score's gold star
    Experience,  // the experience counter's mint star
    Unit,        // a portrait: unit `id` in look `look`, a level plate when `level` > 0
    Slot,        // a member slot
    SkillButton, // the skill badge at a member's foot
    Tap,         // a pointing hand, fingertip at the box's top-left corner
    Gauge,       // the skill gauge, filled to `fill`, "`label` SP" above when label > 0
    Diamond,     // "×`label`" under it when label > 0
    Continue,    // a continue token
    Video,       // a video's play badge
    Mission,     // a mission's bar, filled to `fill`
    Box,         // the unit box (the gacha chest)
    Refused,     // a drag the rules refuse: an arrow struck through, along `heading`
    Plus,        // "and": what stands either side goes together
    Question,    // "try it": a question mark
    Portrait,    // the puzzle's portrait card of unit `id` in look `look`, filling the box's square
};

enum class Heading { Right, Left, Up };

struct Rect {
    double x = 0, y = 0, w = 0, h = 0;
    double cx() const { return x + w / 2; }
    double cy() const { return y + h / 2; }
    bool overlaps(const Rect& o) const {
        return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
    }
};

// One motif and the box it is drawn in: nothing of it is drawn outside the box.
struct Item {
    Motif motif;
    Rect box;
    int level = 0;
    int label = 0;
    int id = 0;
    int look = 0;
    double fill = 0;
    Heading heading = Heading::Right;
};

using Picture = std::vector<Item>;

// Every help picture is this size; the page's frame (`pageFrame()`) fills the top.
inline constexpr int kWidth = 560, kHeight = 600;

// Where a picture is drawn: the picture's size, and the card at its top that the motifs lie in.
struct Frame {
    int width, height;
    Rect card;     // drawn filled and edged in gold
    Rect inside;   // the motifs are clipped to it
    bool tutorial; // the tutorial's card: opaque, with its own corners
};
const Frame& pageFrame();
// The tutorial's message pictures: 440 x 500, the card 420 x 220 at the top; the message
// window's top edge lies 20 below the card.
const Frame& tutorialFrame();

// The pictures of the two tabs, page by page.
Picture puzzlePage(int page);
Picture unitPage(int page);
// The picture beside the tutorial's message `message` (0 ... 10).
Picture tutorialPicture(int message);

// The frame's card, then each item in order, clipped to the card's inside.
void draw(cairo_t* cr, const Picture& picture, const Frame& frame = pageFrame());
// The frame alone, as under every picture.
void drawFrame(cairo_t* cr, const Frame& frame = pageFrame());

} // namespace help
