#pragma once

#include <string>
#include <vector>

#include "engine/media/Image.h"

namespace screens {

class Stage;

// One thing a player could not read, or could not press.
struct Finding {
    std::string screen;
    std::string language;
    std::string size;
    std::string key;   // the label's string-table key (or its text), or the two buttons
    std::string check; // outside-screen, outside-owner, covered, contrast, buttons-overlap, button-covered,
                       // plate-covered, plates-overlap, progress-length, caption-touches, caption-crosses
    std::string detail;
    // Frame pixels to outline (top-left origin, end exclusive): the label, then its owner.
    struct Box {
        int x0, y0, x1, y1;
    };
    std::vector<Box> boxes;
};

// The frame with the finding's boxes outlined (the label magenta, its button or
// plate yellow), written into dir under the screen, check and key.
bool writeFailureFrame(const engine::Image& frame, const Finding& finding, const std::string& dir);

// Thresholds, in one place so the README and the check agree.
struct Thresholds {
    // A pixel belongs to a label when drawing the label changes it by more than this
    // (largest channel difference, 0..255): anti-aliased fringes below it are ignored.
    int inkDelta = 40;
    // Any change above this counts for where the text reaches (its box), faint or not.
    int faintDelta = 8;
    // A glyph cell (a square of the line height along the text) counts as covered when
    // less than this share of its ink still shows in the finished frame.
    double visibleShare = 0.5;
    // A button counts as covered when less than this share of its picture's ink still shows:
    // a corner under a neighbour's frame is allowed, a third of a chest under a strip is not.
    double buttonShows = 0.85;
    // The contrast of text against what is behind it (large-text guidance).
    double contrast = 3.0;
    // A glyph cell's text colour is read from the 1/coreShare of its ink the text
    // changes most, its strokes' cores.
    std::size_t coreShare = 5;
    // Two plates that carry text overlap when the later hides more of the earlier than this
    // many square design units, however small a share of either that is.
    double plateOverlap = 4.0;
    // A caption beside a picture keeps this gap, in design units and at least
    // captionGapPixels, between its ink and the picture's paint.
    float captionGap = 1.5f;
    int captionGapPixels = 2;
    // A label with this share of its ink on a picture's paint is printed on it.
    double printedOn = 0.5;
    // This many of a caption's ink pixels within the gap make it touch.
    int touchPixels = 3;
    // A line drawn in a picture under its text: neighbouring pixels of the picture that
    // differ by more than this (largest channel, 0..255) along this share of the text.
    int borderJump = 96;
    double borderSpan = 0.6;
    // Overlaps and overhangs smaller than this, in design units, are rounding.
    float slack = 1.0f;
};

// Checks every visible label and button of the running scene; `frame` is its
// finished frame. Labels under an open window (drawn before it) are not read.
std::vector<Finding> checkScreen(Stage& stage, const std::string& screen, const engine::Image& frame,
                                 const Thresholds& limits = Thresholds());

// The committed list of failures still waiting for their fix.
struct Expected {
    std::string screen, language, size, key, check, reason;
    int line = 0;
    bool seen = false;
    bool matches(const Finding& f) const;
};
// One entry a line: screen language size key check reason...; "*" matches any
// language or size; '#' starts a comment. False with a message on a bad line.
bool readExpected(const std::string& path, std::vector<Expected>& out, std::string& error);

} // namespace screens
