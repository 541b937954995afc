#pragma once

#include <string>
#include <vector>

#include "engine/core/Canvas.h"
#include "engine/core/Node.h"
#include "engine/media/SpriteFrame.h"

namespace engine {

class SpriteFrame;
class Texture;

// A textured rectangle. Without a texture it is a white rectangle of its
// texture rectangle's size, tinted by its colour. A missing picture or frame
// shows as a magenta box (one log line names it).
class Sprite : public Node {
public:
    static Sprite* create();
    static Sprite* create(const std::string& file);
    static Sprite* create(const std::string& file, const Rect& rect);
    static Sprite* createWithTexture(Texture* texture);
    static Sprite* createWithTexture(Texture* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithSpriteFrameName(const std::string& name);

    bool init() override;
    virtual bool initWithFile(const std::string& file);
    virtual bool initWithTexture(Texture* texture);
    virtual bool initWithTexture(Texture* texture, const Rect& rect, bool rotated = false);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);
    virtual bool initWithSpriteFrameName(const std::string& name);

    // Texture rectangle in texture pixels from the top-left; also the content size.
    // On a repeating texture a rectangle larger than the picture tiles it.
    virtual void setTextureRect(const Rect& rect);
    virtual void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return rect_; }
    bool isTextureRectRotated() const { return rotated_; }

    virtual void setTexture(Texture* texture);
    void setTexture(const std::string& file);
    Texture* getTexture() const { return texture_.get(); }

    virtual void setSpriteFrame(SpriteFrame* frame);
    void setSpriteFrame(const std::string& frameName);
    // A frame made from the current texture and rectangle.
    SpriteFrame* getSpriteFrame() const;
    bool isFrameDisplayed(SpriteFrame* frame) const;

    void setFlippedX(bool flipped);
    bool isFlippedX() const { return flippedX_; }
    void setFlippedY(bool flipped);
    bool isFlippedY() const { return flippedY_; }

    void setBlendMode(BlendMode mode) { blend_ = mode; }
    BlendMode getBlendMode() const { return blend_; }

    void draw(Canvas& canvas, const AffineTransform& world, std::uint8_t displayedOpacity,
              Color3B displayedColor) override;

protected:
    Sprite();
    ~Sprite() override;

private:
    struct Corner {
        Vec2 pos;
        Vec2 uv;
    };
    void showPlaceholder(const Size& size);
    void rebuildQuads() const;

    RefPtr<Texture> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_; // trimmed frames: centre offset in the untrimmed box
    Size untrimmed_;
    bool flippedX_ = false;
    bool flippedY_ = false;
    BlendMode blend_ = BlendMode::Alpha;
    RefPtr<SpriteFrame> frame_; // the frame last shown, for isFrameDisplayed
    mutable bool quadsDirty_ = true;
    mutable bool builtRepeat_ = false;    // the texture's repeat flag the quads were built for
    mutable std::vector<Corner> corners_; // four per quad, in node space
    mutable std::vector<Vertex> scratch_;
    mutable std::vector<int> indices_;
};

} // namespace engine
