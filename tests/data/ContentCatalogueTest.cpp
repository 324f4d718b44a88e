// The content catalogue: what Parse derives, and the content check over broken documents and
// over the document the game ships.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "DataTestSupport.h"
#include "data/BaseDataObject.h"
#include "data/ContentValidator.h"
#include "data/DataManager.h"
#include "data/NetworkDataObject.h"
#include "platform/Templates.h"
#include "platform/Texture.h"

namespace {

using DataTest::DataFixture;
using nlohmann::json;

// Checks the catalogue at three levels: the values Parse derives, the error lines ContentValidator
// gives, and how DataManager's start-up reacts to them. Most broken documents are made by parsing
// the shared test content, changing one thing and dumping it back to text for the validator. The
// test content itself must therefore give no errors, or the edits would prove nothing. The last
// tests apply the same check to the shipped document and read the shipped remote defaults, both
// found through an environment variable.
BaseDataObject ParseTestContent() {
    BaseDataObject data;
    std::string error;
    EXPECT_TRUE(BaseDataObject::Parse(DataTest::Content, data, &error)) << error;
    return data;
}

// Validate takes text, so the edited document is dumped first. The lines keep the validator's
// order, which lets tests compare whole lists.
std::vector<std::string> ErrorsOf(const json& document) {
    std::vector<std::string> texts;
    for (const ContentError& error : ContentValidator::Validate(document.dump())) {
        texts.push_back(error.ToString());
    }
    return texts;
}

TEST(ContentCatalogue, ParseCompletesMapsColoursAndParts) {
    const BaseDataObject data = ParseTestContent();
    // The highest level among the stages: the test content has levels 0 and 1.
    EXPECT_EQ(data.MaxTutorialLevel, 1);
    ASSERT_EQ(data.ShapeTypes.Size(), 5u);
    ASSERT_TRUE(data.ConstructableObjects.Contains(7));

    // A colour's parsed value is in both the list item and the map entry.
    const ColorType* amber = data.ColorTypes.Find(3);
    ASSERT_NE(amber, nullptr);
    // Colour channels are hex bytes scaled to 0..1, so 0xCC, which is 204, becomes 0.8.
    EXPECT_FLOAT_EQ(amber->Color.a, 0xCC / 255.f);
    EXPECT_FLOAT_EQ(data.ColorTypesList[3].Color.r, 1.f);

    // A pattern's colour is only in the map entry; the list item stays as read.
    EXPECT_FLOAT_EQ(data.PatternTypes.Find(2)->Color.r, 0xD0 / 255.f);
    EXPECT_FLOAT_EQ(data.PatternTypesList[2].Color.a, 0.f);

    // Parts carry their catalogue model, colour and parsed pivot.
    const auto& part = *(*data.ConstructableObjects.Find(1))->Parts[1];
    EXPECT_EQ(part.Model.PrefabName, "Models/Neck");
    EXPECT_EQ(part.ColorType.PublicName, "Clear");
    EXPECT_FLOAT_EQ(part.PivotColor.g, 1.f);
    // 0x40 is 64, about a quarter of full alpha.
    EXPECT_FLOAT_EQ(data.ModelColdColor.a, 0x40 / 255.f);
}

// Gives the tests that need DataManager a suite name of their own on top of the shared fixture.
class ContentStartUp : public DataFixture {};

TEST_F(ContentStartUp, TierOfAnElementIsItsKindsEntryOfItsTier) {
    // Reads the catalogue held by DataManager, not a local copy from ParseTestContent.
    const BaseDataObject& data = DataManager::BaseData();
    const std::shared_ptr<TierType> tier = data.ColorTypes.Find(2)->GetTier();
    ASSERT_NE(tier, nullptr);
    EXPECT_EQ(tier->Id, 1);
    EXPECT_EQ(tier->Cost.Count, 400);  // ColorsCost of tier 1
    EXPECT_EQ(tier->Reward.Count, 5);
    // The cost depends on the kind of element as well as on the tier: this stand costs 60, while
    // the colour above takes 400 from its own tier's colour entry.
    EXPECT_EQ(data.StandTypes.Find(0)->get()->GetTier()->Cost.Count, 60);
}

TEST(ContentCatalogue, DocumentWithoutTutorialStagesHasNoTutorialLevel) {
    json document = json::parse(DataTest::Content);
    document.erase("TutorialStages");
    BaseDataObject data;
    ASSERT_TRUE(BaseDataObject::Parse(document.dump(), data));
    // -1 marks a document without tutorial stages; 0 could not, as it is a real level. Parse still
    // succeeds, so the section is optional to it.
    EXPECT_EQ(data.MaxTutorialLevel, -1);
}

// The baseline for the table of broken documents: with no errors here, an error found there comes
// from the edit.
TEST(ContentCheck, TestContentIsClean) {
    EXPECT_EQ(ErrorsOf(json::parse(DataTest::Content)), std::vector<std::string>{});
}

// Break is a plain function pointer, so the lambdas in the table cannot capture anything.
struct BrokenCase {
    const char* Name;
    void (*Break)(json& document);
    const char* Expected;  // a part of one of the error lines
};

// A row makes its edit on a fresh copy of the test content. Indexes in the expected paths are
// positions in the JSON arrays, counted from 0, not Ids: the first row gives the shape at position
// 4 the Id 1, which position 1 already uses. Many expected texts stop early, so the end of a
// message can change without touching the table.
const BrokenCase BrokenCases[] = {
    {"duplicate shape Id", [](json& d) { d["ShapeTypesList"][4]["Id"] = 1; },
     "$.ShapeTypesList[4].Id: duplicate Id 1 (first used at $.ShapeTypesList[1])"},
    {"duplicate finished object Id", [](json& d) { d["ConstructableObjectsList"][2]["Id"] = 3; },
     "$.ConstructableObjectsList[2].Id: duplicate Id 3"},
    {"part with a missing model",
     [](json& d) { d["ConstructableObjectsList"][1]["Parts"][1]["Id"] = 42; },
     "$.ConstructableObjectsList[1].Parts[1].Id: model 42 is not in ModelsList"},
    {"part with a missing colour",
     [](json& d) { d["ConstructableObjectsList"][0]["Parts"][0]["ColorId"] = 8; },
     "$.ConstructableObjectsList[0].Parts[0].ColorId: colour 8"},
    {"part with a missing shape",
     [](json& d) { d["ConstructableObjectsList"][0]["Parts"][0]["Type"] = 8; },
     "$.ConstructableObjectsList[0].Parts[0].Type: shape 8"},
    {"object with a missing stand",
     [](json& d) { d["ConstructableObjectsList"][0]["StandId"] = 5; },
     "$.ConstructableObjectsList[0].StandId"},
    {"second part claims the root",
     [](json& d) { d["ConstructableObjectsList"][1]["Parts"][1]["IsRoot"] = true; },
     "$.ConstructableObjectsList[1].Parts[1].IsRoot"},
    {"unparsable colour", [](json& d) { d["ColorTypesList"][1]["HTMLColor"] = "blue"; },
     "$.ColorTypesList[1].HTMLColor: \"blue\" is not an HTML colour"},
    {"unparsable pivot colour",
     [](json& d) { d["ConstructableObjectsList"][0]["Parts"][0]["HTMLPivotColor"] = "#12"; },
     "$.ConstructableObjectsList[0].Parts[0].HTMLPivotColor"},
    {"unparsable guide colour", [](json& d) { d["HTMLModelHotColor"] = ""; },
     "$.HTMLModelHotColor"},
    {"element in a tier that does not exist", [](json& d) { d["StandTypesList"][1]["Tier"] = 7; },
     "$.StandTypesList[1].Tier: tier 7 is not in TierTypesList"},
    {"three orders only", [](json& d) { d["Orders"].erase(3); },
     "$.Orders: needs the four order kinds"},
    {"orders out of place", [](json& d) { std::swap(d["Orders"][1], d["Orders"][2]); },
     "$.Orders[1].Type: position 1 must hold Type SpecialOrder (1)"},
    {"order without customers", [](json& d) { d["Orders"][3]["CharacterPoint1"] = json::array(); },
     "$.Orders[3].CharacterPoint1: needs at least one customer figure"},
    {"second customers all like the first",
     [](json& d) {
         // json::array forces a list; the inner braces make its single item an object with one
         // key, giving [{"PrefabName": "Ann"}].
         d["Orders"][2]["CharacterPoint2"] = json::array({{{"PrefabName", "Ann"}}});
     },
     "$.Orders[2].CharacterPoint2: needs a figure other than \"Ann\""},
    {"tutorial level without an object", [](json& d) { d["TutorialModelsIds"] = {7}; },
     "$.TutorialModelsIds: needs an object for every tutorial level 0 to 1"},
    {"tutorial object that does not exist", [](json& d) { d["TutorialModelsIds"][1] = 99; },
     "$.TutorialModelsIds[1]: finished object 99"},
    {"stage that expects two reports", [](json& d) { d["TutorialStages"][0]["SelectColor"] = 1; },
     "$.TutorialStages[0]: no single report of the game completes this stage"},
    {"stage that expects a value no report carries",
     [](json& d) { d["TutorialStages"][0]["ProductionStage"] = 14; },
     "$.TutorialStages[0]: no single"},
    {"upgrade lesson before the Blowing tab opens",
     [](json& d) {
         // Replaces the whole stage, because a leftover key could make it expect a second report.
         // Level 0 and stage 0 are kept, so the numbering has no gap.
         d["TutorialStages"][0] = {{"Level", 0}, {"Stage", 0}, {"ClickToChangeParam", 2}};
     },
     "$.TutorialStages[0].ClickToChangeParam: the Blowing upgrade tab is locked at tutorial "
     "level 0 stage 0"},
    {"shop lesson before the shop opens",
     [](json& d) {
         // Replaced as a whole for the same reason; the first stage of level 1 now expects a
         // purchase while the shop is still locked.
         d["TutorialStages"][2] = {{"Level", 1}, {"Stage", 0}, {"BuyShapeId", 1}};
     },
     "$.TutorialStages[2].BuyShapeId: the shop button is locked at tutorial level 1"},
    {"stage numbers with a gap", [](json& d) { d["TutorialStages"][1]["Stage"] = 2; },
     "$.TutorialStages[1].Stage: level 0 skips stage 1"},
    {"no object of default shapes only",
     [](json& d) {
         // One shape is made default again afterwards, so the document still has a default shape
         // and only the rule about finished objects is aimed at.
         for (auto& shape : d["ShapeTypesList"]) shape["Default"] = false;
         d["ShapeTypesList"][3]["Default"] = true;
     },
     "$.ConstructableObjectsList: needs a finished object made only of default shapes"},
    {"too few shelf prices",
     [](json& d) {
         // Three prices against the scene's six shelves.
         d["BaseShelfPrices"] = {0, 0, 100};
     },
     "$.BaseShelfPrices: needs a price for each of the scene's 6 shelves; has 3"},
    {"two upgrades only", [](json& d) { d["UpgradeDataList"].erase(2); }, "$.UpgradeDataList"},
    {"value of the wrong type", [](json& d) { d["ColorTypesList"][2]["Tier"] = "one"; },
     "$.ColorTypesList[2].Tier: expected integer"},
    // What a new player needs to finish an order.
    {"no default stand", [](json& d) { d["StandTypesList"][0]["Default"] = false; },
     "$.StandTypesList: needs at least one default stand"},
    {"no default pattern",
     [](json& d) {
         // Clears the whole list, so the case holds however many patterns the test content marks
         // as default.
         for (auto& pattern : d["PatternTypesList"]) pattern["Default"] = false;
     },
     "$.PatternTypesList: needs at least one default pattern"},
    {"negative tier cost", [](json& d) { d["TierTypesList"][1]["StandsCost"]["Count"] = -600; },
     "$.TierTypesList[1].StandsCost.Count: a cost cannot be negative"},
    {"negative tier reward", [](json& d) { d["TierTypesList"][0]["ColorsReward"]["Count"] = -2; },
     "$.TierTypesList[0].ColorsReward.Count: a reward cannot be negative"},
    {"negative object reward",
     [](json& d) { d["ConstructableObjectsList"][0]["Reward"]["Count"] = -9; },
     "$.ConstructableObjectsList[0].Reward.Count: a reward cannot be negative"},
    {"negative fixed price", [](json& d) { d["Orders"][3]["FixedPrice"] = -250; },
     "$.Orders[3].FixedPrice: a price cannot be negative"},
    {"negative order ratio", [](json& d) { d["Orders"][1]["PriceRatio"] = -2; },
     "$.Orders[1].PriceRatio: a reward ratio cannot be negative"},
    {"upgrade without a Param", [](json& d) { d["UpgradeDataList"][1].erase("Param"); },
     "$.UpgradeDataList[1].Param: the multiplier at level 0 must be above 0"},
    {"negative upgrade price", [](json& d) { d["UpgradeDataList"][2]["Price"] = -1; },
     "$.UpgradeDataList[2].Price: a price cannot be negative"},
    {"locked shape that needs no stars",
     [](json& d) { d["ShapeTypesList"][3]["StarsToUnlock"] = 0; },
     "$.ShapeTypesList[3].StarsToUnlock: a shape that is not owned from the start"},
    {"locked shape that needs negative stars",
     [](json& d) { d["ShapeTypesList"][4]["StarsToUnlock"] = -5; },
     "$.ShapeTypesList[4].StarsToUnlock"},
};

// Takes one table row as its parameter, so a failing rule is reported as a test of its own.
class ContentCheckOfBrokenDocuments : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(ContentCheckOfBrokenDocuments, ReportsTheFaultWithItsPath) {
    // Parsed anew for each row, so edits do not add up.
    json document = json::parse(DataTest::Content);
    GetParam().Break(document);
    const std::vector<std::string> errors = ErrorsOf(document);
    // One matching line is enough: a single edit may break several rules, and the other errors are
    // printed only if the expected one is absent.
    bool found = false;
    for (const std::string& line : errors)
        found = found || line.find(GetParam().Expected) != std::string::npos;
    EXPECT_TRUE(found) << "expected \"" << GetParam().Expected << "\" among:\n"
                       << ::testing::PrintToString(errors);
}

INSTANTIATE_TEST_SUITE_P(Rules, ContentCheckOfBrokenDocuments, ::testing::ValuesIn(BrokenCases),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores here, so
                             // "duplicate shape Id" becomes "duplicate_shape_Id". Row names must
                             // stay different after this change, because test names in a suite
                             // must be unique.
                             std::string name = info.param.Name;
                             for (char& c : name) {
                                 // isalnum is undefined for negative values, which a plain char
                                 // may hold, hence the cast.
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

// The names the document gives templates and textures are looked up once they are registered.
TEST(ContentCheck, NamesOfMissingTemplatesAndTexturesAreErrors) {
    // A static switch, turned on only for this test, since the other tests do not register the
    // names their content uses.
    ContentValidator::SetCheckResources(true);
    const std::vector<std::string> names = {
        "Shapes/Body",   "Shapes/Neck",      "Shapes/Foot",   "Shapes/Handle",
        "Shapes/Spout",  "Models/RoundBody", "Models/Neck",   "Models/Foot",
        "Models/Handle", "Models/Spout",     "Stands/Plain",  "Stands/Gold",
        "Character/Ann", "Character/Bob",    "Character/Cid", "Character/Dee"};
    // An empty builder will do, as the check is only about the name being registered.
    for (const std::string& name : names) Templates::Register(name, [](GameObject&) {});
    for (const char* name : {"Patterns/None", "Patterns/Stripes", "Patterns/Dots"})
        Texture::Register(name,
                          std::make_shared<Texture>(name, 1, 1, std::vector<uint8_t>(4, 255)));
    // With all names registered the extra check must add nothing, so the errors further down come
    // from the three removals.
    std::vector<std::string> errors = ErrorsOf(json::parse(DataTest::Content));
    EXPECT_EQ(errors, std::vector<std::string>{});

    // Removes one name of each sort: a model template, a customer figure template and a pattern
    // texture.
    Templates::Unregister("Models/Neck");
    Templates::Unregister("Character/Dee");
    Texture::Unregister("Patterns/Dots");
    errors = ErrorsOf(json::parse(DataTest::Content));
    // Compares the full list, so the order counts too: models, then patterns, then orders,
    // although the figure was removed before the texture.
    EXPECT_EQ(errors,
              (std::vector<std::string>{
                  "$.ModelsList[1].PrefabName: no model template \"Models/Neck\" in the game",
                  "$.PatternTypesList[2].PatternName: no pattern texture \"Patterns/Dots\" "
                  "in the game",
                  "$.Orders[3].CharacterPoint1[0].PrefabName: no customer figure template "
                  "\"Character/Dee\" in the game"}));
    // Restores the switch and the static registries, which would otherwise carry over into later
    // tests. "Patterns/Dots" is not in the second loop because it was removed above.
    ContentValidator::SetCheckResources(false);
    for (const std::string& name : names) Templates::Unregister(name);
    for (const char* name : {"Patterns/None", "Patterns/Stripes"}) Texture::Unregister(name);
}

TEST(ContentCheck, TextThatIsNotJsonGivesOneError) {
    // The array and the object are left open, so parsing fails before any rule can apply, and the
    // path is the root, "$".
    const auto errors = ContentValidator::Validate("{\"ShapeTypesList\": [");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].Path, "$");
}

TEST(ContentCheck, DuplicateKeyIsAnError) {
    // Written as raw text because a json object holds a key once; building the document with json
    // would lose the duplicate.
    const auto errors =
        ContentValidator::Validate(R"({"DefaultShelfsCount": 1, "DefaultShelfsCount": 2})");
    // Exactly one error, although the text also lacks the other sections: those are not reported
    // on top of the duplicate.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].ToString().find("DefaultShelfsCount"), std::string::npos);
}

TEST_F(ContentStartUp, ContentErrorsStopStartUpWithTheCheckersMessagesAndTouchNoFile) {
    json document = json::parse(DataTest::Content);
    document["Orders"][3]["CharacterPoint1"] = json::array();
    // The replacement must be in place before Start, which is when the content is checked.
    UseContent(document.dump());
    EXPECT_FALSE(DataManager::Start());
    // Must stop the test on failure, as the next lines read the first entry.
    ASSERT_EQ(DataManager::ContentErrors().size(), 1u);
    EXPECT_EQ(DataManager::ContentErrors()[0],
              "$.Orders[3].CharacterPoint1: needs at least one customer figure");
    EXPECT_TRUE(Logged(LogLevel::Error, DataManager::ContentErrors()[0]));
    // Neither data file may appear after a refused start, and the explicit save further down must
    // fail as well.
    EXPECT_FALSE(Storage::Exists(DataFile("pp.dat")));
    EXPECT_FALSE(Storage::Exists(DataFile("gs.dat")));
    EXPECT_FALSE(DataManager::SavePlayerPrefs());
}

TEST_F(ContentStartUp, ValidateContentCommandExitsZeroWhenCleanAndOneOtherwise) {
    const std::string good = DataDir + "/good.json";
    const std::string bad = DataDir + "/bad.json";
    DataTest::WriteFile(good, DataTest::Content);
    // Valid JSON with a number where a list belongs, so the exit code 1 comes from the content
    // check and not from a syntax error.
    DataTest::WriteFile(bad, "{\"Orders\": 3}");
    EXPECT_EQ(RunValidateContent(good), 0);
    EXPECT_EQ(RunValidateContent(bad), 1);
    // A file that cannot be found gives the same exit code as faulty content.
    EXPECT_EQ(RunValidateContent(DataDir + "/absent.json"), 1);
}

// The document the game ships must pass the same check the game runs at start-up.
TEST(ShippedContent, AssetsDataJsonValidatesClean) {
    // The path comes from the environment, so the test does not depend on the directory it is run
    // from.
    const char* source = std::getenv("GW_SOURCE_DIR");
    // Stops here when the variable is unset; building a std::string from a null pointer is
    // undefined.
    ASSERT_NE(source, nullptr) << "CTest sets GW_SOURCE_DIR to the source tree";
    const std::string path = std::string(source) + "/assets/data.json";
    const std::string text = DataTest::ReadFile(path);
    // Separates a file that is absent or empty from one with content errors, which would be harder
    // to read in the output.
    ASSERT_FALSE(text.empty()) << path << " is missing or empty";
    std::vector<std::string> errors;
    for (const ContentError& error : ContentValidator::Validate(text))
        errors.push_back(error.ToString());
    // Comparing with an empty list prints the offending lines on failure, where a check of the
    // size would print only a number.
    EXPECT_EQ(errors, std::vector<std::string>{});
}

// The shipped remote defaults define every parameter the game reads; the special shares split
// the non-regular orders among the three special kinds.
TEST(ShippedContent, RemoteDefaultsDefineEveryParameter) {
    const char* source = std::getenv("GW_SOURCE_DIR");
    ASSERT_NE(source, nullptr) << "CTest sets GW_SOURCE_DIR to the source tree";
    NetworkDataObject data;
    std::string error;
    ASSERT_TRUE(NetworkDataObject::Parse(
        DataTest::ReadFile(std::string(source) + "/assets/NetworkData.json"), data, &error))
        << error;
    for (int p = 1; p <= 14; ++p) {
        // _Length is skipped as it is not a parameter with a value in the file.
        if (p == static_cast<int>(NewtorkDataParam::_Length)) continue;
        EXPECT_TRUE(data.NetworkParams.Contains(static_cast<NewtorkDataParam>(p))) << "P " << p;
    }
    using P = NewtorkDataParam;
    EXPECT_EQ(data.GetParam(P::RegularOrderChance), 60);
    // The three shares must make 100 among themselves; the 60 for regular orders is not part of
    // that sum.
    EXPECT_EQ(data.GetParam(P::SpecialOrder1Chance) + data.GetParam(P::SpecialOrder2Chance) +
                  data.GetParam(P::SpecialOrder3Chance),
              100);
    EXPECT_TRUE(data.IsParamActive(P::ADBanner));
}

}  // namespace
