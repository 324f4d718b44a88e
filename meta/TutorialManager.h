// The guided tutorial: walks the catalogue's tutorial stages level by level, compares every
// report the game sends (Events.TutorialStage) with the current stage, shows each stage's hints
// and, after the last stage of the last level, ends the tutorial and goes away.
//
// One manager exists while the tutorial runs, copied from the template "TutorialManager" when
// start-up emits CreateTutorialManager. Progress lives in the player record (TutorialLevel,
// TutorialStage); the tutorial writes only those two values and saves the record when a level
// is done. Quitting in the middle of a level starts that level again from its first stage.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <utility>

#include "core/events/HandlerInterfaces.h"
#include "data/CatalogueRecords.h"
#include "platform/Component.h"

class TutorialManager : public Component,
                        public ITutorialStage,
                        public ITutorialInit,
                        public IGlobalDestroy,
                        public IPlayerCompleteLevel {
public:
    using TutorialModalType = ::TutorialModalType;

    static constexpr const char* TemplateName = "TutorialManager";

    // One stage of the content: what it waits for, and the last report compared with it.
    class TutorialStage {
    public:
        explicit TutorialStage(const TutorialStageType& data) : Data(data) {}

        // Compares `checkMessage` with the expected values (BlowingWeight: expected >=
        // reported; CompleteConstructableObjectId: expected <= reported; every other key
        // equal). A stage completes once: later calls answer false.
        bool CheckStage(const TutorialStage_Message& checkMessage);
        // Forgets the last report (all twelve values back to 0); IsComplete stays.
        void ClearStage() { currentStage.Prepare(); }

        TutorialStage_Message currentStage;
        TutorialStageType Data;
        bool IsComplete = false;
    };

    // level -> (stage number -> stage), built from the catalogue when the manager comes to life.
    static std::map<int, std::map<int, TutorialStage>> Tutorials;

    // The stage at the player's position, or null.
    static TutorialStage* CurrentStage();

    void I_TutorialStage(const std::shared_ptr<TutorialStage_Message>& data) override;
    void I_TutorialInit(const EventPayload& data) override;
    void I_GlobalDestroy(const EventPayload& data) override;
    void I_PlayerCompleteLevel(const EventPayload&) override {}

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void StartStage(const TutorialStageType& stage);
    void CompleteStage(const TutorialStageType& stage);
    // From a completed current stage to the next one, the next level or the end; stages that
    // no report can complete are logged and passed over.
    void MoveOn();
    // Starts the stage at the player's position, passing over any no report can complete.
    void StartCurrent();
    // A stage that no report of the game completes: logged once per stage, then passed, so a
    // fault in the content never leaves the player waiting for ever.
    bool PassOverIfUncompletable(TutorialStage& stage);
    void EndTutorial();

    bool isInited = false;
    bool _ended = false;
    std::set<std::pair<int, int>> _reported;  // (level, stage) logged as a content error
};
