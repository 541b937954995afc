/*
 * Turns touches into selection and activation of menu items. Menu registers a listener in
 * onEnter(), finds the item under the touch with itemForTouch(), and keeps it in tracked_ while
 * the touch moves. Items react through the virtual selected(), unselected() and activate(): sprite
 * items swap their visible node, and toggles pass selection on to the item they show and step to
 * the next one when activated. Callbacks run last, since they may remove the menu itself.
 */
#include "engine/media/widgets/Menu.h"

#include <algorithm>

#include "engine/core/Director.h"
#include "engine/media/Sprite.h"

namespace engine {

MenuItem* MenuItem::create(Callback callback) {
    auto* item = new MenuItem();
    item->init();
    item->setCallback(std::move(callback));
    item->autorelease();
    return item;
}

bool MenuItem::init() {
    if (!Node::init())
        return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void MenuItem::activate() {
    if (!enabled_ || !callback_)
        return;
    // The callback may remove the menu (and so this item); keep it alive until it returns.
    RefPtr<MenuItem> keep(this);
    // A copy is run, so the callback can call setCallback() on this item without destroying the
    // function being executed.
    Callback cb = callback_;
    cb(this);
}

// Steps back from the anchor to the bottom-left corner: a 100 x 40 item at (200, 100) with a
// centred anchor gives (150, 80, 100, 40). Scale and rotation are not applied.
Rect MenuItem::rect() const {
    const Vec2& p = getPosition();
    const Size& s = getContentSize();
    const Vec2 a = getAnchorPoint();
    return Rect(p.x - s.width * a.x, p.y - s.height * a.y, s.width, s.height);
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Callback callback) {
    return create(normal, selected, nullptr, std::move(callback));
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Callback callback) {
    auto* item = new MenuItemSprite();
    item->init();
    item->setNormalImage(normal);
    item->setSelectedImage(selected);
    item->setDisabledImage(disabled);
    item->setCallback(std::move(callback));
    item->autorelease();
    return item;
}

void MenuItemSprite::replace(Node*& slot, Node* image) {
    Node* old = slot;
    // The slot is a reference to one of the three look members, so it is overwritten before the
    // checks below. They then tell whether another look still uses the old node, in which case it
    // stays a child.
    slot = image;
    if (old && old != image && old != normal_ && old != selectedImage_ && old != disabled_ &&
        old->getParent() == this)
        removeChild(old);
    // A node given for several looks is added just once.
    if (image && image->getParent() != this) {
        image->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
        image->setPosition(0, 0);
        addChild(image);
    }
}

void MenuItemSprite::setNormalImage(Node* image) {
    replace(normal_, image);
    // Only the normal image sets the size, so the touch area does not change with the look. A null
    // image leaves the size as it was.
    if (normal_)
        setContentSize(normal_->getContentSize());
    updateLook();
}

void MenuItemSprite::setSelectedImage(Node* image) {
    replace(selectedImage_, image);
    updateLook();
}

void MenuItemSprite::setDisabledImage(Node* image) {
    replace(disabled_, image);
    updateLook();
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateLook();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateLook();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateLook();
}

void MenuItemSprite::updateLook() {
    Node* shown = normal_;
    if (!isEnabled() && disabled_)
        shown = disabled_;
    else if (isEnabled() && isSelected() && selectedImage_)
        shown = selectedImage_;
    // Hide all before showing one: the same node may fill several slots, and hiding the others
    // afterwards could hide the shown one too.
    for (Node* n : {normal_, selectedImage_, disabled_})
        if (n)
            n->setVisible(false);
    if (shown)
        shown->setVisible(true);
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     Callback callback) {
    return create(normal, selected, "", std::move(callback));
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, Callback callback) {
    auto* item = new MenuItemImage();
    item->init();
    item->setNormalImage(Sprite::create(normal));
    if (!selected.empty())
        item->setSelectedImage(Sprite::create(selected));
    if (!disabled.empty())
        item->setDisabledImage(Sprite::create(disabled));
    item->setCallback(std::move(callback));
    item->autorelease();
    return item;
}

MenuItemToggle* MenuItemToggle::createWithCallback(Callback callback, const std::vector<MenuItem*>& items) {
    auto* toggle = new MenuItemToggle();
    toggle->init();
    for (MenuItem* item : items)
        if (item)
            toggle->addSubItem(item);
    toggle->setCallback(std::move(callback));
    toggle->setSelectedIndex(0);
    toggle->autorelease();
    return toggle;
}

MenuItemToggle::~MenuItemToggle() {
    for (MenuItem* item : items_)
        item->release();
}

void MenuItemToggle::addSubItem(MenuItem* item) {
    // Balanced by the release in the destructor. This reference keeps the item alive while it is
    // not a child of the toggle.
    item->retain();
    items_.push_back(item);
    if (items_.size() == 1)
        setSelectedIndex(0);
}

void MenuItemToggle::setSelectedIndex(unsigned index) {
    // Also covers an empty list, where no index is valid.
    if (index >= items_.size())
        return;
    // Must come before index_ changes, as getSelectedItem() reads it. Cleanup is skipped because
    // the item stays in items_ and can be shown again.
    if (MenuItem* current = getSelectedItem(); current && current->getParent() == this)
        removeChild(current, false);
    index_ = index;
    MenuItem* item = items_[index_];
    addChild(item);
    const Size s = item->getContentSize();
    setContentSize(s);
    // Centres the item, given the middle anchor that MenuItem::init() sets.
    item->setPosition(s.width / 2, s.height / 2);
    item->setEnabled(isEnabled());
}

void MenuItemToggle::activate() {
    if (!isEnabled() || items_.empty())
        return;
    // Wraps around: with three items, index 2 is followed by 0. The step comes before the
    // callback, so the callback sees the new index, and it happens even if no callback is set.
    setSelectedIndex((index_ + 1) % static_cast<unsigned>(items_.size()));
    MenuItem::activate();
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    if (MenuItem* item = getSelectedItem())
        item->selected();
}

void MenuItemToggle::unselected() {
    MenuItem::unselected();
    if (MenuItem* item = getSelectedItem())
        item->unselected();
}

void MenuItemToggle::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    // Hidden items are updated too, not just the one shown.
    for (MenuItem* item : items_)
        item->setEnabled(enabled);
}

Menu* Menu::create() {
    return createWithArray({});
}

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    auto* menu = new Menu();
    if (!menu->init()) {
        delete menu;
        return nullptr;
    }
    for (MenuItem* item : items)
        if (item)
            menu->addChild(item);
    menu->autorelease();
    return menu;
}

bool Menu::init() {
    if (!Layer::init())
        return false;
    const Size win = Director::getInstance()->getWinSize();
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setContentSize(win);
    setPosition(win.width / 2, win.height / 2);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void Menu::onEnter() {
    Layer::onEnter();
    auto* l = EventListenerTouchOneByOne::create();
    l->setSwallowTouches(true);
    l->onTouchBegan = [this](Touch* t, Event*) {
        // One touch at a time: a second one is refused while the first is tracked.
        if (tracking_ || !enabled_ || !visibleChain())
            return false;
        MenuItem* item = itemForTouch(t->getLocation());
        if (!item)
            return false;
        tracked_ = item;
        tracking_ = true;
        item->selected();
        return true;
    };
    l->onTouchMoved = [this](Touch* t, Event*) {
        if (!tracking_)
            return;
        MenuItem* item = itemForTouch(t->getLocation());
        if (item == tracked_)
            return;
        if (tracked_)
            tracked_->unselected();
        // May become null when the touch slides off the items. tracking_ stays true, so sliding
        // back onto an item selects it again.
        tracked_ = item;
        if (tracked_)
            tracked_->selected();
    };
    l->onTouchEnded = [this](Touch*, Event*) {
        if (!tracking_)
            return;
        // State is cleared before the item runs its callback, and no member of the menu is used
        // afterwards, because the callback may remove the menu.
        tracking_ = false;
        MenuItem* item = tracked_;
        tracked_ = nullptr;
        if (item) {
            // Has to precede activate(): a toggle forwards this call to the item it shows, and
            // activate() switches to the next one, which would leave the earlier item selected.
            item->unselected();
            item->activate();
        }
    };
    l->onTouchCancelled = [this](Touch*, Event*) {
        tracking_ = false;
        if (tracked_)
            tracked_->unselected();
        tracked_ = nullptr;
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, this);
}

void Menu::onExit() {
    // Ends a touch in progress, so the item does not stay selected while the menu is off the
    // scene.
    if (tracked_)
        tracked_->unselected();
    tracked_ = nullptr;
    tracking_ = false;
    Layer::onExit();
}

void Menu::removeChild(Node* child, bool cleanup) {
    // Dropped before the base call, which may release the child. tracking_ is left alone, so the
    // same touch can still move to another item.
    if (child == tracked_) {
        tracked_ = nullptr;
    }
    Layer::removeChild(child, cleanup);
}

bool Menu::visibleChain() const {
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible())
            return false;
    return true;
}

MenuItem* Menu::itemForTouch(const Vec2& worldPoint) const {
    const auto& children = getChildren();
    // Top-most first.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        // Skipped items do not block the touch, so an enabled one beneath a disabled one can take
        // it.
        if (!item || !item->isVisible() || !item->isEnabled())
            continue;
        // The point is brought into the item's own space, where its box starts at (0, 0) whatever
        // its position or anchor.
        const Vec2 local = item->convertToNodeSpace(worldPoint);
        const Size s = item->getContentSize();
        if (Rect(0, 0, s.width, s.height).containsPoint(local))
            return item;
    }
    return nullptr;
}

void Menu::alignItemsVertically(float padding) {
    // Starting at minus one padding leaves gaps only between items. Heights 40 and 60 with padding
    // 5 give 105, so y starts at 52.5 and the items are centred at 32.5 and -22.5.
    float height = -padding;
    for (Node* c : getChildren())
        height += c->getContentSize().height * c->getScaleY() + padding;
    float y = height / 2;
    for (Node* c : getChildren()) {
        const float h = c->getContentSize().height * c->getScaleY();
        c->setPosition(0, y - h / 2);
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontally(float padding) {
    // The same scheme from left to right: widths 100 and 50 with padding 10 give 160, so x starts
    // at -80 and the centres are -30 and 55.
    float width = -padding;
    for (Node* c : getChildren())
        width += c->getContentSize().width * c->getScaleX() + padding;
    float x = -width / 2;
    for (Node* c : getChildren()) {
        const float w = c->getContentSize().width * c->getScaleX();
        c->setPosition(x + w / 2, 0);
        x += w + padding;
    }
}

} // namespace engine
