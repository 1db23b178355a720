/*
 * Keeps up to three image nodes as children and shows the one that fits the enabled and selected
 * flags. The setters pass through replaceImage(), which fills a slot and adds or removes children,
 * and then updateImagesVisibility() makes the choice. State changes go to MenuItem first, because
 * that choice reads the flags it sets.
 */
#include "engine/scene/MenuItemSprite.h"

#include "engine/base/Log.h"

namespace engine {

MenuItemSprite* MenuItemSprite::create(Node* normalImage, Node* selectedImage, const Callback& callback) {
    return create(normalImage, selectedImage, nullptr, callback);
}

MenuItemSprite* MenuItemSprite::create(Node* normalImage, Node* selectedImage, Node* disabledImage,
                                       const Callback& callback) {
    return createAutoreleasedWith<MenuItemSprite>([&](MenuItemSprite& item) {
        return item.initWithNormalSprite(normalImage, selectedImage, disabledImage, callback);
    });
}

bool MenuItemSprite::initWithNormalSprite(Node* normalImage, Node* selectedImage, Node* disabledImage,
                                          const Callback& callback) {
    if (!normalImage) {
        log("MenuItemSprite: no normal image");
        return false;
    }
    // Asked before anything is changed: setNormalImage() below would ignore such an image and
    // leave the item without a picture.
    if (!usableImage(normalImage))
        return false;
    if (!initWithCallback(callback))
        return false;
    // An item is one picture: fades and tints of the item reach its images.
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    setNormalImage(normalImage);
    setSelectedImage(selectedImage);
    setDisabledImage(disabledImage);
    return true;
}

// Null passes because it empties a slot, and a child of this item passes because it may fill a
// second one.
bool MenuItemSprite::usableImage(Node* image) const {
    if (!image || !image->getParent() || image->getParent() == this)
        return true;
    log("MenuItemSprite: an image that belongs to another node is refused");
    return false;
}

void MenuItemSprite::replaceImage(Node*& slot, Node* image) {
    if (slot == image || !usableImage(image))
        return;
    // One node serving as two images stays a child while one slot still shows it.
    Node* old = slot;
    // The slot refers to one of the three fields, so filling it first makes the test below see
    // them as they will stay. If a node is both normal and pressed image, replacing the pressed
    // one leaves it a child, as normalImage_ still points to it.
    slot = image;
    if (old && old != normalImage_ && old != selectedImage_ && old != disabledImage_)
        removeChild(old, true);
    // A node already filling another slot is a child by now, and addChild would refuse it.
    if (image && image->getParent() != this) {
        image->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
        image->setPosition(Vec2::ZERO);
        addChild(image);
    }
}

// Null is refused because the normal image is the fallback and sets the size. The usableImage()
// test is repeated here so that the size is not taken from an image that replaceImage() turned
// down.
void MenuItemSprite::setNormalImage(Node* image) {
    if (!image || !usableImage(image))
        return;
    replaceImage(normalImage_, image);
    setContentSize(image->getContentSize());
    updateImagesVisibility();
}

void MenuItemSprite::setSelectedImage(Node* image) {
    replaceImage(selectedImage_, image);
    updateImagesVisibility();
}

void MenuItemSprite::setDisabledImage(Node* image) {
    replaceImage(disabledImage_, image);
    updateImagesVisibility();
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

void MenuItemSprite::updateImagesVisibility() {
    // A disabled item without a disabled image stays with the normal one, even while selected_ is
    // set.
    Node* shown = normalImage_;
    if (!enabled_ && disabledImage_)
        shown = disabledImage_;
    else if (enabled_ && selected_ && selectedImage_)
        shown = selectedImage_;
    // Nodes are compared, not slots, so a node in two slots gets the same answer both times.
    for (Node* image : {normalImage_, selectedImage_, disabledImage_}) {
        if (image)
            image->setVisible(image == shown);
    }
}

}  // namespace engine
