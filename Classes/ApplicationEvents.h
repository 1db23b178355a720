// The names of the custom events by which the application announces going to the background
// and returning; the screens that stop or count something meanwhile listen for them. The
// background's event says foreground: the game's listeners know it by that name.
#pragma once

class ApplicationEvents {
public:
    static constexpr const char* kDidEnterBackgroundEvent = "didenterforeground";
    static constexpr const char* kWillEnterForegroundEvent = "willenterforeground";
};
