// One message of a story: what it says in the device language, its colours, its sound and the
// view it switches to. A plain record.
#pragma once

#include <string>

class Message {
public:
    Message() = default;
    Message(const Message& other);
    Message(Message&& other) noexcept;
    Message& operator=(const Message& other);
    Message& operator=(Message&& other) noexcept;
    ~Message() = default;

    int type = 0;  // 0 full screen, 1 cut-in band
    std::string text;
    std::string backColor;  // six hexadecimal digits, or empty
    std::string textColor;  // six hexadecimal digits, or empty
    std::string soundName;
    std::string backId;  // a view number in decimal, or empty
};
