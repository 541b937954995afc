// One frame of a board-like scene at 600 x 1224: 60 textured panels of about
// 100 x 120 (rotated, tinted), 30 labels, 35 small tinted icons from the same
// atlas and 25 containers, with 25 actions running. The renderer is the default (OpenGL
// first) unless SDL_RENDER_DRIVER names another, e.g. "software".
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/media/AppRunner.h"
#include "engine/media/Image.h"
#include "engine/media/Label.h"
#include "engine/media/SdlCanvas.h"
#include "engine/media/SdlView.h"
#include "engine/media/Sprite.h"
#include "engine/media/SpriteFrame.h"
#include "engine/media/Texture.h"

namespace {

using namespace engine;

constexpr int kWidth = 600;
constexpr int kHeight = 1224;

// Draws a 512 x 512 RGBA picture in memory and uploads it. The colours are gradients that wrap at
// 256, so x = 300 gives red 44.
Texture* makeAtlas() {
    Image img;
    img.width = img.height = 512;
    img.rgba.resize(512 * 512 * 4);
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x) {
            // Rows are stored one after another, four bytes a pixel: x = 3, y = 1 starts at byte
            // (512 + 3) x 4 = 2060.
            uint8_t* p = &img.rgba[(static_cast<size_t>(y) * 512 + x) * 4];
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y);
            // One in five of the 8-pixel diagonal steps is translucent, so blending has visible
            // work: pixel (16, 24) gives 2 + 3 = 5 and alpha 160, pixel (16, 16) gives 4 and alpha
            // 255.
            p[2] = static_cast<uint8_t>(x ^ y);
            p[3] = ((x / 8 + y / 8) % 5 == 0) ? 160 : 255;
        }
    return Texture::createFromImage(img);
}

// Builds a fresh tree on each call, while the atlas is shared and must already exist.
Scene* buildBoard(Texture* atlas) {
    Scene* scene = Scene::create();
    const float cellW = 110, cellH = 130;
    int actions = 0;
    for (int i = 0; i < 60; ++i) {
        Node* holder = i < 25 ? Node::create() : nullptr; // 25 containers
        // Twelve different frames in a 4 x 3 grid: panel 7 takes (360, 130). They reach at most to
        // (460, 380), clear of the icon's corner at 480.
        const Rect frame(static_cast<float>((i % 4) * 120), static_cast<float>((i / 4 % 3) * 130), 100, 120);
        Sprite* panel = Sprite::createWithSpriteFrame(SpriteFrame::create(atlas, frame));
        panel->setColor(Color3B(static_cast<uint8_t>(150 + i), 200, 255));
        // Spreads the angles from -15 to 14 degrees: panel 5 gives 35 % 30 - 15 = -10.
        panel->setRotation(static_cast<float>((i * 7) % 30) - 15.0f);
        panel->setScale(0.95f, 1.05f);
        // Panel 7 lands at x = 60 + 2 x 110 = 280 and y = 150 + 97.5 + 52 = 299.5. Down a column
        // the gaps alternate between 149.5 and 45.5, so panels of height 120 overlap in pairs.
        const Vec2 at(60 + (i % 5) * cellW, 150 + (i / 5) * (cellH * 0.75f) + (i % 2) * cellH * 0.4f);
        if (holder) {
            // The holder takes the position and the panel stays at its origin, which adds one
            // level to the tree without changing the layout.
            holder->setPosition(at);
            holder->addChild(panel);
            scene->addChild(holder, i);
        } else {
            panel->setPosition(at);
            scene->addChild(panel, i);
        }
        // The first 25 panels, the same ones that sit in holders, change scale all the time; the
        // other 35 keep the transform set above.
        if (actions < 25) {
            panel->runAction(RepeatForever::create(
                Sequence::create(ScaleTo::create(0.2f, 1.05f), ScaleTo::create(0.2f, 0.95f))));
            ++actions;
        }
        if (i < 35) {
            // Icons come from the same atlas, as on the board.
            Sprite* icon = Sprite::createWithSpriteFrame(SpriteFrame::create(atlas, Rect(480, 480, 24, 24)));
            icon->setColor(Color3B(26, 26, 26));
            icon->setOpacity(200);
            icon->setPosition(30, 20);
            panel->addChild(icon, 6);
        }
        if (i < 30) {
            // The texts run from 1000 to 2073, all different and all of four digits.
            Label* number =
                Label::createWithSystemFont(std::to_string(1000 + i * 37), "/system/fonts/Roboto.ttf", 26);
            number->setTextColor(Color4B(255, 251, 205, 255));
            number->setPosition(70, 100);
            panel->addChild(number, 9);
        }
    }
    return scene;
}

// Members are destroyed in reverse order, so the atlas reference is dropped before the runner
// goes; keep the runner first.
struct Stage {
    std::unique_ptr<AppRunner> runner;
    RefPtr<Texture> atlas;
};

// Built on the first call and kept for the process, since the library may call the benchmark
// function several times to settle the iteration count.
Stage& stage() {
    static Stage s = [] {
        Stage st;
        Director::getInstance()->setDesignResolutionSize(kWidth, kHeight);
        st.runner = std::make_unique<AppRunner>(AppRunner::Options{"render bench", kWidth, kHeight, true});
        st.atlas = makeAtlas();
        return st;
    }();
    return s;
}

void BM_BoardFrame(benchmark::State& state) {
    Stage& s = stage();
    if (!s.runner->isOpen()) {
        state.SkipWithError("no renderer");
        return;
    }
    Director::getInstance()->runWithScene(buildBoard(s.atlas.get()));
    // Two frames outside the timing, so that first-use work for the new scene is not measured.
    s.runner->runFrames(2);
    SdlCanvas* canvas = s.runner->getView()->getSdlCanvas();
    for (auto _ : state) {
        s.runner->runFrames(1);
        // The GL renderer draws asynchronously; wait for the frame to be done.
        canvas->finish();
    }
    // Read after the loop, so the number of draw calls is that of the last frame.
    state.SetLabel(s.runner->getView()->getRendererName() + ", " +
                   std::to_string(canvas->drawCallsThisFrame()) + " draw calls");
}
// Wall time is needed because the wait in finish() costs this thread little CPU time.
BENCHMARK(BM_BoardFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
