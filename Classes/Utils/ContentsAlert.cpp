/*
 * Replaces the alert's message with a block that holds a picture above a text. The base alert is
 * built first with an empty message, and its message label then serves as a placeholder: it
 * supplies the font and size, takes on the block's height so that the panel grows to fit, and
 * marks where the block goes.
 */
#include "ContentsAlert.h"

#include "Common.h"
#include "engine/base/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

namespace {

constexpr const char* kContentsTextColor = "595757";

}  // namespace

ContentsAlert* ContentsAlert::create(std::string pictureFrame, std::string title, std::string text,
                                     std::vector<std::string> buttons, const Callback& callback) {
    return engine::createAutoreleasedWith<ContentsAlert>([&](ContentsAlert& alert) {
        return alert.init(std::move(pictureFrame), std::move(title), std::move(text), std::move(buttons),
                          callback);
    });
}

bool ContentsAlert::init(std::string pictureFrame, std::string title, std::string text,
                         std::vector<std::string> buttons, const Callback& callback) {
    // Must come first: it creates the panel and labels that the rest of this method and
    // createMenues use.
    if (!CustomAlert::init(std::move(title), "", std::move(buttons), callback))
        return false;
    pictureFrame_ = std::move(pictureFrame);
    text_ = std::move(text);
    titleLabel_->setTextColor(engine::Color4B(Common::getColorFromHex(kContentsTextColor), 255));
    createMenues();
    return true;
}

ContentsAlert::~ContentsAlert() {
    engine::log("ContentsAlertが解放されました。");
}

void ContentsAlert::setAlertFont(std::string font) {
    CustomAlert::setAlertFont(font);
    if (contents_)
        setLabelConfig(font, dynamic_cast<engine::Label*>(contents_->getChildByTag(kTextTag)));
}

void ContentsAlert::createMenues() {
    const float width = panel_->getContentSize().width;
    contents_ = engine::Sprite::create();
    contents_->setCascadeOpacityEnabled(true);
    // The block is a filled rectangle, so it takes the panel's colour to blend in.
    contents_->setColor(panel_->getColor());

    // A missing picture leaves the text alone in the block.
    engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName(pictureFrame_);
    float pictureHeight = 0;
    if (picture) {
        picture->setScale(0.9f * width / picture->getContentSize().width);
        pictureHeight = picture->getBoundingBox().size.height;
        contents_->addChild(picture);
    }

    // With a system font the label's name is no font file, so the TTF attempt is skipped.
    engine::Label* text =
        messageLabel_->isSystemFont()
            ? nullptr
            : engine::Label::createWithTTF(text_, messageLabel_->getFontName(), messageLabel_->getFontSize());
    if (!text)
        text = engine::Label::createWithSystemFont(text_, messageLabel_->getFontName(),
                                                   messageLabel_->getFontSize());
    text->setTextColor(engine::Color4B(Common::getColorFromHex(kContentsTextColor), 255));
    text->setMaxLineWidth(0.9f * width);
    text->setTag(kTextTag);
    contents_->addChild(text);

    // Read only after the line width is set, since wrapping decides the height.
    const float textHeight = text->getContentSize().height;
    const float height = pictureHeight + textHeight + margin_;
    contents_->setTextureRect(engine::Rect(0, 0, width, height));
    // Heights run upwards from the bottom. With a picture of 200, a text of 100 and a margin of
    // 40, the block is 340 high, the picture's centre is at 240 and the text's at 70, leaving 20
    // between them and 20 below.
    const float pictureY = height - pictureHeight / 2;
    if (picture)
        picture->setPosition(width / 2, pictureY);
    text->setPosition(width / 2, pictureY - pictureHeight / 2 - textHeight / 2 - margin_ / 2);

    panel_->addChild(contents_);
    // The order matters: arrange sizes the panel from this height and moves the label, whose new
    // position is then copied to the block.
    messageLabel_->setHeight(height);
    arrange();
    contents_->setPosition(messageLabel_->getPosition());
}
