// A menu item made of ready nodes: a normal image, and optionally a pressed and a disabled one.
// It shows the pressed image while selected (the normal one when there is none) and the
// disabled image while disabled. The item is as large as its normal image.
#pragma once

#include "engine/scene/MenuItem.h"

namespace engine {

class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normalImage, Node* selectedImage, const Callback& callback = nullptr);
    static MenuItemSprite* create(Node* normalImage, Node* selectedImage, Node* disabledImage,
                                  const Callback& callback = nullptr);

    // False when there is no normal image. The same node may serve as normal and pressed image.
    virtual bool initWithNormalSprite(Node* normalImage, Node* selectedImage, Node* disabledImage,
                                      const Callback& callback);

    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return normalImage_; }
    Node* getSelectedImage() const { return selectedImage_; }
    Node* getDisabledImage() const { return disabledImage_; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    MenuItemSprite() = default;

protected:
    // Shows exactly one image for the current state.
    void updateImagesVisibility();

private:
    void replaceImage(Node*& slot, Node* image);
    // A node that is another node's child cannot also be one of our images.
    bool usableImage(Node* image) const;

    // Children of the item; the child list holds them.
    Node* normalImage_ = nullptr;
    Node* selectedImage_ = nullptr;
    Node* disabledImage_ = nullptr;
};

}  // namespace engine
