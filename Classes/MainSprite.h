// The room's current view: the back picture of the current view number with its overlays,
// puzzle pieces and particles, built from the view's description and the play state, and the
// order of the steps of a tap on it, from the touch-down to the flags, items and warps it sets.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ReplaceType.h"
#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/base/Value.h"
#include "engine/scene/Sprite.h"

class AnimateLayer;
class CountUpLabel;
class DragSprite;
class MainSpriteDelegate;
class OrderSprite;
class RotateSprite;
class SliderSprite;
class SwitchSprite;

namespace engine {
class FiniteTimeAction;
class LayerColor;
class ParticleSystem;
class Touch;
}  // namespace engine

// A warp that a solved puzzle queued for the data effects of a tap.
struct Warp {
    int back = 0;
    ReplaceType type = ReplaceTypeFade;
};

// What animateSupplement does with its picture.
enum SupAnimateType : int {
    SupAnimateTypeShow = 0,    // a new picture of the frame, shown for the duration
    SupAnimateTypeHide = 1,    // the child of that name, invisible for the duration
    SupAnimateTypeRemove = 2,  // the child of that name, faded out and removed
};

class MainSprite : public engine::Sprite {
public:
    using Callback = std::function<void(engine::Ref*)>;
    // The local z-order of blocking layers and overlays that lie over the play scene.
    static constexpr int kBlockingZOrder = 999;

    // Null when the back picture of the current view number is missing.
    static MainSprite* create(engine::Rect rect);

    using engine::Sprite::init;
    // The rectangle's origin is where the view's centre goes; its size is the view's size.
    virtual bool init(engine::Rect rect);
    virtual bool getEnable() const;
    virtual void setEnable(bool enable);
    void setDelegate(MainSpriteDelegate* delegate);

    // ---- build ----------------------------------------------------------------------------
    void loadData(bool withSound);
    void addSupplements();
    void addParticle();
    void addMysterySupplements();
    void addLabelSupplements();
    void addSwitchSupplements();
    void addRotateSupplements();
    void addInputSupplements();
    void addOrderSupplements();
    void addAnchorSupplements();
    void addDragSupplements();
    void addSliderSupplements();

    // ---- view changes ---------------------------------------------------------------------
    void warp(int back, ReplaceType type);
    // Type 0 rebuilds this view in place; any other type asks the delegate for a new view.
    void reloadSprite(bool withSound, ReplaceType type);
    void addNewItem(int itemID);
    void showPopUp();
    // A transparent layer that claims and swallows every touch; unattached, the caller adds it.
    static engine::LayerColor* createDisableLayer();
    void delayAndCallBack(float delay, std::function<void(engine::Node*)> callback);
    void addDebugSprite(engine::Rect rect);

    // ---- entry action and panel ad --------------------------------------------------------
    void backCustomAction(bool withSound);
    void showPanelAd();

    // ---- taps -----------------------------------------------------------------------------
    void addEventListner();
    bool checkTouchEnable(const engine::ValueMap& area);
    void disableAction(const engine::ValueMap& area);
    void dragAction(bool down, engine::Touch* touch);
    void addTapParticle(engine::Vec2 point);
    // Built-in puzzle keys work the view's pieces; every other key goes to the room script.
    void manageCustomAction(std::string key, Callback next);
    void manageAnswer(engine::ValueMap answer, Callback next);
    void animateSupplement(std::string name, SupAnimateType type, float duration, Callback next);
    void showAnimateLayer(engine::Value entry, Callback next);
    void manageMysteryAction(engine::Value mysteryID, Callback next);
    void manageDataByTouch(engine::ValueMap area);

    // A view taken away stops its actions: the waits they would have ended are lifted too.
    void cleanup() override;

    MainSprite();
    ~MainSprite() override;

    MainSpriteDelegate* delegate = nullptr;
    // The view's pieces in creation order; a piece's position is the index its keys name. The
    // lists retain their pieces.
    std::vector<CountUpLabel*> labelList;
    std::vector<SwitchSprite*> switchList;
    std::vector<OrderSprite*> orderList;
    std::vector<RotateSprite*> rotateList;
    std::vector<DragSprite*> dragList;
    std::vector<SliderSprite*> sliderList;
    std::vector<engine::ParticleSystem*> particleList;
    engine::Vec2 touchStartPoint;
    // Queued during a tap by solved puzzles, found differences and room scripts; applied and
    // emptied by the next tap of this view that reaches its data effects.
    std::vector<int> pendingFlagIDs;
    std::vector<int> pendingItemIDs;
    std::vector<Warp> pendingWarps;
    bool enable = false;
    // Shared with the description cache, which it outlives if the cache is dropped.
    std::shared_ptr<const engine::ValueVector> touchDataArray;
    engine::ValueMap touchedData;
    engine::ValueMap priorityWarpData;
    bool mysteryFound = false;

private:
    // A solved puzzle goes on this long after its last move, behind a blocking layer.
    static constexpr float kAnswerDelay = 0.5f;
    // The built-in puzzles move the view's pieces and lay their pictures and layers on it.
    friend class PuzzleEvaluation;

    static constexpr int kNoTouch = -1;

    engine::Vec2 contentCentre() const;
    // A picture of the frame at the view's centre; null, with the sprite's log line, when the
    // frame is missing.
    engine::Sprite* addPicture(const std::string& frame, int zOrder, bool named);
    void addFlagSupplements();
    void addTemporarySupplements();
    void addOtherFlagSupplements();
    void applyParticleEntry(engine::ParticleSystem* particle, const engine::ValueMap& entry) const;
    static std::vector<std::string> mysteryPictureNames(const engine::ValueMap& entry);
    static bool skippedByFlags(const engine::ValueMap& entry);
    void rebuildInPlace(bool withSound);
    // A blocking layer on the parent that one of the view's own actions lifts; a rebuild in
    // place or the view's removal, which stop those actions, lift it instead.
    engine::LayerColor* addActionLayer();
    void liftActionLayer(engine::LayerColor* layer);
    void liftActionLayers();

    engine::Vec2 viewPoint(const engine::Vec2& touch) const;
    bool touchBegan(engine::Touch* touch);
    // Whether the touch is claimed; fills touchedData or priorityWarpData.
    bool takeArea(const engine::Vec2& point, engine::Touch* touch);
    void touchEnded();
    // A continuation that runs `step` only while the view is still shown.
    Callback whileShown(std::function<void()> step);
    Callback releaseStep(int step);
    void runReleaseStep(int step);

    void handToRoomScript(const std::string& key, Callback next);
    // A piece of the list by the index a key names; null, with a log line, when it names none.
    template <class T>
    static T* pieceAt(const std::vector<T*>& list, int index, const std::string& key) {
        return namesPiece(list.size(), index, key) ? list[static_cast<std::size_t>(index)] : nullptr;
    }
    static bool namesPiece(std::size_t count, int index, const std::string& key);

    engine::FiniteTimeAction* mysteryBlink(const engine::ValueMap& entry);
    // Counts the found difference; the last one ends the minigame and fades to the clear scene.
    void countMystery();

    std::vector<engine::RefPtr<engine::LayerColor>> actionLayers_;
    int claimedTouchID_ = kNoTouch;
};
