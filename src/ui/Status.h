#pragma once

#include "state/GameTypes.h"
#include "ui/Modal.h"
#include "shared/Tags.h"

#include <vector>

// The window of lifetime statistics. Openers add it (the setting scene with
// z-order and tag 396) and call createLayer().
class Status : public Modal {
public:
    static constexpr int TAG = tags::kStatus;

    static Status* create();

    // Builds the whole window; reads the state once.
    void createLayer();
    // The nine rows; called by createLayer().
    void showContents();
    // Name and value texts of the rows, first row first.
    static std::vector<keyValue> getRows();

protected:
    Status() = default;

private:
    float centerX_ = 0.0f;
    float centerY_ = 0.0f;
};
