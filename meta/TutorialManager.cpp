// TutorialManager: the stage table, the comparison of reports, the hints, levels and the end.
#include "meta/TutorialManager.h"

#include <cstdlib>
#include <set>
#include <string>
#include <utility>

#include "core/GEMP.h"
#include "core/LogSystem.h"
#include "data/ContentValidator.h"
#include "data/DataManager.h"
#include "platform/GameObject.h"
#include "platform/World.h"

// Walks the player through a static table of stages, keyed by level and then by stage number, with
// the position kept in the player record. Awake() fills the table, I_TutorialInit() starts the
// stage at that position, and I_TutorialStage() compares each report with it through CheckStage().
// A report that matches leads to MoveOn(), which completes the stage, steps the position forward
// and starts the next stage, or calls EndTutorial() when no level is left. isInited stops a second
// start and _ended shuts out reports and starts after the end.
std::map<int, std::map<int, TutorialManager::TutorialStage>> TutorialManager::Tutorials;

namespace {

using Key = TutorialStage_MessageType;

// A key absent from the report counts as 0, so a sender needs to fill in only the values it has.
int ValueOf(const TutorialStage_Message& message, Key key) {
    const auto found = message.Values.find(key);
    return found == message.Values.end() ? 0 : found->second;
}

// There is no default label, so a compiler that warns about unhandled enumerators points out a key
// added later. Until it gets a case here, such a key is expected to be 0.
int Expected(const TutorialStageType& stage, Key key) {
    switch (key) {
        case Key::ProductionStage:
            return stage.ProductionStage;
        case Key::BlowingWeight:
            return stage.BlowingWeight;
        case Key::SelectColor:
            return stage.SelectColor;
        case Key::AcceptColor:
            return stage.AcceptColor;
        case Key::SelectStand:
            return stage.SelectStand;
        case Key::OpenContentShop:
            return stage.OpenContentShop;
        case Key::BuyShapeId:
            return stage.BuyShapeId;
        case Key::ClickGoHome:
            return stage.ClickGoHome;
        case Key::CompleteConstructableObjectId:
            return stage.CompleteConstructableObjectId;
        case Key::ClickToThirdPanelButton:
            return stage.ClickToThirdPanelButton;
        case Key::ClickToChangeParam:
            return stage.ClickToChangeParam;
        case Key::SelectPattern:
            return stage.SelectPattern;
        case Key::_Lenght:
            break;
    }
    return 0;
}

void SendAnalytics(AnalyticsType type, GAType gaType, bool sendToFB, int value) {
    GEMP::Emit(Events::AnalyticsSend,
               std::make_shared<AnalyticsSend_Message>(type, gaType, sendToFB, value, 0));
}

// The sign is dropped before the cast, so -3 and 3 ask for the same modal. A type of 0 is emitted
// as well, not skipped.
void ShowHint(int modalType) {
    GEMP::Emit(Events::ShowTutorialModal, std::make_shared<ShowTutorialModal_Message>(
                                              static_cast<TutorialModalType>(std::abs(modalType))));
}

std::string Position(int level, int stage) {
    return "tutorial level " + std::to_string(level) + " stage " + std::to_string(stage);
}

}  // namespace

// --- one stage ---------------------------------------------------------------------------------

bool TutorialManager::TutorialStage::CheckStage(const TutorialStage_Message& checkMessage) {
    // Refusing a completed stage keeps one stage from moving the position on twice.
    if (IsComplete) return false;
    bool complete = true;
    for (int k = 0; k < static_cast<int>(Key::_Lenght); ++k) {
        const auto key = static_cast<Key>(k);
        const int reported = ValueOf(checkMessage, key);
        // The loop has no early exit, so the whole report is recorded even when an early key has
        // already failed.
        currentStage.Values[key] = reported;
        const int expected = Expected(Data, key);
        switch (key) {
            case Key::BlowingWeight:
                // The expected weight is an upper limit: with 5 expected, 0 to 5 pass and 6 fails.
                complete = complete && expected >= reported;
                break;
            case Key::CompleteConstructableObjectId:
                // The expected id is a lower limit: with 3 expected, 3 and 4 pass and 2 fails.
                complete = complete && expected <= reported;
                break;
            default:
                // Keys the stage leaves at 0 count too. If only SelectColor 2 is expected, a
                // report with SelectColor 2 and OpenContentShop 1 fails.
                complete = complete && expected == reported;
                break;
        }
    }
    IsComplete = complete;
    return complete;
}

// --- the manager -------------------------------------------------------------------------------

TutorialManager::TutorialStage* TutorialManager::CurrentStage() {
    const PlayerPrefsDataObject& player = DataManager::PlayerData();
    // Looking up with find() keeps a position outside the table from adding an empty level to it.
    // The returned pointer refers into the table and is good until Awake() clears it.
    const auto level = Tutorials.find(player.TutorialLevel);
    if (level == Tutorials.end()) return nullptr;
    const auto stage = level->second.find(player.TutorialStage);
    return stage == level->second.end() ? nullptr : &stage->second;
}

void TutorialManager::Awake() {
    GEMP::AddAllInterfaceListeners(this);
    // A later entry with the same level and stage replaces an earlier one.
    Tutorials.clear();
    for (const TutorialStageType& data : DataManager::BaseData().TutorialStages) {
        auto& level = Tutorials[data.Level];
        // TutorialStage has no default constructor, so operator[] would not compile for the inner
        // map.
        level.insert_or_assign(data.Stage, TutorialStage(data));
    }
    // A level interrupted by quitting starts again from its first stage.
    DataManager::PlayerData().TutorialStage = 0;
}

void TutorialManager::OnDestroy() {
    GEMP::RemoveAllInterfaceListeners(this);
}

void TutorialManager::I_TutorialInit(const EventPayload&) {
    // Without this guard a repeated event would show the start hint and send its analytics again.
    // I_GlobalDestroy() clears isInited, so a later event starts the current stage anew.
    if (isInited || _ended) return;
    isInited = true;
    StartCurrent();
}

void TutorialManager::I_GlobalDestroy(const EventPayload&) {
    isInited = false;
    if (TutorialStage* stage = CurrentStage()) stage->ClearStage();
}

void TutorialManager::I_TutorialStage(const std::shared_ptr<TutorialStage_Message>& data) {
    // The table may hold levels above MaxTutorialLevel, so CurrentStage() can still find a stage
    // after the end; _ended keeps reports from reaching it.
    if (!data || _ended) return;
    TutorialStage* stage = CurrentStage();
    if (!stage || !stage->CheckStage(*data)) return;
    MoveOn();
}

void TutorialManager::StartStage(const TutorialStageType& stage) {
    // The flag governs only the analytics record; the hint below is emitted either way.
    if (stage.AnalyticStartStage)
        SendAnalytics(AnalyticsType::StartTutorialStage, GAType::DESIGN, false,
                      stage.AnalyticStage);
    ShowHint(stage.ModalStartType);
}

void TutorialManager::CompleteStage(const TutorialStageType& stage) {
    if (stage.AnalyticFinishStage) {
        SendAnalytics(AnalyticsType::CompleteTutorialStage, GAType::DESIGN, true,
                      stage.AnalyticStage);
    }
    ShowHint(stage.ModalCompleteType);
}

void TutorialManager::StartCurrent() {
    TutorialStage* stage = CurrentStage();
    if (!stage) return;
    StartStage(stage->Data);
    // The start hint and analytics have already gone out when a stage is passed over, and MoveOn()
    // then sends its completion ones.
    if (PassOverIfUncompletable(*stage)) MoveOn();
}

void TutorialManager::MoveOn() {
    PlayerPrefsDataObject& player = DataManager::PlayerData();
    // Each pass completes the current stage and starts the next; it goes round again only for
    // a stage that is passed over, and the position only moves forward.
    while (true) {
        if (TutorialStage* done = CurrentStage()) CompleteStage(done->Data);
        player.TutorialStage += 1;
        // No stage at the next number means the level is done, so a gap in the numbering also ends
        // it. After stage 2 of a level with stages 0 to 2, the position becomes stage 0 of the
        // next level.
        if (!CurrentStage()) {
            player.TutorialStage = 0;
            player.TutorialLevel += 1;
            // A finished level is kept at once: the shop and upgrade lessons end on the main
            // menu, where nothing else saves, and repeating one would make the player pay again.
            DataManager::SavePlayerPrefs();
            const auto level = Tutorials.find(player.TutorialLevel);
            // MaxTutorialLevel is inclusive: with 3, level 3 is still played and reaching 4 ends
            // the tutorial. The end() test must come before level->second is read.
            if (player.TutorialLevel > DataManager::BaseData().MaxTutorialLevel ||
                level == Tutorials.end() || level->second.empty()) {
                EndTutorial();
                return;
            }
            if (!level->second.contains(0)) {
                // Waiting for a stage 0 that does not exist would stop the tutorial here.
                LogSystem::Log("Content error: " + Position(player.TutorialLevel, 0) +
                                   " does not exist; the level starts at its first stage",
                               LogSystem::LogImportance::veryImportant,
                               LogSystem::NotificationType::Error);
                // The map is ordered, so begin() is the lowest number: a level with stages 2 and 3
                // starts at 2.
                player.TutorialStage = level->second.begin()->first;
            }
        }
        // Never null here: the stage was either found above, or the position was set to one the
        // level contains.
        TutorialStage* next = CurrentStage();
        StartStage(next->Data);
        if (!PassOverIfUncompletable(*next)) return;
    }
}

bool TutorialManager::PassOverIfUncompletable(TutorialStage& stage) {
    if (ContentValidator::TutorialStageCompletable(stage.Data)) return false;
    // insert() reports true only the first time a pair goes in, so starting the same stage again
    // does not log it twice.
    if (_reported.insert({stage.Data.Level, stage.Data.Stage}).second) {
        LogSystem::Log("Content error: no report of the game completes " +
                           Position(stage.Data.Level, stage.Data.Stage) +
                           " (it must expect exactly one reported value and 0 elsewhere); "
                           "the stage is passed over",
                       LogSystem::LogImportance::veryImportant, LogSystem::NotificationType::Error);
    }
    stage.IsComplete = true;
    return true;
}

void TutorialManager::EndTutorial() {
    // Set before the events go out, so a report or start that arrives while they are handled does
    // nothing.
    _ended = true;
    GEMP::Emit(Events::TutorialComplete);
    SendAnalytics(AnalyticsType::CompleteTutorial, GAType::NONE, true, 0);
    GEMP::Emit(Events::ShowStartScreen);
    // Comes last because it gives up the object this manager belongs to; MoveOn() returns straight
    // after.
    Destroy(gameObject());
}
