// BlowRatingView: the rating, its pop and its fade.
#include "ui/BlowRatingView.h"

#include <algorithm>
#include <cmath>

#include "core/GEMP.h"
#include "platform/GameObject.h"
#include "platform/UI.h"
#include "platform/World.h"
#include "production/ContentManager.h"
#include "production/MeshUnion.h"

namespace {

// Close enough to the ideal to count as hitting it (three stars need 0.2 or less).
constexpr float PerfectWeight = 0.07f;
constexpr float GoodWeight = 0.2f;

}  // namespace

std::string BlowRatingView::Rating(float weight) {
    if (std::fabs(weight) <= PerfectWeight) return "Perfect!";
    if (std::fabs(weight) <= GoodWeight) return "Good";
    return weight > 0.f ? "Too small" : "Too big";
}

void BlowRatingView::Awake() {
    GEMP::AddAllInterfaceListeners(this);
    _registered = true;
    if (Panel) Panel->SetActive(false);
}

void BlowRatingView::OnDestroy() {
    if (_registered) GEMP::RemoveAllInterfaceListeners(this);
    _registered = false;
}

void BlowRatingView::I_CompleteBlowModel(const EventPayload& /*data*/) {
    const MeshUnion* model = ContentManager::ConstructableModel();
    if (!model || !Panel) return;
    const std::string rating = Rating(model->CurrentWeight());
    if (Label) {
        Label->SetText(rating);
        // Gold for a hit, white for near, a warm red for a miss.
        Label->SetColor(rating == "Perfect!" ? Color(1.f, 0.84f, 0.25f, 1.f)
                        : rating == "Good"   ? Color(1.f, 1.f, 1.f, 1.f)
                                             : Color(1.f, 0.55f, 0.45f, 1.f));
    }
    _left = ShowSeconds;
    Panel->SetActive(true);
}

void BlowRatingView::Update() {
    if (_left <= 0.f || !Panel) return;
    _left = std::max(0.f, _left - GetWorld().DeltaTime());
    const float shown = ShowSeconds - _left;
    // Pops past full size, settles, and shrinks away in the last quarter second.
    const float pop = shown < 0.15f   ? 0.6f + shown / 0.15f * 0.55f
                      : shown < 0.3f  ? 1.15f - (shown - 0.15f) / 0.15f * 0.15f
                      : _left < 0.25f ? _left / 0.25f
                                      : 1.f;
    Panel->transform().SetLocalScale(Vector3(pop, pop, 1.f));
    if (_left <= 0.f) Panel->SetActive(false);
}
