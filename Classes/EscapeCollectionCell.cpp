/*
 * Draws what lies over a title's icon in a collection cell: a caption strip, with rating stars for
 * titles that are not ads, and small condition bands. For the bands, showBand gathers conditions
 * into two lists and then draws each list downwards from the top. Icons arrive separately: the
 * loader sends an event with a file name, and the cell whose node name matches swaps its texture.
 * All drawing goes onto the cell's normal image, so without one these methods do nothing.
 */
#include "EscapeCollectionCell.h"

#include "Common.h"
#include "DataManager.h"
#include "StarsSprite.h"
#include "engine/base/Log.h"
#include "engine/event/EventCustom.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerCustom.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

namespace {

constexpr const char* kFont = "fonts/TanukiMagic.ttf";

struct Band {
    TitleCondition condition;
    const char* text;
    const char* bandColor;  // hex; empty is white
    const char* textColor;  // hex; empty is white
    const char* frame;
    float width;  // of the cell's width
    bool right;
};

// Every condition that addCondition accepts needs a row here, since showBandList finds a band's
// look only through this table.
const Band kBands[] = {
    {TitleConditionBeforeRelease, "PRE", "3497f8", "", "band.png", 0.2f, true},
    {TitleConditionNew, "NEW", "f04024", "", "band.png", 0.2f, false},
    {TitleConditionReleased, "Unplayed", "", "3497f8", "wideband.png", 0.4f, false},
    {TitleConditionUpdated, "UP", "ef5af7", "", "band.png", 0.2f, false},
    {TitleConditionAd, "AD", "f59736", "", "band.png", 0.2f, false},
    {TitleConditionRemake, "REMAKE", "5ad542", "", "wideband.png", 0.4f, false},
};

const Band* bandOf(TitleCondition condition) {
    for (const Band& band : kBands) {
        if (band.condition == condition)
            return &band;
    }
    return nullptr;
}

// The text must not be null, because its first character is read; an empty string selects white.
engine::Color3B colorOf(const char* hex) {
    return *hex ? Common::getColorFromHex(hex) : engine::Color3B::WHITE;
}

bool isAdTitle(int titleIndex) {
    return EscapeDataManager::getInstance()->getTypeTitleCondition(titleIndex) == TitleConditionAd;
}

}  // namespace

EscapeCollectionCell* EscapeCollectionCell::create() {
    return engine::createAutoreleased<EscapeCollectionCell>();
}

bool EscapeCollectionCell::init() {
    // The engine's items need a normal image: an empty node stands in until the cell gets its own.
    if (!CollectionViewCell::init(engine::Node::create(), nullptr))
        return false;
    addNotification();
    return true;
}

void EscapeCollectionCell::addNotification() {
    auto* listener =
        engine::EventListenerCustom::create(kIconLoadedEvent, [this](engine::EventCustom* event) {
            // The event carries a pointer to the sender's string, so the name is used during the
            // call and not kept.
            if (const auto* name = static_cast<const std::string*>(event->getUserData()))
                onIconLoaded(*name);
        });
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

void EscapeCollectionCell::onIconLoaded(const std::string& name) {
    // Every listening cell gets every icon's event, so the cell's node name decides whether the
    // icon is its own.
    engine::Node* image = getNormalImage();
    if (getName() != name || !image)
        return;
    auto* icon = dynamic_cast<engine::Sprite*>(image->getChildByName(kIconChildName));
    if (!icon)
        return;
    // Measured before the texture changes, because the new picture can have another size. An icon
    // 100 wide at scale 2 shows 200 wide; a new picture 400 wide then gets scale 0.5 and fills the
    // same width.
    const float shownWidth = icon->getScale() * icon->getContentSize().width;
    icon->setTexture(EscapeDataManager::getInstance()->getIconDirWithFile(name));
    const float width = icon->getContentSize().width;
    // A texture without width keeps the old scale instead of dividing by zero.
    if (width > 0)
        icon->setScale(shownWidth / width);
}

void EscapeCollectionCell::loadingIconImage() {
    // The callback captures no cell, so it does not depend on the calling cell still existing when
    // an icon arrives. Failed loads send no event, and the cell keeps the icon it has.
    EscapeDataManager::getInstance()->loadingEachIconData([](bool ok, std::string name) {
        if (!ok)
            return;
        engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(kIconLoadedEvent, &name);
    });
}

// Lays the caption over the bottom of the image. Ads get a lower strip with the text centred;
// other titles get a taller one with the text below the stars. A null text shows as an empty
// caption.
void EscapeCollectionCell::showDetail(int titleIndex, const char* text) {
    engine::Node* image = getNormalImage();
    if (!image)
        return;
    const float w = image->getContentSize().width;
    const float h = image->getContentSize().height;
    const bool ad = isAdTitle(titleIndex);

    auto* strip = engine::Sprite::create();
    // A sprite without a picture gets its size from this rectangle, and the colour and opacity
    // below turn it into a translucent black strip.
    strip->setTextureRect(engine::Rect(0, 0, w, h * (ad ? 0.2f : 0.25f)));
    const engine::Size stripSize = strip->getContentSize();
    strip->setPosition(getContentSize().width / 2, stripSize.height / 2);
    strip->setOpacity(155);
    strip->setColor(engine::Color3B::BLACK);

    if (auto* label =
            engine::Label::createWithTTF(text ? text : "", Common::getUsableFontPath(kFont), h * 0.1f)) {
        label->setTextColor(engine::Color4B(255, 255, 255, 255));
        // With an image 200 high, the strip of a title that is not an ad is 50 high, and the
        // text's lower edge sits 4 above the strip's bottom.
        const float y = ad ? stripSize.height / 2 : label->getContentSize().height / 2 + h * 0.04f / 2;
        label->setPosition(stripSize.width / 2, y);
        strip->addChild(label);
    }

    if (!ad) {
        auto* stars = StarsSprite::create(w);
        // In the same example the stars are scaled to a height of 20 and centred at 50 - 10 - 4 =
        // 36, so they span 26 to 46 and leave 4 free above.
        stars->setPosition(getContentSize().width / 2, stripSize.height - h * 0.1f / 2 - h * 0.04f / 2);
        const float starsHeight = stars->getContentSize().height;
        if (starsHeight > 0)
            stars->setScale(h * 0.1f / starsHeight);
        stars->readAverageRate(titleIndex);
        strip->addChild(stars);
    }
    image->addChild(strip);
}

// A fixed condition of the title takes precedence; only without one is the release condition
// looked at. The update mark is independent and can join either. Drawing comes last because it
// reads the finished lists.
void EscapeCollectionCell::showBand(int titleIndex) {
    const TitleCondition type = EscapeDataManager::getInstance()->getTypeTitleCondition(titleIndex);
    if (type != TitleConditionNone)
        addCondition(type);
    else
        defineTimeBandType(titleIndex);
    if (DataManager::sharedManager()->isUpdateCondition(titleIndex))
        addCondition(TitleConditionUpdated);
    showBandTypes();
}

// Picks the time rule that belongs to the release condition and adds the condition only while
// DataManager confirms that rule for the title.
void EscapeCollectionCell::defineTimeBandType(int titleIndex) {
    const TitleCondition condition = EscapeDataManager::getInstance()->getReleaseTitleCondition(titleIndex);
    const char* key = "";
    if (condition == TitleConditionNew)
        key = "release_date";
    else if (condition == TitleConditionReleased)
        key = "not_played";
    else if (condition == TitleConditionBeforeRelease)
        key = "playable_video";
    engine::log("インデックスは%d", static_cast<int>(condition));
    engine::log("インデックスは%s", key);
    if (DataManager::sharedManager()->checkTimeCondition(titleIndex, key)) {
        engine::log("データチェックしたよ。");
        addCondition(condition);
    }
}

// The order of arrival is kept and becomes the order from the top in showBandList. Conditions not
// named here, such as TitleConditionNone, are dropped.
void EscapeCollectionCell::addCondition(TitleCondition condition) {
    switch (condition) {
        case TitleConditionBeforeRelease:
        case TitleConditionUpdated:
            rightConditions_.push_back(condition);
            break;
        case TitleConditionNew:
        case TitleConditionReleased:
        case TitleConditionAd:
        case TitleConditionRemake:
            leftConditions_.push_back(condition);
            break;
        default:
            break;
    }
}

void EscapeCollectionCell::showBandTypes() {
    showBandList(leftConditions_);
    showBandList(rightConditions_);
}

void EscapeCollectionCell::showBandList(const std::vector<TitleCondition>& conditions) {
    engine::Node* image = getNormalImage();
    if (!image)
        return;
    const engine::Size cell = getContentSize();
    const float margin = cell.width * 0.05f;
    for (std::size_t k = 0; k < conditions.size(); ++k) {
        const Band* band = bandOf(conditions[k]);
        if (!band)
            continue;
        // Widths and heights both derive from the cell's width, so bands keep their proportions
        // whatever the cell's height.
        const engine::Size size(cell.width * band->width, cell.width * 0.1f);
        engine::log("バンドの種類あmは%d", static_cast<int>(band->condition));
        // Each further band moves down by its height plus half a margin. In a cell of 300 by 300
        // the margin is 15 and a band 30 high, so the centres lie at 270, 232.5 and so on.
        const float y =
            cell.height - size.height / 2 - margin - (margin / 2 + size.height) * static_cast<float>(k);
        const float x = band->right ? cell.width - size.width / 2 - margin : size.width / 2 + margin;
        engine::log("サイズは{%f,%f}", size.width, size.height);

        if (auto* sprite = engine::Sprite::createWithSpriteFrameName(band->frame)) {
            const engine::Size frame = sprite->getContentSize();
            // The frame is stretched separately in each direction to the band's size; an empty
            // frame is left unscaled to avoid dividing by zero.
            if (frame.width > 0 && frame.height > 0) {
                sprite->setScaleX(size.width / frame.width);
                sprite->setScaleY(size.height / frame.height);
            }
            sprite->setPosition(x, y);
            sprite->setColor(colorOf(band->bandColor));
            sprite->setTag(band->condition);
            image->addChild(sprite);
        }
        // The label is a sibling of the band's sprite, not its child, so the uneven scaling does
        // not distort the text. It is added after the sprite to be drawn over it, and it appears
        // even when the frame is missing.
        if (auto* label = engine::Label::createWithSystemFont(
                band->text, "", size.height * 0.8f, engine::Size(size.width, 0),
                engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER)) {
            label->enableBold();
            const engine::Color3B text = colorOf(band->textColor);
            label->setTextColor(engine::Color4B(text.r, text.g, text.b, 255));
            label->setPosition(x, y);
            image->addChild(label);
        }
    }
}
