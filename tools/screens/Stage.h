#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Types.h"
#include "engine/media/Image.h"
#include "state/WallClock.h"

namespace engine {
class AppRunner;
class Canvas;
class Node;
class Scene;
} // namespace engine

namespace screens {

// The four languages the game offers: the id used in file names and the state's number.
struct Language {
    const char* id;
    int type;
};
const std::vector<Language>& languages();
const Language* findLanguage(const std::string& id);

struct FrameSize {
    int width;
    int height;
    std::string id() const { return std::to_string(width) + "x" + std::to_string(height); }
};
const std::vector<FrameSize>& frameSizes();
bool parseFrameSize(const std::string& text, FrameSize& out);

// The real game headless at one frame size: a hidden window, the generated pack,
// a private data folder, and for each screen a fresh director and state object in
// the language asked for. Frames advance 1/30 s at a time, as the host's do.
class Stage {
public:
    static constexpr float kFrame = 1.0f / 30.0f;

    explicit Stage(FrameSize size);
    ~Stage();
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    bool isOpen() const;
    FrameSize size() const { return size_; }

    // A fresh start for one screen: no save, the finished tutorial, seed 7, the
    // language's string table and atlas.
    void begin(const Language& language);
    const Language& language() const { return *language_; }
    // Every screen sees the same wall-clock time, so countdowns read alike.
    WallClock::ScopedFixedClock& clock() { return *clock_; }
    static constexpr double kNow = 1'800'000'000.0;

    void run(engine::Scene* scene);
    engine::Scene* scene() const;
    void advance(float seconds);
    void tap(engine::Vec2 at);
    void tapNode(engine::Node* node);
    void drag(const std::vector<engine::Vec2>& path);

    // The visible centre and size in design units, as the scenes compute them.
    engine::Vec2 centre() const;
    engine::Size visibleSize() const;
    engine::Vec2 visibleOrigin() const;

    // Draws the running scene as it stands and reads the frame back.
    bool grab(engine::Image& out);
    // Draws only a rectangle of the frame (pixels from the top-left) and reads it back;
    // call after grab(), whose frame it draws over.
    bool grabRegion(int x, int y, int width, int height, engine::Image& out);
    // Design units to frame pixels (top-left origin, y down).
    engine::Vec2 toPixels(engine::Vec2 design) const;
    float pixelsPerUnit() const;

private:
    void loadLanguage(const Language& language);

    FrameSize size_;
    std::unique_ptr<engine::AppRunner> runner_;
    std::unique_ptr<engine::Canvas> quiet_;
    std::unique_ptr<WallClock::ScopedFixedClock> clock_;
    std::string dataDir_;
    const Language* language_ = nullptr;
    const Language* loaded_ = nullptr;
};

} // namespace screens
