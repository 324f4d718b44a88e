// OrderView: the special order, and the order-model placement shared by the presentations.
#include "ui/OrderView.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "core/LogSystem.h"
#include "data/DataManager.h"
#include "data/Order.h"
#include "platform/GameObject.h"
#include "platform/UIButton.h"
#include "platform/UIText.h"
#include "platform/World.h"
#include "production/MeshUnion.h"

void OrderView::Init(const AddOnClickDelegateType& onClickDelegate,
                     std::function<void()> acceptAction, std::function<void()> cancelAction) {
    Wire(onClickDelegate, AcceptButton, std::move(acceptAction));
    Wire(onClickDelegate, CancelButton, std::move(cancelAction));
}

void OrderView::PrepareView() {
    if (ModelPivot) {
        // The previous model goes first so that two do not overlap. One child is removed per call,
        // matching the one that a call adds. Children already being destroyed are passed over, so
        // a second call soon after the first still finds the live model.
        if (Transform* old = FirstLiveChild(*ModelPivot)) Destroy(old->gameObject());
        InstantiateModel(*ModelPivot);
    }
    if (OrderNumberText) OrderNumberText->SetText(OrderNumberLabel());
    if (PriceText) PriceText->SetText(PriceLabel(Order::CalculateSpecialOrderPrice()));
}

MeshUnion* OrderView::InstantiateOrderModel(Transform& pivot) {
    const int id = DataManager::PlayerData().CurrentProductionObject;
    const auto* found = DataManager::BaseData().ConstructableObjects.Find(id);
    // Both levels are checked: the catalogue may have no entry for the id, or the entry itself may
    // be null.
    if (!found || !*found) {
        LogSystem::Log("The order's object " + std::to_string(id) +
                           " is not in the catalogue; no model shown.",
                       LogSystem::LogImportance::important, LogSystem::NotificationType::Warning);
        return nullptr;
    }
    // The model is made from a clone, so the call works on a copy and not on the catalogue's own
    // entry.
    GameObject* model = (*found)->Clone()->CreateModel();
    if (!model) {
        LogSystem::Log("No model could be made for the order's object " + std::to_string(id) + ".",
                       LogSystem::LogImportance::important, LogSystem::NotificationType::Warning);
        return nullptr;
    }
    PlaceFacingViewer(model->transform(), pivot, {1.f, -150.f, -10.f}, {1500.f, 1500.f, 1.f});
    MeshUnion* mesh = model->GetComponent<MeshUnion>();
    if (mesh) {
        mesh->PrepareForColoringAtStart = true;
        mesh->EnableStand(false);
    }
    // Null here means that the model has no MeshUnion; the model itself is already placed under
    // the pivot and stays there.
    return mesh;
}

void OrderView::PlaceFacingViewer(Transform& model, Transform& parent, Vector3 localPosition,
                                  Vector3 localScale) {
    // The parent is set before the local values because they are measured from it; `false` keeps
    // the model's local values and not its world placement.
    model.SetParent(&parent, false);
    model.SetLocalPosition(localPosition);
    model.SetLocalScale(localScale);
    // This is the identity rotation (w comes first). It must precede the turn below, which reads
    // the model's up axis and current rotation; otherwise a leftover rotation would carry into the
    // result.
    model.SetLocalRotation(Quaternion(1.f, 0.f, 0.f, 0.f));
    // Reversing the forward direction is a half turn about the up axis: the model's front,
    // authored towards +z, then faces the interface camera.
    model.SetRotation(glm::angleAxis(glm::radians(180.f), model.Up()) * model.Rotation());
}

Transform* OrderView::FirstLiveChild(const Transform& parent) {
    for (Transform* child : parent.Children()) {
        if (!child->gameObject().IsDestroyed()) return child;
    }
    return nullptr;
}

std::string OrderView::PriceLabel(float price) {
    // Infinity and NaN are caught first, so neither reaches the integer cast or shows as text.
    if (!std::isfinite(price)) return "0";
    // Whole prices are printed as integers because "%g" keeps six significant digits: 1250000
    // would read "1.25e+06". The bound keeps the cast in range. 12.5 fails the floor test and goes
    // on to "%g", giving "12.5".
    if (std::floor(price) == price && std::fabs(price) < 1e9f) {
        return std::to_string(static_cast<long long>(price));
    }
    char text[32];
    std::snprintf(text, sizeof(text), "%g", static_cast<double>(price));
    return text;
}

std::string OrderView::OrderNumberLabel() {
    // The stored level counts from zero for display purposes: level 0 reads "Order 1".
    return "Order " + std::to_string(DataManager::PlayerData().CurrentLevel + 1);
}

void OrderView::Wire(const AddOnClickDelegateType& onClickDelegate, Button* button,
                     std::function<void()> action) {
    if (!button) return;
    // The delegate receives the action even when it is empty, while the direct route adds no
    // listener for an empty one.
    if (onClickDelegate) {
        onClickDelegate(*button, std::move(action));
    } else if (action) {
        button->OnClick().AddListener(std::move(action));
    }
}
