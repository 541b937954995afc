#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Node.h"

namespace engine {

class Texture;

// Draws its children only where the stencil node covers (or, inverted, where it does
// not). The stencil is drawn in this node's space and never shown itself.
//
// The alpha threshold picks how the stencil covers: at 1 (the default) its alpha is the
// mask as it is; below 1 a stencil pixel covers fully where its alpha exceeds the
// threshold and not at all elsewhere, so a round sprite at threshold 0 cuts a clean disc.
class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);

    void setStencil(Node* stencil);
    Node* getStencil() const { return stencil_.get(); }
    void setInverted(bool inverted) { inverted_ = inverted; }
    bool isInverted() const { return inverted_; }
    void setAlphaThreshold(float threshold) { threshold_ = threshold; }
    float getAlphaThreshold() const { return threshold_; }

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void cleanup() override;
    void visit(Canvas& canvas, const AffineTransform& parentTransform, std::uint8_t parentOpacity,
               Color3B parentColor) override;

protected:
    ClippingNode() = default;
    ~ClippingNode() override;

private:
    // Where the canvas cannot mask, the content and mask are combined on the CPU.
    bool composeOnCpu(Canvas& canvas, float w, float h);
    const Texture* thresholdedMask(Canvas& canvas, const AffineTransform& world);
    bool ensureTargets(int w, int h);

    RefPtr<Node> stencil_;
    bool inverted_ = false;
    float threshold_ = 1.0f;
    RefPtr<Texture> content_;
    RefPtr<Texture> mask_;
    RefPtr<Texture> cut_;       // thresholded mask, rebuilt when the stencil changes
    std::vector<float> cutKey_; // what the cut mask was built from
    RefPtr<Texture> composed_;  // CPU path result
    bool canvasCannotMask_ = false;
};

} // namespace engine
