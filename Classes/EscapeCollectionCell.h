// One catalogue title in the collection's grid: a detail strip with its text and average
// rating, the condition bands ("NEW", "UP", ...) and the title icon, swapped in when its
// download arrives.
#pragma once

#include <string>
#include <vector>

#include "CollectionViewCell.h"
#include "EscapeDataManager.h"

class EscapeCollectionCell : public CollectionViewCell {
public:
    // The event of a downloaded icon; its user data is the icon's name (a std::string).
    static constexpr const char* kIconLoadedEvent = "NotificationKeyLoadingIcon";
    // The child of the normal image that shows the icon.
    static constexpr const char* kIconChildName = "IconName";

    static EscapeCollectionCell* create();

    using CollectionViewCell::init;
    bool init() override;
    void showDetail(int titleIndex, const char* text);
    void showBand(int titleIndex);
    void addCondition(TitleCondition condition);
    void defineTimeBandType(int titleIndex);
    void showBandTypes();
    void loadingIconImage();

    const std::vector<TitleCondition>& getLeftConditions() const { return leftConditions_; }
    const std::vector<TitleCondition>& getRightConditions() const { return rightConditions_; }

    EscapeCollectionCell() = default;

private:
    void addNotification();
    void onIconLoaded(const std::string& name);
    void showBandList(const std::vector<TitleCondition>& conditions);

    std::vector<TitleCondition> leftConditions_;   // 3, 4, 6 and 7
    std::vector<TitleCondition> rightConditions_;  // 2 and 5
};
