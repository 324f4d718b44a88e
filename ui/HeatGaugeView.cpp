// HeatGaugeView: follows the line's heating level.
#include "ui/HeatGaugeView.h"

#include "platform/GameObject.h"
#include "platform/UI.h"
#include "platform/World.h"
#include "production/ContentManager.h"

namespace {

constexpr float FullHeat = 3.f;  // seconds of holding that melt the sand
const Color Cold{1.f, 0.85f, 0.3f, 1.f};
const Color Hot{1.f, 0.3f, 0.08f, 1.f};

}  // namespace

float HeatGaugeView::FillFor(float level) {
    return Mathf::Clamp01(level / FullHeat);
}

void HeatGaugeView::LateUpdate() {
    if (!_line) _line = GetWorld().FindObjectOfType<ContentManager>(true);
    const bool heating = _line &&
                         _line->CurrentStage() == ContentManager::ContentProductionStage::HEATING &&
                         _line->gameObject().ActiveInHierarchy();
    if (Panel && Panel->ActiveSelf() != heating) Panel->SetActive(heating);
    if (!heating || !Fill) return;
    // The line starts its level again once the sand has melted, while the camera still looks.
    const bool melted = _line->IsStageComplete(ContentManager::ContentProductionStage::HEATING);
    const float heat = melted ? 1.f : FillFor(_line->CurrentHeatingLevel());
    Fill->SetFillAmount(heat);
    Fill->SetColor(glm::mix(Cold, Hot, heat));
    if (Label) Label->SetText(heat >= 1.f ? "Melted!" : "Hold to heat");
}
