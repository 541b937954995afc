/*
 * Tests menu items: which touches run their callback, which look they show meanwhile, and how
 * toggles, disabled items and hidden menus behave. Items are made of plain coloured boxes and put
 * in a menu on the stage's scene. Each test then injects touches and checks a call count, the
 * item's state or the pixel at its centre.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Director.h"
#include "engine/media/Sprite.h"
#include "engine/media/support/Stage.h"
#include "engine/media/widgets/Menu.h"

using engine::Color3B;
using engine::Menu;
using engine::MenuItem;
using engine::MenuItemSprite;
using engine::MenuItemToggle;
using engine::Rect;
using engine::Sprite;
using engine::Vec2;
using media_test::near;

namespace {

// A sprite without a picture: the texture rect gives it its size and the colour fills it. At the
// default 40 x 20, an item at (100, 100) reaches 20 to each side and 10 up and down, so (110, 105)
// hits it and (170, 170) does not.
Sprite* box(const Color3B& colour, float w = 40, float h = 20) {
    Sprite* s = Sprite::create();
    s->setTextureRect(Rect(0, 0, w, h));
    s->setColor(colour);
    return s;
}

class Menus : public media_test::Stage {
protected:
    // A menu at the origin, so item positions are screen positions.
    Menu* menuWith(MenuItem* item, const Vec2& at) {
        item->setPosition(at);
        Menu* m = Menu::create(item);
        // Item positions are relative to the menu, so any other menu position would shift the
        // points the tests touch.
        m->setPosition(Vec2::ZERO);
        scene_->addChild(m);
        return m;
    }
};

TEST_F(Menus, ItemActsOnATouchThatEndsOnItAndShowsItsSelectedLook) {
    int calls = 0;
    engine::Ref* sender = nullptr;
    auto* item = MenuItemSprite::create(box(Color3B::RED), box(Color3B::GREEN), [&](engine::Ref* s) {
        ++calls;
        sender = s;
    });
    menuWith(item, Vec2(100, 100));
    EXPECT_TRUE(near(at(frame(), 100, 100), 255, 0, 0));
    director()->injectTouchBegan(0, Vec2(110, 105));
    EXPECT_TRUE(item->isSelected());
    EXPECT_TRUE(near(at(frame(), 100, 100), 0, 255, 0));
    director()->injectTouchMoved(0, Vec2(170, 170));
    // Sliding off drops the selection at once, before the finger lifts.
    EXPECT_FALSE(item->isSelected());
    director()->injectTouchEnded(0, Vec2(170, 170));
    EXPECT_EQ(calls, 0);

    director()->injectTouchBegan(0, Vec2(100, 100));
    director()->injectTouchMoved(0, Vec2(170, 170));
    director()->injectTouchMoved(0, Vec2(95, 95)); // back on it before lifting
    director()->injectTouchEnded(0, Vec2(95, 95));
    EXPECT_EQ(calls, 1);
    // The callback receives the item itself, not the menu.
    EXPECT_EQ(sender, item);
    EXPECT_TRUE(near(at(frame(), 100, 100), 255, 0, 0));
}

TEST_F(Menus, DisabledItemShowsItsDisabledLookAndDoesNothing) {
    int calls = 0;
    // The looks are given in the order normal, selected, disabled.
    auto* item = MenuItemSprite::create(box(Color3B::RED), box(Color3B::GREEN), box(Color3B::BLUE),
                                        [&](engine::Ref*) { ++calls; });
    item->setEnabled(false);
    menuWith(item, Vec2(100, 100));
    EXPECT_TRUE(near(at(frame(), 100, 100), 0, 0, 255));
    director()->injectTap(Vec2(100, 100));
    EXPECT_EQ(calls, 0);
}

TEST_F(Menus, OneNodeServesAsNormalAndSelectedLook) {
    int calls = 0;
    Sprite* look = box(Color3B::YELLOW);
    auto* item = MenuItemSprite::create(look, look, [&](engine::Ref*) { ++calls; });
    menuWith(item, Vec2(100, 100));
    // Passing the same node twice must leave it attached to the item once.
    EXPECT_EQ(look->getParent(), item);
    director()->injectTouchBegan(0, Vec2(100, 100));
    // Going from the normal to the selected look hides one and shows the other; with a single node
    // for both, it has to stay visible.
    EXPECT_TRUE(near(at(frame(), 100, 100), 255, 255, 0));
    director()->injectTouchEnded(0, Vec2(100, 100));
    EXPECT_EQ(calls, 1);
}

TEST_F(Menus, ToggleStepsThroughItsStatesOnEachTap) {
    std::vector<unsigned> seen;
    MenuItemToggle* toggle = nullptr;
    // The callback reads the index from its sender, so `seen` holds the state after each step, not
    // the one before.
    toggle = MenuItemToggle::createWithCallback(
        [&](engine::Ref* s) { seen.push_back(static_cast<MenuItemToggle*>(s)->getSelectedIndex()); },
        MenuItemSprite::create(box(Color3B::RED), nullptr),
        MenuItemSprite::create(box(Color3B::BLUE), nullptr));
    menuWith(toggle, Vec2(100, 100));
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
    EXPECT_TRUE(near(at(frame(), 100, 100), 255, 0, 0));
    director()->injectTap(Vec2(100, 100));
    EXPECT_EQ(toggle->getSelectedIndex(), 1u);
    EXPECT_TRUE(near(at(frame(), 100, 100), 0, 0, 255));
    director()->injectTap(Vec2(100, 100));
    // The first tap goes from 0 to 1, and the second wraps from the last state back to 0.
    EXPECT_EQ(seen, (std::vector<unsigned>{1, 0}));
    toggle->setSelectedIndex(7); // out of range: ignored
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
    toggle->setEnabled(false);
    director()->injectTap(Vec2(100, 100));
    // Still 2: the tap on the disabled toggle neither steps nor calls back.
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(Menus, CallbackMayRemoveTheMenu) {
    // Declared first and captured by reference, because the menu exists only after the item whose
    // callback removes it.
    Menu* menu = nullptr;
    auto* item =
        MenuItemSprite::create(box(Color3B::RED), nullptr, [&](engine::Ref*) { menu->removeFromParent(); });
    menu = menuWith(item, Vec2(100, 100));
    // The menu leaves the scene while its own item is still handling the touch, so both must
    // outlive the callback.
    director()->injectTap(Vec2(100, 100));
    EXPECT_EQ(menu->getParent(), nullptr);
    // Further frames show that the loop carries on without the removed menu.
    runner_->runFrames(2);
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
}

TEST_F(Menus, InvisibleMenuTakesNoTouches) {
    int calls = 0;
    Menu* m = menuWith(MenuItemSprite::create(box(Color3B::RED), nullptr, [&](engine::Ref*) { ++calls; }),
                       Vec2(50, 50));
    // Two separate reasons to ignore a tap are tried in turn: hidden but enabled, then visible but
    // disabled. One counter covers both.
    m->setVisible(false);
    director()->injectTap(Vec2(50, 50));
    m->setVisible(true);
    m->setEnabled(false);
    director()->injectTap(Vec2(50, 50));
    EXPECT_EQ(calls, 0);
}

} // namespace
