// The special order's presentation in the main menu: the model to make, the order number, the
// special price, and accept and cancel buttons. It only shows and forwards clicks; the screen
// controller turns them into AcceptOrder and CancelOrder. Also holds the order-model placement
// that the auction view and the main-menu panel share.
#pragma once

#include <functional>
#include <string>

#include "platform/Component.h"
#include "platform/Math.h"

class Button;
class MeshUnion;
class Text;
class Transform;

class OrderView : public Component {
public:
    // The screen controller's click binder (UserInterface::AddOnClickDelegateType).
    using AddOnClickDelegateType = std::function<void(Button&, std::function<void()>)>;

    Button* AcceptButton = nullptr;
    Button* CancelButton = nullptr;
    Transform* ModelPivot = nullptr;  // may be absent
    Text* OrderNumberText = nullptr;  // may be absent
    Text* PriceText = nullptr;

    // Binds the two buttons. Called once by the screen controller before the first frame.
    void Init(const AddOnClickDelegateType& onClickDelegate, std::function<void()> acceptAction,
              std::function<void()> cancelAction);
    // Shows the order now prepared (the controller, on OrderPrepared with a special order).
    void PrepareView();
    // A display copy of the player's current production object under `pivot`.
    MeshUnion* InstantiateModel(Transform& pivot) { return InstantiateOrderModel(pivot); }

    // --- shared by the order presentations ---
    // A display copy of the player's CurrentProductionObject under `pivot`, placed as every
    // order presentation shows it: at (1, -150, -10), scale (1500, 1500, 1), facing the
    // viewer, prepared for colouring at start, without its stand. Null (logged) when the
    // catalogue has no such object or no model can be made.
    static MeshUnion* InstantiateOrderModel(Transform& pivot);
    // Puts `model` under `parent` at the given local place with its rotation reset and then
    // its forward direction reversed, so it faces the interface camera.
    static void PlaceFacingViewer(Transform& model, Transform& parent, Vector3 localPosition,
                                  Vector3 localScale);
    // The first child of `parent` not already being destroyed; null when none.
    static Transform* FirstLiveChild(const Transform& parent);
    // A price as the order labels show it: the plain number ("150", "12.5").
    static std::string PriceLabel(float price);
    // "Order {0}" with the player's CurrentLevel + 1.
    static std::string OrderNumberLabel();
    // Wires `button` through `onClickDelegate`, or directly when no delegate is given.
    static void Wire(const AddOnClickDelegateType& onClickDelegate, Button* button,
                     std::function<void()> action);
};
