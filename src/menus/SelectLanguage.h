#pragma once

#include "ui/Modal.h"

#include <string>
#include <vector>

namespace engine {
class Label;
}

// The language window: one button per language; a choice stores it, reloads the
// string table and restarts through the loading scene so every scene is rebuilt.
class SelectLanguage : public Modal {
public:
    // The platform's language numbers for the four languages offered.
    enum class LanguageType : int { ENGLISH = 0, CHINESE = 1, KOREAN = 8, JAPANESE = 9 };

    struct Choice {
        const char* text; // shown as it stands, never translated
        LanguageType type;
    };
    // Row order of the buttons, top to bottom.
    static const std::vector<Choice>& choices();

    static SelectLanguage* create();

    // The caller adds the window (z-order and tag Modal::TAG) first.
    void showWindow();
    void select(LanguageType type);
    engine::Label* getLabel(std::string text, int size);

    // Read from the state object when the window is built.
    int getCurrentLanguageType() const { return currentLanguageType_; }

protected:
    SelectLanguage() = default;

private:
    int currentLanguageType_ = 0;
};
