// Which room script hears a key: the view's entry and tap keys, the close-up's keys and the clear
// step, chosen from one table of rooms by the played title. A new room is its script and one row
// of that table.
#pragma once

#include <functional>
#include <string>

class MainSprite;
class PopUpLayer;

namespace engine {
class Sprite;
}  // namespace engine

class RoomScripts {
public:
    using Done = std::function<void(bool)>;

    // Every room that hears the view's keys decorates the view.
    static void backAction(const std::string& key, MainSprite* view);
    // The first room that hears the view's keys takes the key; with none the tap goes on at once.
    static void touchAction(const std::string& key, MainSprite* view, const Done& done);
    // Every room that hears the close-up's keys, in table order; whether any of them took the key.
    static bool itemAction(const std::string& key, PopUpLayer* closeUp, const Done& done);
    // Every room that hears the clear step of `title`, the played title as the clear scene read it.
    static void clearAction(const std::string& key, engine::Sprite* successSprite, const std::string& title);
};
