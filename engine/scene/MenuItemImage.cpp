/*
 * Builds a sprite menu item from picture files. Both create() forms end in initWithNormalImage,
 * which turns the file names into Sprite nodes and hands them to MenuItemSprite, where the
 * switching between pictures is done.
 */
#include "engine/scene/MenuItemImage.h"

#include "engine/scene/Sprite.h"

namespace engine {

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     const Callback& callback) {
    return create(normalFile, selectedFile, "", callback);
}

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     const std::string& disabledFile, const Callback& callback) {
    return createAutoreleasedWith<MenuItemImage>([&](MenuItemImage& item) {
        return item.initWithNormalImage(normalFile, selectedFile, disabledFile, callback);
    });
}

bool MenuItemImage::initWithNormalImage(const std::string& normalFile, const std::string& selectedFile,
                                        const std::string& disabledFile, const Callback& callback) {
    // A missing pressed or disabled picture only loses that state's look.
    Node* normal = Sprite::create(normalFile);
    Node* selected = selectedFile.empty() ? nullptr : Sprite::create(selectedFile);
    Node* disabled = disabledFile.empty() ? nullptr : Sprite::create(disabledFile);
    // A null normal node makes this call log and return false, so the item is not created, while a
    // null pressed or disabled node is accepted.
    return initWithNormalSprite(normal, selected, disabled, callback);
}

}  // namespace engine
