#pragma once

namespace engine {

struct GLContextAttrs {
    int redBits = 8;
    int greenBits = 8;
    int blueBits = 8;
    int alphaBits = 8;
    int depthBits = 24;
    int stencilBits = 8;
    int multisamplingCount = 0;
};

// The game's delegate derives from this; exactly one exists at a time.
class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Null when no application exists.
    static Application* getInstance();

    virtual void initGLContextAttrs() {}
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static GLContextAttrs getGLContextAttrs();

    // Launches, then runs frames at the director's interval until end() or the view closes.
    // Returns the process exit code (1 when launching failed).
    int run();
    // Frame budget for run(): stops after this many frames (0 = no limit); for smoke runs.
    void setMaxFrames(unsigned long long frames) { maxFrames_ = frames; }

    // The platform calls these; they forward to the delegate's callbacks.
    void enterBackground();
    void enterForeground();
    bool isInBackground() const { return background_; }

private:
    unsigned long long maxFrames_ = 0;
    bool background_ = false;
};

} // namespace engine
