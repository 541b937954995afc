/*
 * Gives nodes an off-screen target to draw into, then shows, reads back or saves the result, and
 * separately queues captures of the main frame. Each RenderTexture owns a canvas of its own, and
 * active_ records whether its target is pushed there: clear, render and newImage push it if it is
 * not, and pop it again only if they did so themselves. Screen captures wait in one shared list
 * until a canvas ending its frame calls runPendingCaptures, so a request is answered later, not
 * inside captureScreen.
 */
#include "engine/media/RenderTexture.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/media/Image.h"
#include "engine/media/SdlCanvas.h"
#include "engine/media/Texture.h"
#include "engine/media/detail/Capture.h"
#include "engine/media/detail/MediaLog.h"

namespace engine {

using media_detail::logLine;

namespace {
// A leading slash leaves the path unchanged. Anything else gets the writable path put straight in
// front with no separator added, so an empty path yields the folder itself.
std::string inWritableFolder(const std::string& path) {
    if (!path.empty() && path.front() == '/')
        return path;
    return FileUtils::getInstance().getWritablePath() + path;
}
} // namespace

RenderTexture::RenderTexture() = default;
RenderTexture::~RenderTexture() = default;

RenderTexture* RenderTexture::create(int width, int height) {
    Texture* t = Texture::createTarget(width, height);
    if (!t) {
        logLine("cannot make a %d x %d render texture", width, height);
        return nullptr;
    }
    auto* rt = new RenderTexture();
    rt->init();
    rt->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    // The texture and the canvas must both be in place before clear below, which pushes the one
    // onto the other.
    rt->texture_ = t;
    rt->canvas_ = std::make_unique<SdlCanvas>();
    rt->setContentSize(Size(static_cast<float>(width), static_cast<float>(height)));
    // A new target holds whatever memory it got; start transparent.
    rt->clear(0, 0, 0, 0);
    rt->autorelease();
    return rt;
}

int RenderTexture::pixelsWide() const {
    return texture_ ? texture_->width() : 0;
}
int RenderTexture::pixelsHigh() const {
    return texture_ ? texture_->height() : 0;
}

// Calls do not nest: a second begin does nothing, and one end closes them both. active_ stays
// false when the target cannot be bound, which is how the callers below notice the failure.
void RenderTexture::begin() {
    if (active_)
        return;
    active_ = canvas_->pushRenderTarget(texture_.get());
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    begin();
    if (!active_)
        return;
    // Clamps to 0..1 and rounds to a byte: 0.5 gives 127.5 and so 128, while 1.7 gives 255.
    auto c = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    canvas_->clear(Color4B(c(r), c(g), c(b), c(a)));
}

void RenderTexture::end() {
    if (!active_)
        return;
    canvas_->popRenderTarget();
    active_ = false;
}

void RenderTexture::clear(float r, float g, float b, float a) {
    const bool wasActive = active_;
    beginWithClear(r, g, b, a);
    if (!wasActive)
        end();
}

void RenderTexture::render(Node* node) {
    if (!node)
        return;
    const bool wasActive = active_;
    begin();
    if (!active_)
        return;
    // Identity, full opacity and white mean that nothing is inherited from the node's real parent
    // in the scene.
    node->visit(*canvas_, AffineTransform::IDENTITY, 255, Color3B::WHITE);
    canvas_->flush();
    if (!wasActive)
        end();
}

bool RenderTexture::newImage(Image& out) {
    const bool wasActive = active_;
    begin();
    if (!active_)
        return false;
    const bool ok = canvas_->readPixels(out);
    if (!wasActive)
        end();
    return ok;
}

bool RenderTexture::saveToFile(const std::string& path, bool withAlpha,
                               const std::function<void(RenderTexture*, const std::string&)>& callback) {
    const std::string full = inWritableFolder(path);
    Image img;
    bool ok = newImage(img);
    // Alpha is the fourth byte of each RGBA pixel, so offsets 3, 7, 11 and so on are set; the
    // colours stay as read.
    if (ok && !withAlpha)
        for (size_t i = 3; i < img.rgba.size(); i += 4)
            img.rgba[i] = 255;
    ok = ok && img.savePng(full);
    if (!ok)
        logLine("cannot save the render texture to '%s'", full.c_str());
    // Called on failure too, with the same path, and before saveToFile returns; only the return
    // value tells the two apart.
    if (callback)
        callback(this, full);
    return ok;
}

void RenderTexture::draw(Canvas& canvas, const AffineTransform& world, std::uint8_t displayedOpacity,
                         Color3B displayedColor) {
    if (!texture_ || displayedOpacity == 0)
        return;
    const Color4B color(displayedColor, displayedOpacity);
    const Size s = getContentSize();
    // The corners run bottom-left, bottom-right, top-left, top-right with y up, while v counts
    // down from the picture's top row, so the bottom corners take v = 1.
    const Vertex v[4] = {{world.apply(Vec2(0, 0)), color, Vec2(0, 1)},
                         {world.apply(Vec2(s.width, 0)), color, Vec2(1, 1)},
                         {world.apply(Vec2(0, s.height)), color, Vec2(0, 0)},
                         {world.apply(Vec2(s.width, s.height)), color, Vec2(1, 0)}};
    const int idx[6] = {0, 1, 2, 1, 3, 2};
    canvas.drawTriangles(texture_.get(), v, 4, idx, 6, BlendMode::Alpha);
}

namespace {
struct CaptureRequest {
    std::function<void(bool, const std::string&)> callback;
    std::string path;
};
std::vector<CaptureRequest>& pendingCaptures() {
    static std::vector<CaptureRequest> v;
    return v;
}
} // namespace

void captureScreen(const std::function<void(bool, const std::string&)>& callback,
                   const std::string& filename) {
    pendingCaptures().push_back({callback, inWritableFolder(filename)});
}

namespace media_detail {

bool hasPendingCaptures() {
    return !pendingCaptures().empty();
}

void runPendingCaptures(SdlCanvas& canvas) {
    if (pendingCaptures().empty())
        return;
    std::vector<CaptureRequest> requests;
    // Taking the whole list first leaves it empty, so a capture asked for from here on waits for a
    // later frame.
    requests.swap(pendingCaptures());
    Image frame;
    const bool read = canvas.readPixels(frame);
    // The design area only: letterbox bars are not part of the picture.
    Image area;
    if (read) {
        Rect vp(0, 0, static_cast<float>(frame.width), static_cast<float>(frame.height));
        if (View* view = Director::getInstance()->getView())
            vp = view->getViewportRect();
        const int x0 = std::clamp(static_cast<int>(std::lround(vp.getMinX())), 0, frame.width);
        const int x1 = std::clamp(static_cast<int>(std::lround(vp.getMaxX())), 0, frame.width);
        // The viewport counts y from the bottom and image rows count from the top: with a frame
        // 720 high and a viewport from 0 to 600, yTop is 120 and yBottom is 720.
        const int yTop =
            std::clamp(frame.height - static_cast<int>(std::lround(vp.getMaxY())), 0, frame.height);
        const int yBottom =
            std::clamp(frame.height - static_cast<int>(std::lround(vp.getMinY())), 0, frame.height);
        area.width = x1 - x0;
        area.height = yBottom - yTop;
        if (area.width > 0 && area.height > 0) {
            area.rgba.resize(static_cast<size_t>(area.width) * area.height * 4);
            for (int y = 0; y < area.height; ++y)
                std::copy_n(&frame.rgba[(static_cast<size_t>(yTop + y) * frame.width + x0) * 4],
                            static_cast<size_t>(area.width) * 4,
                            &area.rgba[static_cast<size_t>(y) * area.width * 4]);
            for (size_t i = 3; i < area.rgba.size(); i += 4)
                area.rgba[i] = 255;
        }
    }
    for (const CaptureRequest& r : requests) {
        const bool ok = read && !area.empty() && area.savePng(r.path);
        if (!ok)
            logLine("screen capture to '%s' failed", r.path.c_str());
        if (r.callback) {
            // The frame is still being drawn: answer at the start of the next step.
            auto cb = r.callback;
            const std::string path = r.path;
            Director::getInstance()->post([cb, ok, path] { cb(ok, path); });
        }
    }
}

} // namespace media_detail

} // namespace engine
