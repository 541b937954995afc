/*
 * Turns the game's bridge commands into panels over the running scene and sends the player's
 * choice back as a code. install() routes commands to handleCommand(), which builds a video panel
 * or the quit dialog and hands it to show(), or posts the answer to "start". A panel takes itself
 * off the scene first and only then calls answer(), so whatever the answer sets off runs without
 * it. The shared tag kPanelTag is what keeps a second panel from opening over the first.
 */
#include "StandInActivity.h"

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/media/Label.h"
#include "platform/Nuvmanager.h"
#include "text/TranslateManager.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace StandInActivity {
namespace {

constexpr const char* kFont = "/system/fonts/Roboto.ttf";
const engine::Color3B kTextColor(255, 251, 205);

// The bridge's native function is called directly, with null for the Java environment and class,
// since there is no Java side here.
void answer(int code) { Java_jp_co_tovun_brisel_ZamriMainActivity_NuvCallC(nullptr, nullptr, code); }

TranslateManager* text() {
    return TranslateManager::getInstance();
}

// Anchored in the middle, so the positions given to labels below are their centres.
engine::Label* makeLabel(const std::string& text, float size) {
    engine::Label* label = engine::Label::createWithSystemFont(text, kFont, size);
    label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    label->setColor(kTextColor);
    return label;
}

// The node is a plain pointer: the box is a child of the panel, which keeps it alive alongside the
// list.
struct Button {
    engine::LayerColor* node;
    std::function<void()> action;
};

// A full-screen panel that takes every touch while it shows.
class Panel : public engine::LayerColor {
public:
    // Returns null when the layer cannot be set up. The caller does not own the panel; it lives on
    // once a scene takes it as a child.
    static Panel* create(const engine::Color4B& color) {
        auto* panel = new Panel();
        if (!panel->initWithColor(color)) {
            delete panel;
            return nullptr;
        }
        panel->autorelease();
        return panel;
    }

    engine::Vec2 centre() const { return engine::Vec2(getContentSize().width * 0.5f, getContentSize().height * 0.5f); }

    // The name finds the button whatever the language of its text.
    void addButton(const std::string& name, const std::string& text, const engine::Vec2& at,
                   std::function<void()> action) {
        engine::LayerColor* box = engine::LayerColor::create(engine::Color4B(70, 70, 90, 255), 200.0f, 72.0f);
        // at is the button's centre and the box is placed by its corner, half of 200 by 72 away: a
        // centre of (300, 200) puts the corner at (200, 164).
        box->setPosition(at.x - 100.0f, at.y - 36.0f);
        engine::Label* label = makeLabel(text, 32.0f);
        label->setPosition(100.0f, 36.0f);
        box->addChild(label);
        box->setName(name);
        addChild(box, 1);
        buttons_.push_back(Button{box, std::move(action)});
    }

    void onEnter() override {
        engine::LayerColor::onEnter();
        auto* listener = engine::EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(true);
        // Claiming the touch makes the swallowing take effect; a hidden panel lets it go on to
        // what lies below.
        listener->onTouchBegan = [this](engine::Touch*, engine::Event*) { return isVisible(); };
        // Buttons act on release, and only the place of release counts, not where the finger went
        // down.
        listener->onTouchEnded = [this](engine::Touch* touch, engine::Event*) { tapped(touch->getLocation()); };
        getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    }

    // The panel goes first so an answer that quits or opens another panel finds it gone.
    void closeThen(const std::function<void()>& next) {
        // This may free the panel, so nothing of it is touched afterwards. For the same reason
        // next must not be a member of the panel: tapped() passes on a copy, and update() a
        // temporary.
        removeFromParent();
        if (next) {
            next();
        }
    }

protected:
    Panel() = default;

    void tapped(const engine::Vec2& world) {
        // The boxes are placed in the panel's own space, so the touch is brought into that space
        // before it is compared.
        const engine::Vec2 local = convertToNodeSpace(world);
        for (const Button& button : buttons_) {
            if (button.node->isVisible() && button.node->getBoundingBox().containsPoint(local)) {
                std::function<void()> action = button.action; // the panel may go away inside
                action();
                // Leaves at once, because buttons_ may have gone with the panel.
                return;
            }
        }
    }

    std::vector<Button> buttons_;
};

// A video in two phases sharing one timer: the countdown, which Skip can end without an answer,
// then the "watched" text, after which the code is sent.
class VideoPanel : public Panel {
public:
    static VideoPanel* create(const std::string& command, int code) {
        auto* panel = new VideoPanel(code);
        if (!panel->initWithColor(engine::Color4B(12, 12, 24, 240))) {
            delete panel;
            return nullptr;
        }
        panel->autorelease();
        // Built only after initWithColor(), since the layout is measured from the panel's size.
        panel->build(command);
        return panel;
    }

    void update(float dt) override {
        remaining_ -= dt;
        if (!watched_) {
            if (remaining_ > 0.0f) {
                // Rounded up, so 2.2 seconds left reads 3 and the last part of a second reads 1,
                // not 0.
                countdown_->setString(std::to_string(static_cast<int>(std::ceil(remaining_))));
                return;
            }
            watched_ = true;
            countdown_->setString(text()->getString("video_watched"));
            // The reward is now certain, and tapped() passes over hidden buttons, so it can no
            // longer be cancelled. The name must match the one given in build().
            getChildByName("Skip")->setVisible(false);
            // Added rather than assigned, so a late frame's overshoot counts: -0.02 becomes 0.78
            // seconds.
            remaining_ += kWatchedSeconds;
            return;
        }
        if (remaining_ <= 0.0f) {
            unscheduleUpdate();
            // Copied out so that the callback does not need the panel, which is gone by the time
            // it runs.
            const int code = code_;
            closeThen([code] { answer(code); });
        }
    }

private:
    explicit VideoPanel(int code) : code_(code) {}

    void build(const std::string& command) {
        const engine::Vec2 c = centre();
        engine::Label* title = makeLabel(text()->getString("video_title"), 44.0f);
        title->setPosition(c.x, c.y + 220.0f);
        addChild(title);
        // What the video pays for, in words: the command's name means nothing to a player.
        const std::string reward = text()->getString("video_for_" + command);
        engine::Label* what = makeLabel("(" + text()->getString("video_stand_in") + ": " + reward + ")", 24.0f);
        what->setPosition(c.x, c.y + 160.0f);
        addChild(what);
        countdown_ = makeLabel(std::to_string(static_cast<int>(std::ceil(kVideoSeconds))), 96.0f);
        countdown_->setPosition(c);
        addChild(countdown_);
        addButton("Skip", text()->getString("video_skip"), engine::Vec2(c.x, c.y - 260.0f), [this] {
            // Skipped: no reward, and the activity sends no code.
            closeThen(nullptr);
        });
        scheduleUpdate();
    }

    int code_;
    float remaining_ = kVideoSeconds;
    bool watched_ = false;
    engine::Label* countdown_ = nullptr;
};

const char* const kQuitDialogName = "quit-dialog";

// The name set here is how handleCommand() tells this dialog from a video panel, which carries the
// same tag.
Panel* makeQuitDialog() {
    Panel* panel = Panel::create(engine::Color4B(0, 0, 0, 170));
    panel->setName(kQuitDialogName);
    const engine::Vec2 c = panel->centre();
    engine::LayerColor* box = engine::LayerColor::create(engine::Color4B(40, 40, 56, 255), 480.0f, 280.0f);
    box->setPosition(c.x - 240.0f, c.y - 140.0f);
    panel->addChild(box);
    engine::Label* question = makeLabel(text()->getString("quit_question"), 40.0f);
    question->setPosition(c.x, c.y + 60.0f);
    panel->addChild(question, 1);
    // Centres 115 to either side leave a gap of 30 between the two buttons, each 200 wide, inside
    // the box of 480.
    panel->addButton("Yes", text()->getString("yes"), engine::Vec2(c.x - 115.0f, c.y - 60.0f),
                     [panel] { panel->closeThen([] { answer(50); }); });
    panel->addButton("No", text()->getString("no"), engine::Vec2(c.x + 115.0f, c.y - 60.0f),
                     [panel] { panel->closeThen(nullptr); });
    return panel;
}

// A panel turned away here is never shown, and its command gets no answer.
void show(Panel* panel, const std::string& command) {
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = director->getRunningScene();
    if (scene == nullptr || panel == nullptr) {
        std::fprintf(stderr, "stand-in activity: no scene to show \"%s\" over\n", command.c_str());
        return;
    }
    // One panel at a time, as the activity shows one video or dialog at a time.
    if (scene->getChildByTag(kPanelTag) != nullptr) {
        return;
    }
    panel->setPosition(director->getVisibleOrigin());
    scene->addChild(panel, kPanelZ, kPanelTag);
}

} // namespace

// The place in the table decides the code, so the order must stay: "fuhuo" at index 3 gives 4.
// Counting from 1 leaves 0 for "not a video", which handleCommand() uses as its test.
int videoAnswerCode(const std::string& command) {
    static const char* const kVideos[] = {"30SP", "freemovie", "dailymovie", "fuhuo", "jindu"};
    for (int i = 0; i < 5; ++i) {
        if (command == kVideos[i]) {
            return i + 1;
        }
    }
    return 0;
}

void handleCommand(const std::string& command) {
    if (const int code = videoAnswerCode(command)) {
        show(VideoPanel::create(command, code), command);
    } else if (command == "quit") {
        // The back key pressed again while the dialog shows dismisses it, as on the device.
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        engine::Node* open = scene ? scene->getChildByTag(kPanelTag) : nullptr;
        // With a video showing the name differs, so the command goes on to show(), which leaves
        // the video as it is.
        if (open != nullptr && open->getName() == kQuitDialogName) {
            static_cast<Panel*>(open)->closeThen(nullptr);
            return;
        }
        show(makeQuitDialog(), command);
    } else if (command == "start") {
        // Answered later, as the activity does, not from inside the call.
        engine::Director::getInstance()->post([] { answer(99); });
    }
    // "result" and anything else: nothing to show, nothing to answer.
}

void install() { Nuvmanager::getInstance()->setActivityStandIn(handleCommand); }

// Clears the handler, so later commands no longer reach handleCommand().
void uninstall() { Nuvmanager::getInstance()->setActivityStandIn(nullptr); }

} // namespace StandInActivity
