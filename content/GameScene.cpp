// The game's scene and its manager templates.
#include "content/GameScene.h"

#include "content/AdvertisingContent.h"
#include "content/CollectionContent.h"
#include "content/CompleteScreenContent.h"
#include "content/CustomerFigures.h"
#include "content/GlassModels.h"
#include "content/InGameListsContent.h"
#include "content/MainMenuPanelContent.h"
#include "content/NotificationsContent.h"
#include "content/OfflineIncomeContent.h"
#include "content/PatternTextures.h"
#include "content/ScreensContent.h"
#include "content/ShelvesContent.h"
#include "content/ShopContent.h"
#include "content/SynthesizedSounds.h"
#include "content/WorkshopScene.h"

#include "core/FabricManger.h"
#include "core/GameManager.h"
#include "core/TimerManager.h"
#include "data/DataManager.h"
#include "data/UpgradeManager.h"
#include "meta/FreeAuctionManager.h"
#include "meta/TutorialManager.h"
#include "platform/AnalyticsDelivery.h"
#include "platform/Audio.h"
#include "platform/CrashReporter.h"
#include "platform/GameObject.h"
#include "platform/Templates.h"
#include "platform/World.h"
#include "services/AnalyticsManager.h"
#include "services/GameBoot.h"
#include "ui/CompleteView.h"

namespace GameScene {

namespace {

// Registers the game's resources and templates by name, then assembles the scene's objects in one
// pass. Build runs RegisterTemplates, which runs RegisterResources first, so the names are known
// before the scene asks for them. It then creates the platform services, the manager factory, the
// game manager, the workshop, the screens and the music under one root, and returns that root.
// RegisterManager turns a component type into a template that adds that component to its root.
template <class T>
void RegisterManager(const char* name) {
    Templates::Register(name, [](GameObject& root) { root.AddComponent<T>(); });
}

}  // namespace

void RegisterResources() {
    static bool registered = false;
    if (registered) return;
    // Set before the work, so a nested call would return at once. The flag belongs to the process,
    // not to a world, so building a second scene doesn't repeat the registration.
    registered = true;
    PatternTextures::RegisterAll();
    SynthesizedSounds::RegisterAll();
    AudioMixers::Register(AudioMixer::CreateStandard("AudioMixer"));
}

void RegisterTemplates() {
    RegisterResources();
    GlassModels::RegisterAll();
    InGameListsContent::RegisterTemplates();
    AdvertisingContent::RegisterTemplates();
    CustomerFigures::RegisterTemplates();
    WorkshopScene::RegisterTemplates();
    ScreensContent::RegisterTemplates();
    CollectionContent::RegisterTemplates();
    ShopContent::RegisterTemplates();
    ShelvesContent::RegisterTemplates();
    RegisterManager<TimerManager>("TimerManager");
    RegisterManager<UpgradeManager>("UpgradeManager");
    RegisterManager<TutorialManager>(TutorialManager::TemplateName);
    RegisterManager<AnalyticsManager>("AnalyticsManager");
}

GameObject& Build(World& world) {
    RegisterTemplates();
    // Objects and components are added between this call and EndConstruction, and many of their
    // fields are filled in after AddComponent returns. Keep new scene objects inside the pair.
    world.BeginConstruction();
    GameObject& root = world.CreateGameObject("Scene");

    // The platform's services come first: the analytics manager finds its services running,
    // and a crash from here on leaves a report.
    world.CreateGameObject("AnalyticsServices", &root.transform())
        .AddComponent<AnalyticsServices>();
    world.CreateGameObject("CrashReporter", &root.transform()).AddComponent<CrashReporter>();

    GameObject& fabric = world.CreateGameObject("FabricManger", &root.transform());
    GameObject& managers = world.CreateGameObject("Managers", &fabric.transform());
    // The container is a child of the factory's own object, so the two stay together in the
    // hierarchy.
    fabric.AddComponent<FabricManger>().Managers = &managers.transform();

    world.CreateGameObject("GameManager", &root.transform())
        .AddComponent<GameManager>()
        .SetHooks(std::make_unique<GameBoot>());
    AdvertisingContent::Build(world, &root.transform());
    NotificationsContent::Build(world, &root.transform());

    // The workshop with its camera rig, and the screens over it.
    WorkshopScene::Build(world, &root.transform());
    UserInterface& ui = ScreensContent::BuildScreens(&root.transform());
    MainMenuPanelContent::Build(ui);
    // The builder's result may be null; the two auction hooks are then not wired.
    if (CompleteView* complete = CompleteScreenContent::Build(ui)) {
        // Both hooks ask the manager on each call instead of storing an answer, so the view sees
        // the auction's present state.
        complete->IsAuctionModelNow = [] { return FreeAuctionManager::IsAuctionModelNow(); };
        complete->CurrentAuctionSaleTime = [] {
            const std::shared_ptr<AuctionTierType> tier = FreeAuctionManager::CurrentAuctionTier();
            // With no current tier the sale time reads 0; otherwise the local shared pointer keeps
            // the tier alive while it is read.
            return tier ? tier->SaleTime : 0;
        };
    }
    OfflineIncomeContent::Build(ui);
    CollectionContent::Build(ui);
    ShopContent::Build(ui);
    ShelvesContent::BuildFreeAuctionView(ui);

    // The music: one looping source on the mixer's music group.
    AudioSource& music =
        world.CreateGameObject("Music", &root.transform()).AddComponent<AudioSource>();
    music.Clip = AudioClips::Load("workshop_music");
    music.Loop = true;
    music.Volume = 0.6f;
    // Without a mixer the source keeps its default output, and the rest of the music's setup still
    // runs.
    if (auto mixer = AudioMixers::Load("AudioMixer"))
        music.SetOutputAudioMixerGroup(mixer->FindGroup("Music"));
    music.PlayOnAwake = true;
    world.EndConstruction();
    return root;
}

}  // namespace GameScene
