#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Node.h"

namespace engine {

class SdlCanvas;
class Texture;
struct Image;

// An off-screen picture that nodes can be drawn into, shown like a sprite and
// saved as PNG. In the texture one unit is one pixel, origin bottom-left.
class RenderTexture : public Node {
public:
    // Null (one log line) when the renderer cannot make a target of this size.
    static RenderTexture* create(int width, int height);

    // Between begin and end, render() draws into the texture.
    void begin();
    void beginWithClear(float r, float g, float b, float a);
    void end();
    void clear(float r, float g, float b, float a);
    // Draws the node and its subtree with the node's own transform, as if the
    // texture were its parent. Outside begin/end it begins and ends by itself.
    void render(Node* node);

    [[nodiscard]] bool newImage(Image& out);
    // A relative path goes to the writable folder. The callback gets the full path.
    bool saveToFile(const std::string& path, bool withAlpha = true,
                    const std::function<void(RenderTexture*, const std::string&)>& callback = nullptr);

    Texture* getTexture() const { return texture_.get(); }
    int pixelsWide() const;
    int pixelsHigh() const;

    void draw(Canvas& canvas, const AffineTransform& world, std::uint8_t displayedOpacity,
              Color3B displayedColor) override;

protected:
    RenderTexture();
    ~RenderTexture() override;

private:
    RefPtr<Texture> texture_;
    std::unique_ptr<SdlCanvas> canvas_;
    bool active_ = false;
};

// Captures the design area of the next drawn frame into a PNG file (a relative
// name goes to the writable folder); the callback runs on the engine thread
// with success and the full path.
void captureScreen(const std::function<void(bool, const std::string&)>& callback,
                   const std::string& filename);

} // namespace engine
