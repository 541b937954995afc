#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/media/AppRunner.h"
#include "engine/media/Image.h"

namespace media_test {

// A headless window whose frame equals the design area, with an empty scene.
class Stage : public ::testing::Test {
protected:
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 200;

    void SetUp() override;
    void TearDown() override;

    // Steps one frame, then reads what is on screen.
    engine::Image frame();
    static engine::Director* director() { return engine::Director::getInstance(); }
    // Touch 0 goes down at `from` and moves to `to` in equal steps, one frame after each, then lifts.
    void drag(const engine::Vec2& from, const engine::Vec2& to, int steps = 10);
    // Pixel at design coordinates (y up).
    static engine::Image::Pixel at(const engine::Image& img, int x, int y) {
        return img.at(x, img.height - 1 - y);
    }

    std::unique_ptr<engine::AppRunner> runner_;
    engine::Scene* scene_ = nullptr;
    std::string dir_;
};

// A picture from a function of the pixel position (top-left origin), saved as PNG.
engine::Image makeImage(int w, int h, const std::function<engine::Image::Pixel(int, int)>& pixel);
std::string savePicture(const std::string& path, const engine::Image& img);

::testing::AssertionResult near(const engine::Image::Pixel& p, int r, int g, int b, int tolerance = 3);

} // namespace media_test
