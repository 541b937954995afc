#pragma once

#include "engine/core/Application.h"

#include <jni.h>

// The game's application: launch, background and foreground.
class AppDelegate : public engine::Application {
public:
    static constexpr float DESIGN_WIDTH = 600.0f;
    static constexpr float DESIGN_HEIGHT_MIN = 1024.0f;
    static constexpr float DESIGN_HEIGHT_MAX = 1224.0f;

    // Starts reading the first scenes' pictures, which decode while the window opens.
    AppDelegate();
    ~AppDelegate() override = default;

    // Red, green, blue and alpha 8 bits, depth 24, stencil 8.
    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // The design height for a frame of w x h pixels: 1024 for screens at least as tall
    // as 600 x 1224, 1224 for screens no taller than 600 x 1024, falling between.
    static float getDesignHeight(float frameWidth, float frameHeight);

    // The phone's start, which the engine calls when the VM loads the library
    // (given to it in GameIdentity.cpp): makes the one delegate, replacing any before.
    static void startFromNativeEntry(JNIEnv* env);
    // The delegate the native entry made, or null; destroyDelegateOfNativeEntry()
    // lets it go (a library being unloaded, tests).
    static AppDelegate* getDelegateOfNativeEntry();
    static void destroyDelegateOfNativeEntry();
};
