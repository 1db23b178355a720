// A sprite menu item whose images are read from image files.
#pragma once

#include <string>

#include "engine/scene/MenuItemSprite.h"

namespace engine {

class MenuItemImage : public MenuItemSprite {
public:
    // Null and a log line when the normal image cannot be loaded; an empty pressed or disabled
    // file name means none.
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                                 const Callback& callback = nullptr);
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                                 const std::string& disabledFile, const Callback& callback = nullptr);

    virtual bool initWithNormalImage(const std::string& normalFile, const std::string& selectedFile,
                                     const std::string& disabledFile, const Callback& callback);

    MenuItemImage() = default;
};

}  // namespace engine
