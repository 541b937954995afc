/*
 * Keeps one scratch folder and one drawing stage alive for the whole process, so that successive
 * inputs reuse them instead of paying for setup again. The folder is made on the first call that
 * needs a path and is removed by an exit handler. The stage is built on the first Stage::get(),
 * which opens the headless window, puts a checking canvas between the Director and SDL, and starts
 * an empty scene. From then on frames() steps the Director, whose drawing passes through that
 * canvas, and clear() empties the scene between uses. Broken checks and failed setup of the stage
 * end in fail(), which aborts.
 */
#include "FuzzSupport.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Canvas.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/media/AppRunner.h"
#include "engine/media/Image.h"
#include "engine/media/SdlCanvas.h"
#include "engine/media/SdlView.h"
#include "engine/media/Texture.h"

namespace fuzz {

namespace {

// Null until the Stage constructor sets it. It is not deleted, because frames() and the canvas go
// on using its view.
engine::AppRunner* runner_ = nullptr;

void removeScratch() {
    // With an error code, a failed removal is ignored; an exception leaving an exit handler would
    // end the process through terminate.
    std::error_code ec;
    std::filesystem::remove_all(scratchDir(), ec);
}

// Checks each batch, then hands it on. SDL's rasteriser only sees small batches: a
// hostile file may ask for 100,000 quads a frame, and filling their pixels tells
// nothing about the reader while it would slow every run down a hundredfold.
class CheckingCanvas final : public engine::Canvas {
public:
    explicit CheckingCanvas(engine::Canvas* real) : real_(real) {}

    void drawTriangles(const engine::Texture* texture, const engine::Vertex* vertices, int count,
                       const int* indices, int indexCount, engine::BlendMode blend) override {
        FUZZ_CHECK(count >= 0 && indexCount >= 0, "negative vertex or index count (%d, %d)", count,
                   indexCount);
        FUZZ_CHECK(indexCount % 3 == 0, "%d indices do not make whole triangles", indexCount);
        FUZZ_CHECK(count == 0 || vertices != nullptr, "%d vertices at null", count);
        FUZZ_CHECK(indexCount == 0 || indices != nullptr, "%d indices at null", indexCount);
        // Adding up fields of each vertex forces a read of the whole array, so a sanitizer build
        // notices a count larger than the buffer. The total goes to a volatile member to keep the
        // compiler from dropping these reads.
        float sum = 0;
        for (int i = 0; i < count; ++i)
            sum += vertices[i].pos.x + vertices[i].uv.y + static_cast<float>(vertices[i].color.a);
        for (int i = 0; i < indexCount; ++i)
            FUZZ_CHECK(indices[i] >= 0 && indices[i] < count, "index %d of %d vertices", indices[i], count);
        if (texture != nullptr)
            sum += static_cast<float>(texture->width() + texture->height());
        sink_ = sum;
        // The limit is 6 * 64 = 384 indices, or 64 quads of two triangles each. A batch of 390
        // indices is still checked in full above but is not drawn.
        if (indexCount <= kForwardedIndices)
            real_->drawTriangles(texture, vertices, count, indices, indexCount, blend);
    }
    engine::Size viewportSize() const override { return real_->viewportSize(); }
    void beginFrame() override { real_->beginFrame(); }
    void endFrame() override { real_->endFrame(); }
    bool pushRenderTarget(engine::Texture* target) override { return real_->pushRenderTarget(target); }
    void popRenderTarget() override { real_->popRenderTarget(); }
    void clear(const engine::Color4B& color) override { real_->clear(color); }
    void pushClipRect(const engine::Rect& pixels) override { real_->pushClipRect(pixels); }
    void popClipRect() override { real_->popClipRect(); }
    bool applyMask(const engine::Texture* mask, const engine::Vertex* vertices, int count, const int* indices,
                   int indexCount, bool inverted) override {
        return real_->applyMask(mask, vertices, count, indices, indexCount, inverted);
    }

private:
    static constexpr int kForwardedIndices = 6 * 64;
    engine::Canvas* real_;
    volatile float sink_ = 0;
};

} // namespace

const std::string& scratchDir() {
    // Never destroyed: the clean-up at exit still needs it.
    static const std::string* dir = [] {
        // Memory-backed where there is one: the settings and the save sync every write.
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        // mkdtemp overwrites the six X characters in place and creates the folder, so it needs a
        // writable string and the final name is read back from it.
        std::string pattern = (base / "velquor-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        auto* made = new std::string(pattern + "/");
        // Registered inside the static initialiser, hence once per process. abort() skips exit
        // handlers, so a run stopped by fail() leaves its folder and the last input behind.
        std::atexit(removeScratch);
        return made;
    }();
    return *dir;
}

std::string writeScratch(const std::string& name, std::string_view content) {
    const std::string path = scratchDir() + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out)
        fail("cannot write %s", path.c_str());
    return path;
}

// A file that cannot be opened gives nullopt, while an empty file gives an empty string; callers
// can tell the two apart.
std::optional<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A file that is already gone is no error here, and other failures are dropped too.
void removeFile(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
}

void fail(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::fputs("fuzz check failed: ", stdout);
    std::vprintf(format, args);
    std::fputc('\n', stdout);
    // abort() need not flush stdio buffers, so without this the message could be lost when stdout
    // is a pipe or a file.
    std::fflush(stdout);
    va_end(args);
    std::abort();
}

// Allocated once and not destroyed, so no teardown of the stage runs during exit.
Stage& Stage::get() {
    static Stage* stage = new Stage();
    return *stage;
}

Stage::Stage() {
    // Software rendering and no sound card: the same on every machine, and no GL driver threads.
    setenv("SDL_RENDER_DRIVER", "software", 0);
    // The last argument of 0, here and in the call before, keeps a driver that the environment
    // already names.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    engine::Director::resetInstance();
    engine::Director* director = engine::Director::getInstance();
    director->setDesignResolutionSize(64, 64);
    runner_ = new engine::AppRunner(engine::AppRunner::Options{"fuzz", 64, 64, true});
    if (!runner_->isOpen())
        fail("no headless window");
    // Static because the Director is handed its address and draws through it long after this
    // constructor returns.
    static CheckingCanvas canvas(runner_->getView()->getSdlCanvas());
    director->setCanvas(&canvas);
    scene_ = engine::Scene::create();
    director->runWithScene(scene_);

    engine::Image img;
    img.width = 16;
    img.height = 16;
    // One byte per channel, 16 * 16 * 4 = 1024 in all, each 200: a light grey that is partly
    // transparent, so drawing it involves blending.
    img.rgba.assign(16 * 16 * 4, 200);
    picture_ = engine::Texture::createFromImage(img);
    if (picture_ == nullptr)
        fail("no texture");
    // The stage takes its own reference, as it hands out this pointer for the rest of the process.
    picture_->retain();
    frames(1);
}

void Stage::frames(int n, float dt) {
    engine::Director* director = engine::Director::getInstance();
    for (int i = 0; i < n; ++i) {
        director->step(dt);
        runner_->getView()->present();
    }
}

void Stage::clear() {
    scene_->removeAllChildren();
    // A step of zero seconds gives the Director its turn to release the removed nodes without
    // moving time on; nothing is presented.
    engine::Director::getInstance()->step(0);
}

} // namespace fuzz
