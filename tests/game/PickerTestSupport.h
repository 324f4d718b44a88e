// Shared pieces of the picker and gesture tests: a small catalogue with colours, patterns and
// stands over three tiers, a fixture that gives each test its own data directory, an empty bus
// and an interface scene, and a recorder of the events the pickers emit.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/GEMP.h"
#include "core/GameManager.h"
#include "data/DataManager.h"
#include "platform/Backend.h"
#include "platform/Input.h"
#include "platform/Storage.h"
#include "platform/UI.h"
#include "platform/World.h"
#include "platform/headless/HeadlessBackend.h"
#include "support/TempDirectory.h"

namespace PickerTest {

// Colours: 0, 1 default (tier 0); 2 tier 1; 3 tier 0 hidden in the store; 4 tier 0 unlocked by
// an advertisement; 5 tier 2; -1 a placeholder record that no query may return.
// Stands: 0 default (tier 0), 1 advertisement (tier 1), 2 tier 1, 3 tier 0.
// Patterns: 0, 1 default (tier 0), 2 tier 1; none unlocked by an advertisement.
inline const char* const Content = R"json({
    "ShapeTypesList": [
        {"Id": 0, "Tier": 0, "StarsToUnlock": 0, "TypeName": "Body", "PrefabName": "Shapes/Body", "Default": true}
    ],
    "ModelsList": [{"Id": 0, "PublicName": "Round body", "PrefabName": "Models/RoundBody"}],
    "StandTypesList": [
        {"Id": 0, "Tier": 0, "PrefabName": "Test/Stand", "PublicName": "Plain", "Default": true},
        {"Id": 1, "Tier": 1, "PrefabName": "Test/Stand", "PublicName": "Gold", "ADWatch": true},
        {"Id": 2, "Tier": 1, "PrefabName": "Test/Stand", "PublicName": "Oak"},
        {"Id": 3, "Tier": 0, "PrefabName": "Test/Stand", "PublicName": "Cork"}
    ],
    "TierTypesList": [
        {"Id": 0, "ShapeCost": {"Type": 1, "Count": 50}, "ColorsCost": {"Type": 1, "Count": 40},
         "StandsCost": {"Type": 1, "Count": 60}, "PatternsCost": {"Type": 1, "Count": 70}},
        {"Id": 1, "ShapeCost": {"Type": 1, "Count": 500}, "ColorsCost": {"Type": 1, "Count": 400},
         "StandsCost": {"Type": 1, "Count": 600}, "PatternsCost": {"Type": 1, "Count": 700}},
        {"Id": 2, "ShapeCost": {"Type": 1, "Count": 900}, "ColorsCost": {"Type": 1, "Count": 800},
         "StandsCost": {"Type": 1, "Count": 950}, "PatternsCost": {"Type": 1, "Count": 990}}
    ],
    "ColorTypesList": [
        {"Id": 0, "Tier": 0, "PublicName": "Clear", "HTMLColor": "#FFFFFF", "Default": true},
        {"Id": 1, "Tier": 0, "PublicName": "Sea", "HTMLColor": "#2080C0", "Default": true},
        {"Id": 2, "Tier": 1, "PublicName": "Ruby", "HTMLColor": "#C01030"},
        {"Id": 3, "Tier": 0, "PublicName": "Amber", "HTMLColor": "#FF9900", "HiddenInStore": true},
        {"Id": 4, "Tier": 0, "PublicName": "Mint", "HTMLColor": "#40E0A0", "ADWatch": true},
        {"Id": 5, "Tier": 2, "PublicName": "Gold", "HTMLColor": "#E0C040"},
        {"Id": -1, "Tier": 0, "PublicName": "Placeholder", "HTMLColor": "#000000"}
    ],
    "ConstructableObjectsList": [
        {"Id": 3, "PublicName": "Bowl", "StandId": 0, "AuctionTierId": 0, "Reward": {"Type": 1, "Count": 9},
         "Parts": [{"Id": 0, "ColorId": 0, "Size": 0, "PatternId": 0, "Type": 0, "IsRoot": true, "HTMLPivotColor": "#FF0000"}]}
    ],
    "AuctionTiersList": [{"Id": 0, "RewardCoef": 1.5, "SaleTime": 600}],
    "PatternTypesList": [
        {"Id": 0, "Tier": 0, "HTMLColor": "#FFFFFF", "PatternName": "Patterns/None", "Default": true},
        {"Id": 1, "Tier": 0, "HTMLColor": "#101010", "PatternName": "Patterns/Stripes", "Default": true},
        {"Id": 2, "Tier": 1, "HTMLColor": "#D0A000", "PatternName": "Patterns/Dots"}
    ],
    "HTMLReferenceActiveColor": "#00FF00",
    "HTMLReferenceActivePassiveColor": "#80FF80",
    "HTMLReferencePassiveColor": "#808080",
    "HTMLModelHotColor": "#FF6000",
    "HTMLModelColdColor": "#FFFFFF40",
    "BaseShelfPrices": [0, 0, 500, 1000, 2000, 4000],
    "TutorialModelsIds": [3],
    "TutorialStages": [{"Level": 0, "Stage": 0, "CompleteConstructableObjectId": 1}],
    "IncomeIntervalOffline": 60,
    "MaximumIncomeTimeOffline": 3600,
    "UpgradeDataList": [
        {"Id": 0, "Name": "Sales revenue", "Price": 100, "PriceRatio": 1.5, "Param": 1, "ParamRatio": 1.1},
        {"Id": 1, "Name": "Offline income", "Price": 100, "PriceRatio": 1.5, "Param": 2, "ParamRatio": 1.5},
        {"Id": 2, "Name": "Blowing speed", "Price": 100, "PriceRatio": 1.5, "Param": 1, "ParamRatio": 1.2}
    ],
    "Characters": [{"Name": "Ann", "Description": "", "PrefabName": "Ann"}],
    "Orders": [
        {"Name": "Regular", "Type": 0, "PriceRatio": 1, "CharacterPoint1": [{"PrefabName": "Ann"}]},
        {"Name": "Special", "Type": 1, "PriceRatio": 2, "CharacterPoint1": [{"PrefabName": "Ann"}]},
        {"Name": "Auction", "Type": 2, "PriceRatio": 1.5,
         "CharacterPoint1": [{"PrefabName": "Ann"}], "CharacterPoint2": [{"PrefabName": "Bob"}]},
        {"Name": "Offer", "Type": 3, "FixedPrice": 250, "CharacterPoint1": [{"PrefabName": "Ann"}]}
    ],
    "DefaultShelfsCount": 2
})json";

// Each test gets a fresh data directory, a hub that starts from the content above, an empty
// bus, the pointer at rest and the game unpaused.
class DataScope {
public:
    DataScope() {
        GEMP::ClearAllEvents();
        Input::Reset();
        GameManager::GamePause = false;
        Storage::SetDataDirectory(_dir.Path());
        DataManager::Reset();
        DataManager::SetContentTextForNextStart(std::string(Content));
        Started = DataManager::Start();
    }
    ~DataScope() {
        DataManager::Reset();
        DataManager::SetContentTextForNextStart(std::nullopt);
        GEMP::ClearAllEvents();
        Input::Reset();
        GameManager::GamePause = false;
    }
    DataScope(const DataScope&) = delete;
    DataScope& operator=(const DataScope&) = delete;

    bool Started = false;

private:
    TempDirectory _dir;
};

// A World with a main canvas in the 1080 x 1920 reference and a headless backend whose
// scripted pointer plays into Input every frame.
struct Screen {
    Screen() {
        Input::SetScreenSize(1080, 1920);
        CanvasObject = &CreateUIObject("MainCanvas");
        CanvasObject->SetTag("MainCanvas");
        MainCanvas = &CanvasObject->AddComponent<Canvas>();
    }
    ScriptedPointer& Pointer() { return Backend.Pointer(); }
    void Frames(int count) { RunFrameLoop(Scene, Backend, count); }
    // Plays the pointer script to its end, then one more frame.
    void PlayScript() {
        for (int guard = 0; guard < 2000 && !Pointer().Done(); ++guard) Frames(1);
        Frames(1);
    }
    Vector2 CenterOf(const GameObject& object) {
        MainCanvas->Rebuild();
        return object.GetComponent<RectTransform>()->ScreenCenter();
    }

    World Scene;
    HeadlessBackend Backend;
    GameObject* CanvasObject = nullptr;
    Canvas* MainCanvas = nullptr;
};

// Records the selection, save and sound events of the pickers, in order, as text
// ("SelectColor 2", "SaveSelectedColor", "Sound 7 0.9").
class PickerEvents : public ISelectColor,
                     public ISaveSelectedColor,
                     public ISelectPattern,
                     public ISaveSelectedPattern,
                     public ISelectStand,
                     public ISaveSelectedStand,
                     public ISoundPlay {
public:
    PickerEvents() { GEMP::AddAllInterfaceListeners(this); }
    ~PickerEvents() override { GEMP::RemoveAllInterfaceListeners(this); }

    void I_SelectColor(const std::shared_ptr<SelectColor_Message>& data) override {
        Seen.push_back("SelectColor " + std::to_string(data->Id));
    }
    void I_SaveSelectedColor(const EventPayload&) override { Seen.push_back("SaveSelectedColor"); }
    void I_SelectPattern(const std::shared_ptr<SelectPattern_Message>& data) override {
        Seen.push_back("SelectPattern " + std::to_string(data->PatternId));
    }
    void I_SaveSelectedPattern(const EventPayload&) override {
        Seen.push_back("SaveSelectedPattern");
    }
    void I_SelectStand(const std::shared_ptr<SelectStand_Message>& data) override {
        Seen.push_back("SelectStand " + std::to_string(data->Id));
    }
    void I_SaveSelectedStand(const EventPayload&) override { Seen.push_back("SaveSelectedStand"); }
    void I_SoundPlay(const std::shared_ptr<SoundPlay_Message>& data) override {
        Sounds.push_back(*data);
    }

    std::vector<std::string> Seen;
    std::vector<SoundPlay_Message> Sounds;
};

}  // namespace PickerTest
