/*
 * Measures the label at the wanted scale and shrinks it by the overshoot ratio; null is ignored.
 */
#include "ui/FitText.h"

#include "engine/media/Label.h"

void fitToWidth(engine::Label* label, float width, float scale) {
    if (label == nullptr) {
        return;
    }
    const float natural = label->getContentSize().width * scale;
    label->setScale(natural > width && natural > 0.0f ? scale * width / natural : scale);
}
