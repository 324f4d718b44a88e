// The content rules, one function per area of the document, and the validate-content command.
#include "data/ContentValidator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "data/BaseDataObject.h"
#include "platform/HtmlColor.h"
#include "platform/Storage.h"
#include "platform/Templates.h"
#include "platform/Texture.h"

// Checks a content catalogue against the rules the game relies on and collects each violation as a
// path and a message. Text is parsed first, and a parse failure gives a single error without
// running the rules. A readable catalogue goes to a Checker, which runs one check per area; a
// check adds its errors and carries on, so one run can report problems from several areas.
// Template and texture names are looked up only when a file-wide switch, off at first, has been
// set before validating. RunValidateContent applies this to a file and turns the result into an
// exit code.
std::string ContentError::ToString() const {
    return Path + ": " + Message;
}

namespace {

// Both ends are included: Range(0, 2) gives 0, 1 and 2, and a from above to gives an empty list.
std::vector<int> Range(int from, int to) {
    std::vector<int> values;
    for (int v = from; v <= to; ++v) values.push_back(v);
    return values;
}

// A report sets one key to a value the game can send and 0 in every other key; the stage
// completes when BlowingWeight expected >= reported, CompleteConstructableObjectId
// expected <= reported, and every other key matches exactly.
bool Completable(const TutorialStageType& stage) {
    // The values index the expected array below, and KeyCount, being last, gives its size. A new
    // key therefore has to go before KeyCount.
    enum Key {
        ProductionStage,
        BlowingWeight,
        SelectColor,
        AcceptColor,
        SelectStand,
        OpenContentShop,
        BuyShapeId,
        ClickGoHome,
        CompleteObject,
        ThirdPanel,
        ChangeParam,
        SelectPattern,
        KeyCount
    };
    // The initialisers must follow the order of Key. They are all plain integers, so two swapped
    // entries would still compile and the stage would be compared under the wrong rules.
    const std::array<int, KeyCount> expected{stage.ProductionStage,
                                             stage.BlowingWeight,
                                             stage.SelectColor,
                                             stage.AcceptColor,
                                             stage.SelectStand,
                                             stage.OpenContentShop,
                                             stage.BuyShapeId,
                                             stage.ClickGoHome,
                                             stage.CompleteConstructableObjectId,
                                             stage.ClickToThirdPanelButton,
                                             stage.ClickToChangeParam,
                                             stage.SelectPattern};
    // The two inequalities decide what a 0 from another key's report does. An expected
    // BlowingWeight of 3 accepts that 0, while -2 rejects it, since -2 >= 0 is false. An expected
    // object count of 4 also rejects 0, so just a report of that key itself can complete such a
    // stage.
    auto matches = [&](int key, int reported) {
        if (key == BlowingWeight) return expected[key] >= reported;
        if (key == CompleteObject) return expected[key] <= reported;
        return expected[key] == reported;
    };
    // The values each key's reports can carry (blow weights run from 1 down to -0.5,
    // reported x10; the level count only grows; three tabs and three upgrades).
    auto reportable = [&](int key) -> std::vector<int> {
        switch (key) {
            case ProductionStage:
                return Range(0, 11);
            case BlowingWeight:
                return Range(-5, 10);
            case CompleteObject:
                // A report has to reach the expected count, so trying the expected value itself is
                // enough. The lower bound of 0 keeps a negative expectation from being tested with
                // a negative count.
                return {std::max(0, expected[CompleteObject])};
            case ThirdPanel:
            case ChangeParam:
                return Range(0, 2);
            default:
                // The remaining keys are tried with 1 alone, so a stage that expects SelectColor 2
                // matches no report.
                return {1};
        }
    };
    // Tries each report in turn until one fits. With SelectColor 1 and 0 elsewhere, the
    // SelectColor report of 1 matches every key. With SelectColor 1 and SelectStand 1, each report
    // leaves at least one of them at 0, so the result is false. A stage of zeros is completable,
    // because ProductionStage can report 0.
    for (int key = 0; key < KeyCount; ++key) {
        for (int value : reportable(key)) {
            bool all = true;
            // The condition on all ends the inner loop at the first key that does not match.
            for (int other = 0; other < KeyCount && all; ++other) {
                all = matches(other, other == key ? value : 0);
            }
            if (all) return true;
        }
    }
    return false;
}

// Runs the rules over one catalogue and gathers the errors in the order the checks find them. It
// keeps a reference to the catalogue, which must outlive it.
class Checker {
public:
    explicit Checker(const BaseDataObject& data) : _data(data) {}

    std::vector<ContentError> Run() {
        // The order of these calls is the order of the messages in the result. The checks share
        // nothing but the catalogue and the error list, so none depends on an earlier one having
        // passed.
        CheckDuplicateIds();
        CheckElementTiers();
        CheckColours();
        CheckFinishedObjects();
        CheckOrders();
        CheckTutorial();
        CheckShelves();
        CheckUpgrades();
        CheckDefaults();
        CheckAmounts();
        CheckShapesUnlock();
        if (ContentValidator::CheckResources()) CheckResourceNames();
        // The list is moved out, which leaves the member without defined contents. One Checker
        // therefore serves one run, and Validate creates a new one for each call.
        return std::move(_errors);
    }

private:
    void Error(std::string path, std::string message) {
        _errors.push_back({std::move(path), std::move(message)});
    }

    // Item("Orders", 2) gives "$.Orders[2]", the same notation the JSON reader uses in its
    // messages, so both sources of errors name places alike.
    static std::string Item(std::string_view list, std::size_t index) {
        return "$." + std::string(list) + "[" + std::to_string(index) + "]";
    }

    // --- no two items of one list share an Id ---
    template <class List, class GetId>
    void CheckUnique(std::string_view name, const List& list, GetId id) {
        // Maps each Id to the index where it first appeared. For the Ids 5, 7, 5 the error is
        // placed at index 2 and points back to index 0; a further 5 would point to index 0 as
        // well, because emplace does not replace an existing entry.
        std::map<int, std::size_t> seen;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const int value = id(list[i]);
            auto [at, inserted] = seen.emplace(value, i);
            if (!inserted) {
                Error(Item(name, i) + ".Id", "duplicate Id " + std::to_string(value) +
                                                 " (first used at " + Item(name, at->second) + ")");
            }
        }
    }

    void CheckDuplicateIds() {
        auto byValue = [](const auto& item) { return item.Id; };
        // A null item counts as Id 0 instead of being dereferenced, so it shares that Id with a
        // record whose Id is 0 or with another null item.
        auto byPointer = [](const auto& item) { return item ? item->Id : 0; };
        CheckUnique("ShapeTypesList", _data.ShapeTypesList, byValue);
        CheckUnique("ModelsList", _data.ModelsList, byValue);
        CheckUnique("StandTypesList", _data.StandTypesList, byPointer);
        CheckUnique("TierTypesList", _data.TierTypesList, byPointer);
        CheckUnique("ColorTypesList", _data.ColorTypesList, byValue);
        CheckUnique("ConstructableObjectsList", _data.ConstructableObjectsList, byPointer);
        CheckUnique("AuctionTiersList", _data.AuctionTiersList, byPointer);
        CheckUnique("PatternTypesList", _data.PatternTypesList, byValue);
        CheckUnique("UpgradeDataList", _data.UpgradeDataList, byPointer);
    }

    // --- every element names a tier that prices its kind ---
    void CheckTier(const std::string& path, int tier) {
        // Testing the tier Id is enough for whichever kind the element has, because Parse enters
        // all four kinds for each tier it adds to the map.
        if (!_data.TierTypes.Contains(tier)) {
            Error(path + ".Tier", "tier " + std::to_string(tier) + " is not in TierTypesList");
        }
    }

    void CheckElementTiers() {
        for (std::size_t i = 0; i < _data.ShapeTypesList.size(); ++i) {
            CheckTier(Item("ShapeTypesList", i), _data.ShapeTypesList[i].Tier);
        }
        for (std::size_t i = 0; i < _data.ColorTypesList.size(); ++i) {
            CheckTier(Item("ColorTypesList", i), _data.ColorTypesList[i].Tier);
        }
        for (std::size_t i = 0; i < _data.StandTypesList.size(); ++i) {
            // Stands are held by pointer, unlike the other three element lists, so a null entry
            // has to be skipped before its Tier is read.
            if (_data.StandTypesList[i]) {
                CheckTier(Item("StandTypesList", i), _data.StandTypesList[i]->Tier);
            }
        }
        for (std::size_t i = 0; i < _data.PatternTypesList.size(); ++i) {
            CheckTier(Item("PatternTypesList", i), _data.PatternTypesList[i].Tier);
        }
    }

    // --- colour texts parse ---
    void CheckColour(const std::string& path, const std::string& text) {
        // Just the success of the parse matters here. BaseDataObject::Parse ignores the same
        // result, so this is where an unreadable colour text gets reported.
        Color ignored;
        if (!HtmlColor::TryParseHtmlString(text, ignored)) {
            Error(path, "\"" + text + "\" is not an HTML colour (#RRGGBB or #RRGGBBAA)");
        }
    }

    void CheckColours() {
        for (std::size_t i = 0; i < _data.ColorTypesList.size(); ++i) {
            CheckColour(Item("ColorTypesList", i) + ".HTMLColor",
                        _data.ColorTypesList[i].HTMLColor);
        }
        for (std::size_t i = 0; i < _data.PatternTypesList.size(); ++i) {
            CheckColour(Item("PatternTypesList", i) + ".HTMLColor",
                        _data.PatternTypesList[i].HTMLColor);
        }
        // The field names serve as the end of the error path, so they must be spelled like the
        // keys of the document.
        const std::array<std::pair<const char*, const std::string*>, 5> guides{{
            {"HTMLReferenceActiveColor", &_data.HTMLReferenceActiveColor},
            {"HTMLReferenceActivePassiveColor", &_data.HTMLReferenceActivePassiveColor},
            {"HTMLReferencePassiveColor", &_data.HTMLReferencePassiveColor},
            {"HTMLModelHotColor", &_data.HTMLModelHotColor},
            {"HTMLModelColdColor", &_data.HTMLModelColdColor},
        }};
        for (const auto& [name, text] : guides) CheckColour(std::string("$.") + name, *text);
    }

    // --- finished objects: parts name existing models, colours, shapes and patterns ---
    void CheckFinishedObjects() {
        for (std::size_t i = 0; i < _data.ConstructableObjectsList.size(); ++i) {
            const auto& object = _data.ConstructableObjectsList[i];
            if (!object) continue;
            const std::string path = Item("ConstructableObjectsList", i);
            // An object without parts is reported and still goes on to the stand and auction tier
            // tests below.
            if (object->Parts.empty()) Error(path + ".Parts", "a finished object needs parts");
            for (std::size_t j = 0; j < object->Parts.size(); ++j) {
                const auto& part = object->Parts[j];
                if (!part) continue;
                const std::string at = path + ".Parts[" + std::to_string(j) + "]";
                // Parse leaves a part's Model and ColorType at their defaults when the Ids are
                // unknown, so a wrong Id would otherwise show up as an empty record much later.
                if (!_data.Models.Contains(part->Id)) {
                    Error(at + ".Id",
                          "model " + std::to_string(part->Id) + " is not in ModelsList");
                }
                if (!_data.ColorTypes.Contains(part->ColorId)) {
                    Error(at + ".ColorId",
                          "colour " + std::to_string(part->ColorId) + " is not in ColorTypesList");
                }
                // Type is the shape Id, while the part's own Id names its model; the two are
                // looked up in different maps.
                if (!_data.ShapeTypes.Contains(part->Type)) {
                    Error(at + ".Type",
                          "shape " + std::to_string(part->Type) + " is not in ShapeTypesList");
                }
                // Pattern 0 has no exemption: a part that leaves PatternId at its default needs a
                // pattern with Id 0 in the catalogue.
                if (!_data.PatternTypes.Contains(part->PatternId)) {
                    Error(at + ".PatternId", "pattern " + std::to_string(part->PatternId) +
                                                 " is not in PatternTypesList");
                }
                // The model assembly takes the first part as the body that carries the rest.
                if (part->IsRoot != (j == 0)) {
                    Error(at + ".IsRoot", j == 0 ? "the first part must be the root (the body)"
                                                 : "only the first part may be the root");
                }
                CheckColour(at + ".HTMLPivotColor", part->HTMLPivotColor);
            }
            if (!_data.StandTypes.Contains(object->StandId)) {
                Error(path + ".StandId",
                      "stand " + std::to_string(object->StandId) + " is not in StandTypesList");
            }
            if (!_data.AuctionTiers.Contains(object->AuctionTierId)) {
                Error(path + ".AuctionTierId", "auction tier " +
                                                   std::to_string(object->AuctionTierId) +
                                                   " is not in AuctionTiersList");
            }
        }
        // This stands outside the loop so that an empty tier list is reported even when there are
        // no finished objects.
        if (_data.AuctionTiersList.empty()) {
            Error("$.AuctionTiersList", "the free auction needs at least one sale tier");
        }
    }

    // --- the four order kinds in their places, with customers ---
    void CheckOrders() {
        // Both arrays are indexed by the position in Orders and must be kept in step. Position 2,
        // for example, has to hold Auction, and names[2] supplies the wording for the error.
        static constexpr std::array<OrderType, 4> places{
            OrderType::RegularOrder, OrderType::SpecialOrder, OrderType::Auction,
            OrderType::SpecialOffer};
        static constexpr std::array<const char*, 4> names{"RegularOrder (0)", "SpecialOrder (1)",
                                                          "Auction (2)", "SpecialOffer (3)"};
        if (_data.Orders.size() < places.size()) {
            Error("$.Orders",
                  "needs the four order kinds in order (regular, special, auction, "
                  "special offer); has " +
                      std::to_string(_data.Orders.size()) + " entries");
        }
        for (std::size_t i = 0; i < _data.Orders.size(); ++i) {
            const auto& order = _data.Orders[i];
            if (!order) continue;
            const std::string path = Item("Orders", i);
            // The bounds test comes first because it guards places[i] and names[i]. Orders after
            // the fourth may have any Type, though their figures are checked like the others.
            if (i < places.size() && order->Type != places[i]) {
                Error(path + ".Type", "position " + std::to_string(i) + " must hold Type " +
                                          names[i] + ", not " +
                                          std::to_string(static_cast<int>(order->Type)));
            }
            if (order->CharacterPoint1.empty()) {
                Error(path + ".CharacterPoint1", "needs at least one customer figure");
            }
            CheckFigures(path + ".CharacterPoint1", order->CharacterPoint1);
            CheckFigures(path + ".CharacterPoint2", order->CharacterPoint2);
            // An empty second list is allowed. The pairing rule below applies once the order names
            // figures for both points.
            if (order->CharacterPoint2.empty()) continue;
            for (std::size_t j = 0; j < order->CharacterPoint1.size(); ++j) {
                const auto& first = order->CharacterPoint1[j];
                if (!first) continue;
                // Each figure of the first point needs a partner with a different PrefabName at
                // the second. With A and B at the first point and just A at the second, B has a
                // partner but A does not, so one error is reported for A.
                const bool other =
                    std::any_of(order->CharacterPoint2.begin(), order->CharacterPoint2.end(),
                                [&](const auto& second) {
                                    return second && second->PrefabName != first->PrefabName;
                                });
                if (!other) {
                    Error(path + ".CharacterPoint2",
                          "needs a figure other than \"" + first->PrefabName + "\" (" + path +
                              ".CharacterPoint1[" + std::to_string(j) + "])");
                }
            }
        }
    }

    void CheckFigures(const std::string& path,
                      const std::vector<std::shared_ptr<CharacterData>>& figures) {
        // Null figures are passed over here; an empty PrefabName is reported at this point, which
        // is why the later template check skips it.
        for (std::size_t j = 0; j < figures.size(); ++j) {
            if (figures[j] && figures[j]->PrefabName.empty()) {
                Error(path + "[" + std::to_string(j) + "].PrefabName",
                      "a figure needs a PrefabName");
            }
        }
    }

    // --- tutorial: objects per level, stage numbering, stages a report can complete ---
    void CheckTutorial() {
        // Without stages this is -1, and neither loop over the levels runs.
        const int maxLevel = _data.MaxTutorialLevel;
        for (int level = 0; level <= maxLevel; ++level) {
            if (level >= static_cast<int>(_data.TutorialModelsIds.size())) {
                Error("$.TutorialModelsIds", "needs an object for every tutorial level 0 to " +
                                                 std::to_string(maxLevel) + "; has " +
                                                 std::to_string(_data.TutorialModelsIds.size()));
                // One message covers the whole shortfall. With levels 0 to 4 and three objects,
                // level 3 reports it and level 4 is not tried.
                break;
            }
            const int id = _data.TutorialModelsIds[static_cast<std::size_t>(level)];
            if (!_data.ConstructableObjects.Contains(id)) {
                Error("$.TutorialModelsIds[" + std::to_string(level) + "]",
                      "finished object " + std::to_string(id) +
                          " is not in ConstructableObjectsList");
            }
        }

        // Both maps are sorted by key, and the search for gaps below depends on visiting the stage
        // numbers in ascending order.
        std::map<int, std::map<int, std::size_t>> stages;  // level -> stage -> index
        for (std::size_t i = 0; i < _data.TutorialStages.size(); ++i) {
            const TutorialStageType& stage = _data.TutorialStages[i];
            const std::string path = Item("TutorialStages", i);
            if (stage.Level < 0) Error(path + ".Level", "levels start at 0");
            if (stage.Stage < 0) Error(path + ".Stage", "stages start at 0");
            // A second stage with the same number is not inserted, so the entry keeps the index of
            // the first one, which the message then cites.
            auto [at, inserted] = stages[stage.Level].emplace(stage.Stage, i);
            if (!inserted) {
                Error(path + ".Stage", "level " + std::to_string(stage.Level) +
                                           " already has stage " + std::to_string(stage.Stage) +
                                           " at " + Item("TutorialStages", at->second));
            }
            if (!ContentValidator::TutorialStageCompletable(stage)) {
                Error(path,
                      "no single report of the game completes this stage: it must expect "
                      "exactly one value a report can carry and 0 elsewhere");
            }
            // The buttons are checked even when the stage has already been reported, because a
            // value that a report can carry may still wait for a locked button.
            CheckTutorialButtons(stage, path);
        }
        // The tutorial walks stages 0, 1, 2... and levels 0, 1, 2...: a gap ends it early.
        for (int level = 0; level <= maxLevel; ++level) {
            auto found = stages.find(level);
            if (found == stages.end()) {
                Error("$.TutorialStages",
                      "tutorial level " + std::to_string(level) + " has no stages");
                // A level without stages has no numbering to walk, so the loop moves on to the
                // next level.
                continue;
            }
            // Stages 0, 1 and 3 match 0 and 1, then meet 3 while 2 is expected: the error goes to
            // the item with stage 3 and says stage 2 is skipped. The walk stops there, since the
            // later numbers would repeat the same gap.
            int expected = 0;
            for (const auto& [number, index] : found->second) {
                // Negative numbers were reported above; counting them here would add a false gap
                // before stage 0.
                if (number < 0) continue;
                if (number != expected) {
                    Error(Item("TutorialStages", index) + ".Stage",
                          "level " + std::to_string(level) + " skips stage " +
                              std::to_string(expected) +
                              "; stages after the gap are never reached");
                    break;
                }
                ++expected;
            }
        }
    }

    // A stage that waits for a button the tutorial keeps locked at its level and stage never
    // completes: the upgrade tabs open at level 4 (Blowing) and 5 (the others), the shop at
    // level 2, and in the shop lesson buying works at stages 1 and 2 and closing only at 3.
    void CheckTutorialButtons(const TutorialStageType& stage, const std::string& path) {
        const int level = stage.Level;
        // Puts the key, the reason and the stage's position into one message, so the conditions
        // below state just what is locked.
        const auto locked = [&](const char* key, const std::string& why) {
            Error(path + "." + key, why + " at tutorial level " + std::to_string(level) +
                                        " stage " + std::to_string(stage.Stage) +
                                        ", so this stage never completes");
        };
        // Both keys carry a tab number and obey the same level limits, so one loop tests them and
        // the key name tells the errors apart.
        for (const auto& [key, tab] :
             {std::pair{"ClickToThirdPanelButton", stage.ClickToThirdPanelButton},
              std::pair{"ClickToChangeParam", stage.ClickToChangeParam}}) {
            // The limit is the last locked level: tab 2 is refused at level 3 and accepted at
            // level 4, where tab 1 is still refused until level 5.
            if (tab == 2 && level <= 3) locked(key, "the Blowing upgrade tab is locked");
            // (Tab 0 cannot be told from a key that is not waited for.)
            if (tab == 1 && level <= 4) locked(key, "the Offline income upgrade tab is locked");
        }
        // Either key needs the shop to be open. A stage that sets both gets one error, under
        // OpenContentShop.
        if ((stage.OpenContentShop != 0 || stage.BuyShapeId != 0) && level < 2)
            locked(stage.OpenContentShop != 0 ? "OpenContentShop" : "BuyShapeId",
                   "the shop button is locked");
        // At level 2 a purchase expected at stage 0 or 3 is reported, while one at stage 1 or 2
        // passes. Lower levels were dealt with by the condition above.
        if (level == 2 && stage.BuyShapeId != 0 && stage.Stage != 1 && stage.Stage != 2)
            locked("BuyShapeId", "the shop's buy button is locked");
        if (level == 2 && stage.ClickGoHome != 0 && (stage.Stage == 1 || stage.Stage == 2))
            locked("ClickGoHome", "the shop's close button is locked");
    }

    // --- shelves ---
    void CheckShelves() {
        const int shelves = ContentValidator::SceneShelfCount;
        // The size is converted to int so that both sides of the comparison are signed. Having
        // more prices than shelves is accepted.
        if (static_cast<int>(_data.BaseShelfPrices.size()) < shelves) {
            Error("$.BaseShelfPrices", "needs a price for each of the scene's " +
                                           std::to_string(shelves) + " shelves; has " +
                                           std::to_string(_data.BaseShelfPrices.size()));
        }
        for (std::size_t i = 0; i < _data.BaseShelfPrices.size(); ++i) {
            // A price of 0 passes; each negative one gets its own error with its index.
            if (_data.BaseShelfPrices[i] < 0) {
                Error("$.BaseShelfPrices[" + std::to_string(i) + "]", "a price cannot be negative");
            }
        }
        // Both ends are allowed, so a new game may start with no shelves or with the scene's full
        // number.
        if (_data.DefaultShelfsCount < 0 || _data.DefaultShelfsCount > shelves) {
            Error("$.DefaultShelfsCount",
                  "must be between 0 and the scene's " + std::to_string(shelves) + " shelves");
        }
    }

    // --- upgrades: one record per Upgrade value, by position ---
    void CheckUpgrades() {
        // A short list is reported once, and the records that are there still get checked. Entries
        // beyond the third must meet the same number rules.
        if (_data.UpgradeDataList.size() < 3) {
            Error("$.UpgradeDataList",
                  "needs the three upgrades (sales revenue, offline income, "
                  "blowing speed); has " +
                      std::to_string(_data.UpgradeDataList.size()));
        }
        for (std::size_t i = 0; i < _data.UpgradeDataList.size(); ++i) {
            const auto& upgrade = _data.UpgradeDataList[i];
            if (!upgrade) continue;
            const std::string path = Item("UpgradeDataList", i);
            // The multiplier is Param x ParamRatio ^ level: a Param of 0 (or a missing one)
            // makes every reward it scales 0.
            if (!(upgrade->Param > 0.f) || !std::isfinite(upgrade->Param)) {
                Error(path + ".Param", "the multiplier at level 0 must be above 0");
            }
            // The negated comparison also catches NaN, which a test for <= 0 would let through,
            // and isfinite rejects infinity. With Param 1 and ParamRatio 1.5, level 2 gives 2.25;
            // a ratio of 0 would make the multiplier 0 from level 1 on.
            if (!(upgrade->ParamRatio > 0.f) || !std::isfinite(upgrade->ParamRatio)) {
                Error(path + ".ParamRatio", "the multiplier's growth per level must be above 0");
            }
            // A starting price of 0 is accepted, unlike the growth ratio below, which has to be
            // above 0.
            if (upgrade->Price < 0) Error(path + ".Price", "a price cannot be negative");
            if (!(upgrade->PriceRatio > 0.f) || !std::isfinite(upgrade->PriceRatio)) {
                Error(path + ".PriceRatio", "the price's growth per level must be above 0");
            }
        }
    }

    // --- no negative money: prices and rewards of tiers, objects and orders ---
    void CheckAmount(const std::string& path, const ResourceAmount& amount, const char* what) {
        // A Count of 0 is valid, so a tier can be free of charge or pay nothing.
        if (amount.Count < 0)
            Error(path + ".Count", std::string("a ") + what + " cannot be negative");
    }

    void CheckAmounts() {
        for (std::size_t i = 0; i < _data.TierTypesList.size(); ++i) {
            const auto& tier = _data.TierTypesList[i];
            if (!tier) continue;
            const std::string path = Item("TierTypesList", i);
            // The inherited Cost and Reward are left out because Parse does not carry them into
            // the tier map; the eight amounts checked here are the ones it copies.
            CheckAmount(path + ".ShapeCost", tier->ShapeCost, "cost");
            CheckAmount(path + ".ShapeReward", tier->ShapeReward, "reward");
            CheckAmount(path + ".ColorsCost", tier->ColorsCost, "cost");
            CheckAmount(path + ".ColorsReward", tier->ColorsReward, "reward");
            CheckAmount(path + ".StandsCost", tier->StandsCost, "cost");
            CheckAmount(path + ".StandsReward", tier->StandsReward, "reward");
            CheckAmount(path + ".PatternsCost", tier->PatternsCost, "cost");
            CheckAmount(path + ".PatternsReward", tier->PatternsReward, "reward");
        }
        for (std::size_t i = 0; i < _data.ConstructableObjectsList.size(); ++i) {
            const auto& object = _data.ConstructableObjectsList[i];
            if (object) {
                CheckAmount(Item("ConstructableObjectsList", i) + ".Reward", object->Reward,
                            "reward");
            }
        }
        for (std::size_t i = 0; i < _data.Orders.size(); ++i) {
            const auto& order = _data.Orders[i];
            if (!order) continue;
            const std::string path = Item("Orders", i);
            if (order->FixedPrice < 0) Error(path + ".FixedPrice", "a price cannot be negative");
            // Zero is allowed here, unlike in the upgrades' ratios. The negated form again makes
            // NaN fail the test.
            if (!(order->PriceRatio >= 0.f) || !std::isfinite(order->PriceRatio)) {
                Error(path + ".PriceRatio", "a reward ratio cannot be negative");
            }
        }
        for (std::size_t i = 0; i < _data.AuctionTiersList.size(); ++i) {
            const auto& tier = _data.AuctionTiersList[i];
            if (!tier) continue;
            if (!(tier->RewardCoef >= 0.f) || !std::isfinite(tier->RewardCoef)) {
                Error(Item("AuctionTiersList", i) + ".RewardCoef",
                      "a reward ratio cannot be negative");
            }
        }
    }

    // --- shapes the player unlocks with stars need stars to unlock ---
    void CheckShapesUnlock() {
        for (std::size_t i = 0; i < _data.ShapeTypesList.size(); ++i) {
            const ShapeType& shape = _data.ShapeTypesList[i];
            // A shape that is neither Default nor given a star count of at least 1 is reported:
            // Default false with StarsToUnlock 0 fails, while a default shape may leave the count
            // at 0.
            if (!shape.Default && shape.StarsToUnlock <= 0) {
                Error(Item("ShapeTypesList", i) + ".StarsToUnlock",
                      "a shape that is not owned from the start unlocks with stars: needs 1 or "
                      "more");
            }
        }
    }

    // --- the templates and textures the document names exist in the game ---
    void CheckTemplate(const std::string& path, const std::string& name, std::string_view what) {
        if (!Templates::Exists(name)) {
            Error(path, "no " + std::string(what) + " template \"" + name + "\" in the game");
        }
    }

    // Looks the document's names up in the game's template and texture registries. Run calls it
    // behind the switch, because without registered content each name would count as missing.
    void CheckResourceNames() {
        for (std::size_t i = 0; i < _data.ShapeTypesList.size(); ++i) {
            CheckTemplate(Item("ShapeTypesList", i) + ".PrefabName",
                          _data.ShapeTypesList[i].PrefabName, "shape");
        }
        for (std::size_t i = 0; i < _data.ModelsList.size(); ++i) {
            CheckTemplate(Item("ModelsList", i) + ".PrefabName", _data.ModelsList[i].PrefabName,
                          "model");
        }
        for (std::size_t i = 0; i < _data.StandTypesList.size(); ++i) {
            if (_data.StandTypesList[i]) {
                CheckTemplate(Item("StandTypesList", i) + ".PrefabName",
                              _data.StandTypesList[i]->PrefabName, "stand");
            }
        }
        for (std::size_t i = 0; i < _data.PatternTypesList.size(); ++i) {
            // Patterns name textures, not templates. Validating text parses it without loading
            // textures, so a missing one comes up here.
            const std::string& name = _data.PatternTypesList[i].PatternName;
            if (!Texture::Exists(name)) {
                Error(Item("PatternTypesList", i) + ".PatternName",
                      "no pattern texture \"" + name + "\" in the game");
            }
        }
        for (std::size_t i = 0; i < _data.Orders.size(); ++i) {
            const auto& order = _data.Orders[i];
            if (!order) continue;
            const std::string path = Item("Orders", i);
            // Walks both figure lists with the same code. The address of the list tells which of
            // the two names belongs in the path.
            for (const auto* list : {&order->CharacterPoint1, &order->CharacterPoint2}) {
                const std::string at =
                    path +
                    (list == &order->CharacterPoint1 ? ".CharacterPoint1" : ".CharacterPoint2");
                for (std::size_t j = 0; j < list->size(); ++j) {
                    const auto& figure = (*list)[j];
                    if (!figure || figure->PrefabName.empty()) continue;  // reported above
                    // The document stores the name without its folder: a PrefabName of "Baker" is
                    // looked up as "Character/Baker", while the error path still points to the
                    // plain field.
                    CheckTemplate(at + "[" + std::to_string(j) + "].PrefabName",
                                  "Character/" + figure->PrefabName, "customer figure");
                }
            }
        }
    }

    // --- what a new player starts with ---
    void CheckDefaults() {
        // Collects the Ids of the shapes owned from the start, to be compared with the Type of
        // each part below.
        std::set<int> defaultShapes;
        for (const ShapeType& shape : _data.ShapeTypesList) {
            if (shape.Default) defaultShapes.insert(shape.Id);
        }
        // Looks for one object whose parts all use default shapes. With default shapes 1 and 2, an
        // object of types 1 and 2 counts and one of types 1 and 3 does not. The test for empty
        // Parts is needed because all_of is true for an empty range, and a null part rules its
        // object out.
        const bool makeable = std::any_of(
            _data.ConstructableObjectsList.begin(), _data.ConstructableObjectsList.end(),
            [&](const auto& object) {
                return object && !object->Parts.empty() &&
                       std::all_of(object->Parts.begin(), object->Parts.end(), [&](const auto& p) {
                           return p && defaultShapes.count(p->Type) > 0;
                       });
            });
        if (!makeable) {
            Error("$.ConstructableObjectsList",
                  "needs a finished object made only of default shapes, for a new player");
        }
        // Searching an empty list also gives true for none_of, so a catalogue without colours is
        // reported here as well.
        if (std::none_of(_data.ColorTypesList.begin(), _data.ColorTypesList.end(),
                         [](const ColorType& c) { return c.Default; })) {
            Error("$.ColorTypesList", "needs at least one default colour");
        }
        // Without them a new player's line stops at ASSEMBLING or PATTERNING.
        if (std::none_of(_data.StandTypesList.begin(), _data.StandTypesList.end(),
                         [](const auto& stand) { return stand && stand->Default; })) {
            Error("$.StandTypesList", "needs at least one default stand, for a new player");
        }
        if (std::none_of(_data.PatternTypesList.begin(), _data.PatternTypesList.end(),
                         [](const PatternType& p) { return p.Default; })) {
            Error("$.PatternTypesList", "needs at least one default pattern, for a new player");
        }
        // Every loaded player owns patterns 0 and 1.
        for (int id : {0, 1}) {
            // The test goes by Id and ignores the Default flag, so a default pattern with another
            // Id does not stand in for 0 or 1.
            if (!_data.PatternTypes.Contains(id)) {
                Error("$.PatternTypesList",
                      "needs pattern " + std::to_string(id) + ", which every player owns");
            }
        }
    }

    // Held by reference and const: the checks read the catalogue and leave it unchanged.
    const BaseDataObject& _data;
    std::vector<ContentError> _errors;
};

}  // namespace

// Makes the file's own Completable available to callers outside. The tutorial check asks through
// this method too, so both get the same answer.
bool ContentValidator::TutorialStageCompletable(const TutorialStageType& stage) {
    return Completable(stage);
}

namespace {
// One setting for the whole process, read at the end of each Run. It starts as false, so a
// document can be checked without the game's templates and textures being registered.
bool checkResources = false;
}

void ContentValidator::SetCheckResources(bool check) {
    checkResources = check;
}

bool ContentValidator::CheckResources() {
    return checkResources;
}

// Splits a reader message at the first colon followed by a space. "$.ShapeTypesList[2].Tier:
// expected integer, got string" gives the path "$.ShapeTypesList[2].Tier" and the message
// "expected integer, got string". Text that does not begin with "$", or has no such colon, is kept
// whole under the path "$".
ContentError ContentValidator::ReaderError(const std::string& text) {
    // Searching backwards from position 0 can match just at the start of the text, which makes
    // this a prefix test.
    if (text.rfind("$", 0) == 0) {
        const std::size_t colon = text.find(": ");
        if (colon != std::string::npos) return {text.substr(0, colon), text.substr(colon + 2)};
    }
    return {"$", text};
}

std::vector<ContentError> ContentValidator::Validate(std::string_view json) {
    BaseDataObject data;
    std::string error;
    // Parse stops at a document it cannot read, so the result is that one error. The false
    // argument leaves textures unloaded, as the rules work on names.
    if (!BaseDataObject::Parse(json, data, &error, false)) return {ReaderError(error)};
    return Validate(data);
}

// The catalogue must have gone through BaseDataObject::Parse: the checks read the maps and
// MaxTutorialLevel, which are computed there and are not among the JSON fields.
std::vector<ContentError> ContentValidator::Validate(const BaseDataObject& data) {
    return Checker(data).Run();
}

// Returns 0 for a valid document and 1 both for a file that cannot be read and for a document with
// errors. The success line goes to standard output and problems go to standard error, so a script
// can separate them.
int RunValidateContent(const std::string& path) {
    std::string error;
    std::optional<std::string> text = Storage::ReadAllText(path, &error);
    if (!text) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const std::vector<ContentError> errors = ContentValidator::Validate(*text);
    if (errors.empty()) {
        std::printf("%s: the content document is valid\n", path.c_str());
        return 0;
    }
    for (const ContentError& problem : errors) {
        // Each line begins with the file's path, followed by the place inside the document and the
        // message.
        std::fprintf(stderr, "%s: %s\n", path.c_str(), problem.ToString().c_str());
    }
    // The closing line gives the total, with the plural ending chosen by count: "1 content error"
    // but "3 content errors".
    std::fprintf(stderr, "%s: %zu content error%s\n", path.c_str(), errors.size(),
                 errors.size() == 1 ? "" : "s");
    return 1;
}
