// The game's modal dialog with a picture and a text under it in place of the message.
#pragma once

#include <string>
#include <vector>

#include "CustomAlert.h"

class ContentsAlert : public CustomAlert {
public:
    static ContentsAlert* create(std::string pictureFrame, std::string title, std::string text,
                                 std::vector<std::string> buttons, const Callback& callback);

    using CustomAlert::init;
    virtual bool init(std::string pictureFrame, std::string title, std::string text,
                      std::vector<std::string> buttons, const Callback& callback);
    // The alert's labels, then the text under the picture.
    void setAlertFont(std::string font) override;

    // Builds the picture and the text block and puts it where the message stands.
    void createMenues();

    ContentsAlert() = default;
    ~ContentsAlert() override;

protected:
    // The text stands in the contents node under this tag.
    static constexpr int kTextTag = 1;

    std::string pictureFrame_;
    std::string text_;
    // The picture and the text.
    engine::Sprite* contents_ = nullptr;
};
