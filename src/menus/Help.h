#pragma once

#include "engine/core/Layer.h"

#include <string>

namespace engine {
class PageView;
}

// Full-screen pages explaining the rules, in two tabs: the puzzle (10 pages) and
// the units (5 pages). Opened by the setting scene; its close button removes it.
class Help : public engine::Layer {
public:
    static constexpr int TAG = 374;
    static constexpr int PAGE_VIEW_TAG = 339;
    static constexpr int TAB_MENU_TAG = 340;
    static constexpr int RIGHT_ARROW_TAG = 341;
    static constexpr int LEFT_ARROW_TAG = 342;
    static constexpr int CLOSE_MENU_TAG = 365;
    static constexpr int TITLE_TAG = 366;

    static constexpr const char* PUZZLE_PREFIX = "help_puzzle";
    static constexpr const char* UNIT_PREFIX = "help_unit";

    // Built and initialised; the caller adds it with z-order and tag TAG.
    static Help* create();
    bool init() override;

    // Puts the pages of one prefix in place of the current page view.
    void showPageView(std::string prefix);
    // Left arrow only past the first page, right arrow only before the last.
    void arrowVisible();

    // 0 while the puzzle pages are shown, 1 while the unit pages are.
    int getTabFlg() const { return tabFlg_; }
    engine::PageView* getPageView() const;

    static int pageCount(const std::string& prefix);
    // "<prefix>_<page>".
    static std::string pageKey(const std::string& prefix, int page);
    // The page's picture file; the last unit page is drawn once per locale.
    static std::string pictureFile(const std::string& prefix, int page, const std::string& locale);

protected:
    Help() = default;

private:
    void changeTab();
    void turnPage(int delta);

    int tabFlg_ = 0;
};
