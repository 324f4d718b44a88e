// One free-auction shelf in the workshop: a small state machine that shows whether the shelf
// is for sale, empty, selling an object (with its countdown) or ready to be collected, and
// turns a tap on the shelf into the matching event. Taps reach it through ShelfTapInput (a ray
// from the main camera); the scene sets its groups, labels and model pivot.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "core/events/HandlerInterfaces.h"
#include "platform/Component.h"
#include "platform/Routine.h"

class GameObject;
class Image;
class Text;
class Transform;

class ShelfElement : public Component,
                     public ISetAuctionModelTimer,
                     public IShelfBought,
                     public IShelfElementChangeClickable,
                     public ITutorialComplete,
                     public IHideShowShelf {
public:
    enum class ShelfState : int {
        None = 0,
        NotBought = 1,
        Empty = 2,
        Busy = 3,
        ReadyToCollect = 4
    };

    // Local placement of the object on sale under ModelParent.
    static constexpr float ModelScale = 4.6f;
    static constexpr float ModelDrop = -0.584f;
    static constexpr int ModelSortingOrder = -2;

    int ID = 0;  // the shelf's number: its index in BaseShelfPrices
    // Shown one at a time, by state (None shows none).
    GameObject* NotBoughtParent = nullptr;
    GameObject* EmptyParent = nullptr;
    GameObject* BusyParent = nullptr;
    GameObject* ReadyToCollectParent = nullptr;
    Text* ShelfPrice = nullptr;
    GameObject* EmptyNotification = nullptr;  // "tap to sell", until an empty shelf is tapped
    Image* BusyTimeLeft = nullptr;            // radial progress of the sale, 0..1
    Text* BusyTimeLeftText = nullptr;         // the time left, in words
    Transform* ModelParent = nullptr;         // where the object on sale stands

    // --- what the tap path and tests use ---
    // A tap on the shelf (ignored while not clickable or during the tutorial).
    void OnTap();
    // True when the sale is over. Restarts the countdown from the real time otherwise.
    bool UpdateTimer();
    void SetCurrentState(ShelfState newState);

    ShelfState State() const { return _shelfState; }
    bool Clickable() const { return _clickable; }
    std::optional<int> ModelId() const { return _modelId; }
    GameObject* Model() const;
    int64_t SecondsLeft() const { return _secondsLeft; }
    // "1h 05m", "9m 59s", "59s".
    static std::string TimeLeftText(int64_t seconds);

    void I_SetAuctionModelTimer(const std::shared_ptr<SetAuctionModelTimer_Message>& data) override;
    void I_ShelfBought(const std::shared_ptr<ShelfBought_Message>& data) override;
    void I_ShelfElementChangeClickable(
        const std::shared_ptr<ShelfElementChangeClickable_Message>& data) override;
    void I_TutorialComplete(const EventPayload& data) override;
    void I_HideShowShelf(const std::shared_ptr<HideShowShelf_Message>& data) override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

private:
    void Init();
    void UpdatePriceLabel();
    void BuyShelf();
    void OpenAuction();
    void Collect();
    void StartCountdown(int64_t secondsLeft, int64_t allTime);
    void EndTimer();
    void ShowProgress();
    void DestroyModel();
    Routine Countdown();
    // What the real time leaves of the sale on this shelf; empty without one.
    std::optional<int64_t> RealSecondsLeft() const;

    bool _clickable = true;
    ShelfState _shelfState = ShelfState::None;
    int _modelObjectId = 0;  // the model on the shelf, by instance id
    std::optional<int> _modelId;
    std::map<ShelfState, std::function<void()>> _stateActions;
    RoutineHandle _timer{};
    bool _timerRunning = false;
    int64_t _allTimeCount = 0;
    int64_t _secondsLeft = 0;
    bool _initialised = false;
};
