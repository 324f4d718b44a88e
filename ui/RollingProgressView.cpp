// RollingProgressView: follows the part's rolling and cooling, whichever is behind.
#include "ui/RollingProgressView.h"

#include <string>

#include "platform/GameObject.h"
#include "platform/UI.h"
#include "platform/World.h"
#include "production/ContentManager.h"
#include "production/MeshUnion.h"

// Shows the panel only while the line is in its rolling stage and a model exists, and copies that
// model's roll progress into the ring and the label.
void RollingProgressView::LateUpdate() {
    if (!_line) _line = GetWorld().FindObjectOfType<ContentManager>(true);
    const MeshUnion* model = ContentManager::ConstructableModel();
    const bool rolling =
        _line && model && _line->CurrentStage() == ContentManager::ContentProductionStage::ROLLING;
    if (Panel && Panel->ActiveSelf() != rolling) Panel->SetActive(rolling);
    if (!rolling) return;
    const float progress = model->RollProgress();
    if (Ring) Ring->SetFillAmount(progress);
    if (Label) {
        // Adding 0.5 before the cast rounds to the nearest percent: 0.256 gives 26.1, shown as
        // 26%.
        Label->SetText(std::to_string(static_cast<int>(progress * 100.f + 0.5f)) + "%");
    }
}
