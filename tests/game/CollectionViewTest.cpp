// The collection screen on the game's screens: a preview and a cell per saved object, selecting
// by tapping a cell, a new object arriving at the end of the grid, a remake replacing its entry
// in place with the new stars, the remake offered only when it can be paid and done, and the
// empty collection.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CompleteAndPanelTestSupport.h"
#include "content/CollectionContent.h"
#include "core/Utills.h"
#include "meta/CollectionElementView.h"
#include "meta/CollectionView.h"
#include "meta/ScrollSnapRectElementChanging.h"
#include "platform/UILayoutGroup.h"
#include "services/ADManager.h"

namespace {

using ViewTest::AdService;

// The models production is asked to start.
class NextModelLog : public Component, public INextModel {
public:
    std::vector<int> Ids;
    void I_NextModel(const std::shared_ptr<NextModel_Message>& data) override {
        if (data) Ids.push_back(data->ModelId);
    }

protected:
    void Awake() override { GEMP::AddAllInterfaceListeners(this); }
    void OnDestroy() override { GEMP::RemoveAllInterfaceListeners(this); }
};

// Blow size for a star count: 0 gives three stars, 0.3 two, 0.6 one.
float SizeFor(int stars) {
    return stars == 3 ? 0.f : stars == 2 ? 0.3f : 0.6f;
}

class CollectionViewTest : public ViewTest::ViewFixture {
protected:
    // Saved before the controller's first frame, in this order, with these stars.
    virtual std::vector<std::pair<int, int>> StartingCollection() const {
        return {{Model(0), 3}, {Model(1), 1}};
    }
    void BeforeFirstFrame() override {
        for (auto [id, stars] : StartingCollection()) Store(id, stars);
        View = &CollectionContent::Build(*Ui);
        Started = &GetWorld().CreateGameObject("NextModels").AddComponent<NextModelLog>();
    }

    // The id of the catalogue's i-th finished object.
    static int Model(int i) {
        const auto& objects = DataManager::BaseData().ConstructableObjects;
        return objects.Values().at(static_cast<size_t>(i))->Id;
    }
    // Finishes catalogue object `id` with `stars` and stores it, as production does.
    static void Store(int id, int stars) {
        auto record = (*DataManager::BaseData().ConstructableObjects.Find(id))->Clone();
        for (auto& part : record->Parts) part->Size = SizeFor(stars);
        record->SaveModelToCollection();
    }
    static void Arrive(int id, int stars) {
        Store(id, stars);
        GEMP::Emit(Events::AddNewObjectToCollection,
                   std::make_shared<AddNewObjectToCollection_Message>(id));
    }
    void OpenCollection() {
        Ui->I_ShowCollection();
        Frames(2);
    }
    CollectionElementView& Cell(int i) const {
        return *View->CraftedModelsInUI().at(static_cast<size_t>(i));
    }
    // The cells as the grid shows them: page by page, in each page's order.
    std::vector<CollectionElementView*> CellsOnPages() const {
        std::vector<CollectionElementView*> cells;
        for (const GridLayoutGroup* page : View->CraftedModelsParent->Pages()) {
            for (const Transform* child : page->transform().Children()) {
                if (child->gameObject().IsDestroyed()) continue;
                cells.push_back(child->gameObject().GetComponent<CollectionElementView>());
            }
        }
        return cells;
    }
    int ShownPreview() const {
        int shown = -1;
        for (size_t i = 0; i < View->CraftedModels().size(); ++i) {
            if (View->CraftedModels()[i]->ActiveSelf()) {
                EXPECT_EQ(shown, -1) << "two previews shown";
                shown = static_cast<int>(i);
            }
        }
        return shown;
    }
    int SelectedCell() const {
        int selected = -1;
        for (size_t i = 0; i < View->CraftedModelsInUI().size(); ++i) {
            if (View->CraftedModelsInUI()[i]->IsSelected()) selected = static_cast<int>(i);
        }
        return selected;
    }
    bool RemakeShown() const { return View->RemakeButton->gameObject().ActiveInHierarchy(); }

    CollectionView* View = nullptr;
    NextModelLog* Started = nullptr;
};

TEST_F(CollectionViewTest, ShowsACellAndAPreviewPerSavedObjectAndSelectsTheFirst) {
    OpenCollection();
    ASSERT_EQ(View->CraftedModelsInUI().size(), 2u);
    ASSERT_EQ(View->CraftedModels().size(), 2u);
    EXPECT_EQ(CellsOnPages(), View->CraftedModelsInUI());
    EXPECT_EQ(Cell(0).StarCount(), 3);
    EXPECT_EQ(Cell(1).StarCount(), 1);
    EXPECT_EQ(SelectedCell(), 0);
    EXPECT_EQ(ShownPreview(), 0);
    EXPECT_TRUE(View->GlowBackground->ActiveInHierarchy());
    EXPECT_EQ(View->CurrentCollectionModelId(), Model(0));

    Tap(*Cell(1).Button);
    EXPECT_EQ(SelectedCell(), 1);
    EXPECT_EQ(ShownPreview(), 1);
    EXPECT_EQ(View->CurrentCollectionModelId(), Model(1));

    Tap(*View->HomeButton);
    EXPECT_EQ(Ui->CurrentInterface(), UserInterface::Interfaces::START);
}

TEST_F(CollectionViewTest,
       ANewObjectIsAddedAtTheEndOnANewPageWhenTheLastIsFullAndTheFirstIsSelected) {
    OpenCollection();
    Tap(*Cell(1).Button);
    const int perPage = CollectionContent::CellsPerPage;
    for (int i = 2; i < perPage + 1; ++i) Arrive(Model(i), 2);
    ASSERT_EQ(View->CraftedModelsInUI().size(), static_cast<size_t>(perPage + 1));
    EXPECT_EQ(View->CraftedModelsParent->Pages().size(), 2u);
    EXPECT_EQ(View->CraftedModelsParent->Dots().size(), 2u);
    EXPECT_EQ(CellsOnPages(), View->CraftedModelsInUI());
    EXPECT_EQ(Cell(perPage).transform().Parent(),
              &View->CraftedModelsParent->Pages()[1]->transform());
    EXPECT_EQ(Cell(perPage).StarCount(), 2);
    EXPECT_EQ(SelectedCell(), 0);
    EXPECT_EQ(ShownPreview(), 0);
}

// Objects finished while the screen is hidden are built one a frame, in the collection's
// order, and showing the screen builds the rest at once: it never shows a missing cell.
TEST_F(CollectionViewTest, WhileHiddenObjectsAreBuiltOneAFrameAndShowingBuildsTheRest) {
    Frames(2);  // the wiring's two entries are built by now
    ASSERT_EQ(View->CraftedModelsInUI().size(), 2u);
    for (int i = 2; i < 6; ++i) Arrive(Model(i), 2);
    EXPECT_EQ(View->CraftedModelsInUI().size(), 2u) << "nothing built in the arrival's frame";
    Frames(1);
    EXPECT_EQ(View->CraftedModelsInUI().size(), 3u);
    Frames(1);
    EXPECT_EQ(View->CraftedModelsInUI().size(), 4u);

    Ui->I_ShowCollection();
    ASSERT_EQ(View->CraftedModelsInUI().size(), 6u);
    ASSERT_EQ(View->CraftedModels().size(), 6u);
    EXPECT_EQ(CellsOnPages(), View->CraftedModelsInUI());
    EXPECT_EQ(SelectedCell(), 0);
    EXPECT_EQ(ShownPreview(), 0);
    for (int i = 2; i < 6; ++i) EXPECT_EQ(Cell(i).StarCount(), 2);
    Tap(*Cell(5).Button);
    EXPECT_EQ(ShownPreview(), 5);
    EXPECT_EQ(View->CurrentCollectionModelId(), Model(5));
    Frames(2);
    EXPECT_EQ(View->CraftedModelsInUI().size(), 6u) << "nothing built twice";
}

TEST_F(CollectionViewTest, ARemakeReplacesItsCellAndPreviewInPlaceWithTheNewStars) {
    Arrive(Model(2), 2);
    OpenCollection();
    Tap(*Cell(1).Button);
    CollectionElementView* before = &Cell(1);
    GameObject* previewBefore = View->CraftedModels()[1];

    Arrive(Model(1), 3);  // the remade object: one star before, three now
    Frames(1);
    ASSERT_EQ(View->CraftedModelsInUI().size(), 3u);
    EXPECT_NE(&Cell(1), before);
    EXPECT_NE(View->CraftedModels()[1], previewBefore);
    EXPECT_EQ(Cell(1).StarCount(), 3);
    EXPECT_EQ(CellsOnPages(), View->CraftedModelsInUI());  // same page, same place
    EXPECT_EQ(View->CraftedModelsParent->Pages().size(), 1u);
    EXPECT_EQ(SelectedCell(), 0);
    EXPECT_EQ(ShownPreview(), 0);
    EXPECT_EQ(DataManager::PlayerData().CollectionList.at(1)->Id, Model(1));
}

TEST_F(CollectionViewTest,
       TheRemakeStartsProductionOfTheSelectedModelOnceTheAdvertisementIsWatched) {
    AdService& ads = GetWorld().CreateGameObject("Ads").AddComponent<AdService>();
    Sdk.RewardedLoaded = true;
    OpenCollection();
    Tap(*Cell(1).Button);
    ASSERT_TRUE(RemakeShown());
    EXPECT_FALSE(View->AllModelsText->ActiveInHierarchy());

    Tap(*View->RemakeButton);
    EXPECT_EQ(ads.RewardedRequests, 1);
    EXPECT_FALSE(RemakeShown());
    Frames(2);
    EXPECT_EQ(Started->Ids, (std::vector<int>{Model(1)}));
}

TEST_F(CollectionViewTest, AFailedAdvertisementGivesTheRemakeBackAndStartsNothing) {
    // The game's own advertising controller; the SDK says a video is loaded but never shows it.
    GetWorld().CreateGameObject("ADManager").AddComponent<ADManager>();
    Sdk.RewardedLoaded = true;
    OpenCollection();
    ASSERT_TRUE(RemakeShown());
    Tap(*View->RemakeButton);
    EXPECT_FALSE(RemakeShown());
    Seconds(ADManager::ShowTimeoutSeconds + 0.5f);
    EXPECT_TRUE(RemakeShown());
    EXPECT_TRUE(Started->Ids.empty());
}

TEST_F(CollectionViewTest, TheRemakeIsOfferedOnlyWithTheSwitchOnAndAnAdvertisementLoaded) {
    struct Case {
        bool Switch;
        bool Loaded;
    };
    for (const Case c : {Case{true, true}, Case{true, false}, Case{false, true}}) {
        ASSERT_TRUE(DataManager::NetworkData().ParseUpdate(
            std::string(R"({"NP": [{"P": 8, "V": )") + (c.Switch ? "1" : "0") + "}]}"));
        Sdk.RewardedLoaded = c.Loaded;
        GEMP::Emit(Events::ADRewardedAvailabilityEvent);
        OpenCollection();
        const bool offered = c.Switch && c.Loaded;
        EXPECT_EQ(RemakeShown(), offered) << c.Switch << c.Loaded;
        EXPECT_EQ(View->AllModelsText->ActiveInHierarchy(), !offered) << c.Switch << c.Loaded;
        Ui->I_ShowStartScreen({});
    }
}

class EmptyCollectionTest : public CollectionViewTest {
protected:
    std::vector<std::pair<int, int>> StartingCollection() const override { return {}; }
};

TEST_F(EmptyCollectionTest, ShowsNothingSelectedAndOffersNoRemakeUntilAnObjectArrives) {
    Sdk.RewardedLoaded = true;
    OpenCollection();
    EXPECT_TRUE(View->CraftedModelsInUI().empty());
    EXPECT_FALSE(View->GlowBackground->ActiveInHierarchy());
    EXPECT_EQ(View->CurrentCollectionModelId(), -1);
    EXPECT_FALSE(RemakeShown());
    EXPECT_TRUE(View->AllModelsText->ActiveInHierarchy());
    // A remake paid for nothing starts nothing.
    GEMP::Emit(Events::RemakeModel);
    EXPECT_TRUE(Started->Ids.empty());

    Arrive(Model(0), 2);
    ASSERT_EQ(View->CraftedModelsInUI().size(), 1u);
    EXPECT_EQ(SelectedCell(), 0);
    EXPECT_EQ(ShownPreview(), 0);
    EXPECT_TRUE(View->GlowBackground->ActiveInHierarchy());
    EXPECT_TRUE(RemakeShown());
}

}  // namespace
