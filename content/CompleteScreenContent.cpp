// The order-complete screen's layout and its animations.
#include "content/CompleteScreenContent.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "content/InterfaceArt.h"
#include "content/UIBuild.h"
#include "platform/Animator.h"
#include "platform/GameObject.h"
#include "platform/Mesh.h"
#include "platform/ParticleSystem.h"
#include "platform/Renderer.h"
#include "platform/UI.h"
#include "platform/World.h"
#include "production/AnimationEvent.h"
#include "ui/CompleteView.h"
#include "ui/UserInterface.h"

namespace CompleteScreenContent {

using namespace UIBuild;

namespace {

// [Layout] ----------------------------------------------------------------------------------
// Canvas units from the screen's centre. The banner is off on this screen, so the bottom
// strip is free for the buttons.

constexpr float TitleY = 700.f;
// The rating stars, the confetti and the start points of the flying stars all use this height, so
// moving it moves the three together.
constexpr float StarsY = 430.f;
// The rating stars: left, centre (higher and larger), right.
constexpr Vector2 StarOffsets[3] = {{-240.f, -25.f}, {0.f, 25.f}, {240.f, -25.f}};
// Used as the side of a star's square in canvas units, not as a text size. BuildStars adds 70 for
// the halo behind, giving 270, 330 and 270.
constexpr int StarFontSizes[3] = {200, 260, 200};
constexpr float ModelY = 60.f;
constexpr float NextShapeY = -330.f;
// Centre of the progress bar inside the NextShape panel. The heading and the flying stars' target
// use it too, so they stay lined up with the bar.
constexpr float SliderX = 70.f;
constexpr float RewardY = -470.f;
// Shared by the Collect, Collect x5 and auction buttons, which stack on one spot. At 170 high they
// reach down to -705, exactly where the 90 high decline button at -750 begins.
constexpr float ButtonY = -620.f;
// Above the band the advertisement banner keeps at the bottom of the canvas.
constexpr float DeclineY = -750.f;

const Color Gold{1.f, 0.80f, 0.18f, 1.f};
const Color StarSlot{1.f, 1.f, 1.f, 0.22f};
const Color Ink{0.18f, 0.16f, 0.22f, 1.f};
const Color Card{1.f, 0.98f, 0.94f, 1.f};

// These names are both the objects' names and the track paths in the clips. A name changed in one
// use but not the other leaves its track without a target.
const char* const StarNames[3] = {"CompleteLeftStar", "CompleteStar", "CompleteRightStar"};
const char* const GlowNames[3] = {"GlowLeft", "GlowCentre", "GlowRight"};

// A gold coin and an amount beside it.
Text& Amount(GameObject& row, const std::string& name) {
    GameObject& coin = Element("Coin", row.transform(), Centre, {-150.f, 0.f}, {110.f, 110.f});
    InterfaceArt::Icon(coin.AddComponent<Image>(), InterfaceArt::CoinSprite);
    GameObject& amount = Element(name, row.transform(), Centre, {60.f, 0.f}, {320.f, 120.f});
    return Label(amount, "+0", 96, Colors::White, TextFit::OverflowAll);
}

// A star picture of `color` filling `object`.
void Star(GameObject& object, Color color) {
    Image& image = object.AddComponent<Image>();
    InterfaceArt::Icon(image, InterfaceArt::StarSprite);
    image.SetColor(color);
    // The stars are pictures only, so they must not catch touches meant for something beneath
    // them.
    image.RaycastTarget = false;
}

// [Shape previews] --------------------------------------------------------------------------

// Sizes each model put under its anchor (the shape templates differ in size and origin) so
// that it fills the anchor's box, centred, in front of the interface.
class ShapePreviewFit : public Component {
public:
    // The fitted model's larger side comes out at this length, whatever size the template has.
    float Box = 120.f;  // canvas units of the model's larger side
    // Towards the interface camera (negative) from the anchor. A window over the screen puts
    // its model in front of the screen's own model, whose depth would otherwise cut into it.
    float Depth = -100.f;

protected:
    // Checks the anchor's direct children each frame, so a model put there at any time is fitted
    // without a call from the view. One id is remembered, so the anchor is meant to hold one live
    // model; two would be fitted again every frame.
    void LateUpdate() override {
        for (Transform* child : transform().Children()) {
            // A replaced model can still be listed while it is being destroyed. Skipping it keeps
            // it from taking the remembered id away from its successor.
            if (child->gameObject().IsDestroyed() || child->gameObject().InstanceId() == _fitted)
                continue;
            const MeshRenderer* renderer =
                child->gameObject().GetComponentInChildren<MeshRenderer>(true);
            // Leaving without recording the id means a model whose mesh is not there yet is tried
            // again next frame.
            if (!renderer || !renderer->GetMesh()) continue;
            const Bounds& bounds = renderer->GetMesh()->GetBounds();
            // Depth is left out, because the preview is seen from the front. Extents are half
            // sizes: 0.5 by 0.25 gives a side of 1, and a Box of 130 then gives a scale of 130.
            const float side = 2.f * std::max(bounds.Extents.x, bounds.Extents.y);
            // A mesh with no width and height would divide by zero below.
            if (side <= 0.f) continue;
            const float scale = Box / side;
            child->SetLocalScale(Vector3(scale));
            // The mesh centre may lie away from its origin, so it is moved back by the scaled
            // offset. A centre at y 0.5 with scale 130 puts the child at y -65, and the middle
            // lands on the anchor.
            child->SetLocalPosition(
                Vector3(-bounds.Center.x * scale, -bounds.Center.y * scale, Depth));
            _fitted = child->gameObject().InstanceId();
        }
    }

private:
    // Zero stands for nothing fitted yet.
    int _fitted = 0;
};

// [Animations] ------------------------------------------------------------------------------

std::shared_ptr<AnimatorController> StarRatingController() {
    // Builds one clip per rating, chosen by "Stars". For three stars they appear at 0.2, 0.6 and
    // 1.0 s, the glow is reported at 1.35 s and the end at 1.8 s. For one star the glow comes at
    // 0.55 s and the end at 1.0 s.
    auto controller = std::make_shared<AnimatorController>("CompleteStars");
    controller->AddInt("Stars", 0);
    // The first state is the default. It has no clip, so the stars stay off, as BuildStars leaves
    // them, until a rating is set.
    controller->AddState("Idle", nullptr);
    controller->AddAnyStateTransition("Idle").WhenEquals("Stars", 0);
    for (int stars = 1; stars <= 3; ++stars) {
        constexpr float Lead = 0.2f, Step = 0.4f;
        const float last = Lead + Step * static_cast<float>(stars - 1);
        auto clip = AnimationClip::Create("Stars" + std::to_string(stars), last + 0.8f);
        for (int k = 0; k < 3; ++k) {
            const float at = Lead + Step * static_cast<float>(k);
            const bool earned = k < stars;
            // Unearned stars get this track as well, so a lower rating after a higher one switches
            // the extra stars off.
            AnimationTrack& active = clip->AddTrack(StarNames[k], AnimationTrack::Property::Active);
            active.AddKey(0.f, Vector4(0.f));
            // This key has to be added before the scale track is made: a track's reference lasts
            // only until the next AddTrack.
            if (earned) active.AddKey(at, Vector4(1.f));
            if (!earned) continue;
            AnimationTrack& scale =
                clip->AddTrack(StarNames[k], AnimationTrack::Property::LocalScale);
            // The star swells past its size and settles 0.3 s after it appears. The growth from
            // zero before `at` is not seen, because the star is still off.
            scale.AddKey(0.f, Vector4(0.f));
            scale.AddKey(at, Vector4(0.2f));
            scale.AddKey(at + 0.15f, Vector4(1.35f));
            scale.AddKey(at + 0.3f, Vector4(1.f));
            clip->AddEvent(at, k + 1);  // the star's sound
        }
        // Comes 0.05 s after the last star has settled. Adding 3 keeps the glow's values at 4 to
        // 6, apart from the star sounds' 1 to 3; a rating of 2 reports 1, 2, 5, -1.
        clip->AddEvent(last + 0.35f, stars + 3);  // the glow
        clip->AddEvent(last + 0.8f, -1);          // the rating is done
        controller->AddState("Stars" + std::to_string(stars), clip);
        // The condition stays true while "Stars" keeps its value, and the transition does not
        // allow itself again, so the clip plays once. To play the same rating again, "Stars" has
        // to go through 0 first.
        controller->AddAnyStateTransition("Stars" + std::to_string(stars))
            .WhenEquals("Stars", stars);
    }
    return controller;
}

// Runs apart from the rating clips and writes to the halos alone, so the two animators never work
// on the same object. The lit clips loop; the one for zero need not, since it just switches the
// halos off.
std::shared_ptr<AnimatorController> GlowController() {
    auto controller = std::make_shared<AnimatorController>("CompleteStarsGlow");
    controller->AddInt("GlowStars", 0);
    for (int glow = 0; glow <= 3; ++glow) {
        auto clip = AnimationClip::Create("Glow" + std::to_string(glow), 1.2f, glow > 0);
        for (int k = 0; k < 3; ++k) {
            const bool lit = k < glow;
            // All three halos are keyed in each clip, including the unlit ones, so going from 3 to
            // 1 turns two of them off. With a value of 2 the left and centre halos are lit.
            clip->AddTrack(GlowNames[k], AnimationTrack::Property::Active)
                .AddKey(0.f, Vector4(lit ? 1.f : 0.f));
            if (!lit) continue;
            AnimationTrack& pulse =
                clip->AddTrack(GlowNames[k], AnimationTrack::Property::LocalScale);
            // The pulse starts and ends at the same scale, so the loop has no visible jump.
            pulse.AddKey(0.f, Vector4(1.f));
            pulse.AddKey(0.6f, Vector4(1.15f));
            pulse.AddKey(1.2f, Vector4(1.f));
        }
        const std::string state = glow == 0 ? "Off" : "Glow" + std::to_string(glow);
        controller->AddState(state, clip);
        controller->AddAnyStateTransition(state).WhenEquals("GlowStars", glow);
    }
    return controller;
}

// A star from rating star `index` to the bar, reporting its index on arrival.
std::shared_ptr<AnimatorController> FlyingStarController(int index, Vector2 from, Vector2 to) {
    auto controller = std::make_shared<AnimatorController>("StarParticle" + std::to_string(index));
    auto clip = AnimationClip::Create("Fly" + std::to_string(index), StarFlightSeconds);
    // Bends the path outwards and up. The left star flies from (-240, 405) to (70, -340); the
    // midpoint (-85, 32.5) is moved to (-205, 112.5). The right star bends the other way, to (275,
    // 112.5), and the centre star is just lifted.
    const Vector2 middle =
        (from + to) * 0.5f + Vector2(index == 1 ? 0.f : (from.x < to.x ? -120.f : 120.f), 80.f);
    AnimationTrack& path = clip->AddTrack("", AnimationTrack::Property::LocalPosition);
    // The same point BuildFlyingStars places the star at, so it does not jump when the flight
    // begins.
    path.AddKey(0.f, Vector4(from.x, from.y, 0.f, 0.f));
    path.AddKey(StarFlightSeconds * 0.45f, Vector4(middle.x, middle.y, 0.f, 0.f));
    path.AddKey(StarFlightSeconds, Vector4(to.x, to.y, 0.f, 0.f));
    AnimationTrack& size = clip->AddTrack("", AnimationTrack::Property::LocalScale);
    size.AddKey(0.f, Vector4(1.f));
    // Shrinks the 150 unit star to 67.5 by the time it meets the 46 unit high bar.
    size.AddKey(StarFlightSeconds, Vector4(0.45f));
    clip->AddEvent(StarFlightSeconds, index);
    // The single state is also the default, so no parameter starts the flight. The star is built
    // switched off and has to be switched on to fly.
    controller->AddState("Fly", clip);
    return controller;
}

// The bar grows more in height than in width, 1.25 against 1.1, then returns to its own size
// within a quarter of a second.
std::shared_ptr<AnimatorController> SliderBumpController() {
    auto controller = std::make_shared<AnimatorController>("NextShapeSlider");
    controller->AddTrigger("Bump");
    controller->AddState("Idle", nullptr);
    auto clip = AnimationClip::Create("Bump", 0.25f);
    AnimationTrack& scale = clip->AddTrack("", AnimationTrack::Property::LocalScale);
    scale.AddKey(0.f, Vector4(1.f));
    scale.AddKey(0.1f, Vector4(1.1f, 1.25f, 1.f, 0.f));
    scale.AddKey(0.25f, Vector4(1.f));
    controller->AddState("Bump", clip);
    // Holds its last frame (the slider's own size) until the next bump restarts it.
    controller->AddAnyStateTransition("Bump").WhenTriggered("Bump").AllowTransitionToSelf();
    return controller;
}

// One integer picks what is shown. Each clip keys the active state of both the panel and the
// window, so whichever state comes next, the other one is switched off.
std::shared_ptr<AnimatorController> RewardCountController() {
    auto controller = std::make_shared<AnimatorController>("NextShapeRewardCount");
    controller->AddInt("State", 0);
    const char* names[3] = {"Hidden", "Reward", "Unlocked"};
    for (int state = 0; state < 3; ++state) {
        // The hidden state has nothing to animate and merely writes the two switches, so its clip
        // is as good as instant.
        auto clip = AnimationClip::Create(names[state], state == 0 ? 0.01f : 0.35f);
        clip->AddTrack("RewardPanel", AnimationTrack::Property::Active)
            .AddKey(0.f, Vector4(state == 1 ? 1.f : 0.f));
        clip->AddTrack("ShapeUnlockedWindow", AnimationTrack::Property::Active)
            .AddKey(0.f, Vector4(state == 2 ? 1.f : 0.f));
        if (state > 0) {
            // For the unlocked state the inner Window pops and not its parent, so the dark backing
            // covers the whole screen from the first frame.
            AnimationTrack& pop =
                clip->AddTrack(state == 1 ? "RewardPanel" : "ShapeUnlockedWindow/Window",
                               AnimationTrack::Property::LocalScale);
            pop.AddKey(0.f, Vector4(0.6f));
            pop.AddKey(0.2f, Vector4(1.08f));
            pop.AddKey(0.35f, Vector4(1.f));
        }
        controller->AddState(names[state], clip);
        controller->AddAnyStateTransition(names[state]).WhenEquals("State", state);
    }
    return controller;
}

// Track paths are resolved from `object`, so the children a controller's clips name must sit under
// it with exactly those names.
Animator& Animate(GameObject& object, std::shared_ptr<AnimatorController> controller) {
    Animator& animator = object.AddComponent<Animator>();
    animator.SetController(std::move(controller));
    return animator;
}

// [Effects] ---------------------------------------------------------------------------------

void Confetti(GameObject& object, Color color, uint32_t seed) {
    // Speeds, sizes and gravity are in canvas units, hence the large numbers.
    ParticleSystem& confetti = object.AddComponent<ParticleSystem>();
    confetti.Main.Duration = 1.5f;
    confetti.Main.Looping = false;
    confetti.Main.StartLifetime = {1.4f, 2.2f};
    confetti.Main.StartSpeed = {520.f, 900.f};
    confetti.Main.StartSize = {14.f, 26.f};
    confetti.Main.StartColor = color;
    confetti.Main.GravityModifier = 60.f;
    // Nothing is emitted over time; the 40 pieces all come from the single burst at the start.
    // With three colours that makes 120 pieces.
    confetti.Emission.RateOverTime = 0.f;
    confetti.Emission.Bursts = {ParticleSystem::Burst{0.f, 40, 1, 0.01f}};
    confetti.Shape.Shape = ParticleSystem::ShapeModule::Type::Cone;
    confetti.Shape.Angle = 40.f;
    confetti.Shape.Radius = 60.f;
    // Each colour is given its own seed, so the three bursts do not fly along the same paths.
    confetti.RandomSeed = seed;
}

// [The screen] ------------------------------------------------------------------------------

void BuildStars(Transform& screen, CompleteView& view) {
    // Built from back to front: halos, faint slots, then the gold stars. The slots stay visible,
    // so an unearned star shows as an empty place.
    GameObject& stars = Element("Stars", screen, Centre, {0.f, StarsY}, {760.f, 320.f});
    GameObject& glow = StretchedElement("Glow", stars.transform());
    for (int k = 0; k < 3; ++k) {
        const float side = static_cast<float>(StarFontSizes[k] + 70);
        GameObject& halo =
            Element(GlowNames[k], glow.transform(), Centre, StarOffsets[k], {side, side});
        Star(halo, Color(1.f, 0.93f, 0.55f, 0.45f));
        halo.SetActive(false);
    }
    for (int k = 0; k < 3; ++k) {
        const Vector2 side(static_cast<float>(StarFontSizes[k]));
        GameObject& slot = Element(std::string("Slot") + std::to_string(k), stars.transform(),
                                   Centre, StarOffsets[k], side);
        Star(slot, StarSlot);
    }
    GameObject* rated[3] = {};
    for (int k = 0; k < 3; ++k) {
        GameObject& star = Element(StarNames[k], stars.transform(), Centre, StarOffsets[k],
                                   Vector2(static_cast<float>(StarFontSizes[k])));
        Star(star, Gold);
        // Starts off; the Active tracks of the rating clip switch it on when its turn comes.
        star.SetActive(false);
        rated[k] = &star;
    }
    // The clips award stars in index order, so a rating of 1 lights the left star, not the large
    // centre one.
    view.CompleteLeftStar = rated[0];
    view.CompleteStar = rated[1];
    view.CompleteRightStar = rated[2];
    view.StarAnimator = &Animate(stars, StarRatingController());
    // Sits on the same object as the rating animator, because it passes on the events of that
    // animator's clips. The glow clips have no events, so Glow gets no such component.
    stars.AddComponent<AnimationEvent>(AnimationEvents::CompleteViewStarAnmationSound);
    view.StarGlowAnimator = &Animate(glow, GlowController());
}

// Makes two alternatives in the same place, the progress panel and the message that every shape is
// open. Both start off, so the view decides which one appears.
void BuildNextShape(Transform& screen, CompleteView& view) {
    GameObject& bar = Element("NextShape", screen, Centre, {0.f, NextShapeY}, {900.f, 190.f});
    Panel(bar, Color(0.f, 0.f, 0.f, 0.28f), false);
    GameObject& heading =
        Element("Heading", bar.transform(), Centre, {SliderX, 52.f}, {560.f, 60.f});
    Label(heading, "Next shape", 40, Color(1.f, 1.f, 1.f, 0.85f), TextFit::OverflowAll,
          Text::FontStyle::Normal);

    GameObject& anchor =
        Element("NextShapeParent", bar.transform(), Centre, {-350.f, -10.f}, {150.f, 150.f});
    // Leaves a margin of 10 units on each side of the 150 unit anchor.
    anchor.AddComponent<ShapePreviewFit>().Box = 130.f;
    view.NextShapeParent = &anchor.transform();

    GameObject& sliderObject =
        Element("NextShapeSlider", bar.transform(), Centre, {SliderX, -10.f}, {560.f, 46.f});
    Panel(sliderObject, Color(0.f, 0.f, 0.f, 0.45f), false);
    GameObject& fill = StretchedElement("Fill", sliderObject.transform());
    Panel(fill, Gold, false);
    Slider& slider = sliderObject.AddComponent<Slider>();
    slider.FillRect = fill.GetComponent<RectTransform>();
    // Without this the bar would take on the look of a disabled control, since it is made
    // non-interactable below.
    slider.TransitionType = Selectable::Transition::None;
    slider.SetInteractable(false);  // a progress bar, not a control
    view.NextShapeSlider = &slider;
    // The animator is on the slider, so a bump scales the bar with its fill but not the heading or
    // the count, which are its siblings.
    view.NextShapeSliderAnimator = &Animate(sliderObject, SliderBumpController());

    GameObject& count =
        Element("NextShapeText", bar.transform(), Centre, {SliderX + 330.f, -10.f}, {160.f, 70.f});
    view.NextShapeText = &Label(count, "0/0", 48, Colors::White, TextFit::OverflowAll);
    bar.SetActive(false);
    view.NextShape = &bar;

    GameObject& done =
        Element("AllShapesOpened", screen, Centre, {0.f, NextShapeY}, {900.f, 150.f});
    Panel(done, Color(0.f, 0.f, 0.f, 0.28f), false);
    Caption(done.transform(), "Label", "Every shape is unlocked!", 52, Colors::White,
            TextFit::OverflowAll);
    done.SetActive(false);
    view.AllShapesOpened = &done;
}

void BuildFlyingStars(Transform& screen, CompleteView& view) {
    // The bar's centre in screen coordinates: the panel at (0, -330) plus the slider at (70, -10)
    // gives (70, -340). The -10 repeats the slider's own offset and must change with it.
    const Vector2 target{SliderX, NextShapeY - 10.f};
    // StarOffsets has three entries, so FlyingStars must not be raised above 3 without adding
    // more.
    for (int i = 0; i < FlyingStars; ++i) {
        // The flying stars hang under the screen, not under Stars, so the container's height is
        // added to the offset.
        const Vector2 from = Vector2(0.f, StarsY) + StarOffsets[i];
        GameObject& star =
            Element("StarParticle_" + std::to_string(i), screen, Centre, from, {150.f, 150.f});
        Star(star, Gold);
        Animate(star, FlyingStarController(i, from, target));
        star.AddComponent<AnimationEvent>(AnimationEvents::CompleteViewStarAnimation);
        star.SetActive(false);
        // The position in this list equals the index the star's clip reports on arrival, so the
        // order must be kept.
        view.StarParticle.push_back(&star);
    }
}

void BuildButtons(Transform& screen, CompleteView& view) {
    view.CompleteButton = &PushButton(
        Element(CompleteView::CompleteButtonName, screen, Centre, {0.f, ButtonY}, {620.f, 170.f}),
        Color(0.22f, 0.66f, 0.33f, 1.f), "Collect", 72, TextFit::OverflowAll);
    view.CompleteWithADButton = &PushButton(Element(CompleteView::CompleteWithADButtonName, screen,
                                                    Centre, {0.f, ButtonY}, {700.f, 170.f}),
                                            Color(0.96f, 0.55f, 0.12f, 1.f),
                                            "\u25B6  Collect \u00D75", 72, TextFit::OverflowAll);
    view.CompleteWithoutADButton =
        &PushButton(Element(CompleteView::CompleteWithoutADButtonName, screen, Centre,
                            {0.f, DeclineY}, {460.f, 90.f}),
                    Color(0.f, 0.f, 0.f, 0.30f), "No, thanks", 48, TextFit::OverflowAll);
    view.CompleteAuctionButton =
        &PushButton(Element(CompleteView::CompleteAuctionButtonName, screen, Centre, {0.f, ButtonY},
                            {700.f, 170.f}),
                    Color(0.52f, 0.33f, 0.78f, 1.f), "To the auction", 68, TextFit::OverflowAll);
    // The pass shows the buttons it offers.
    for (Button* button : {view.CompleteButton, view.CompleteWithADButton,
                           view.CompleteWithoutADButton, view.CompleteAuctionButton}) {
        // Not every button need carry this look, hence the test.
        if (auto* look = button->gameObject().GetComponent<InterfaceArt::LockedButtonLook>())
            look->ShowsLock = false;
        button->gameObject().SetActive(false);
    }
}

// Puts both reward amounts in one panel and the new-shape window beside it, all under a root whose
// animator picks what shows. The root itself stays active so the animator can run while its
// children are off.
void BuildRewardCount(Transform& screen, CompleteView& view) {
    GameObject& root = StretchedElement("NextShapeRewardCount", screen);

    GameObject& reward =
        Element("RewardPanel", root.transform(), Centre, {0.f, RewardY}, {760.f, 150.f});
    GameObject& standard = StretchedElement("RewardCount", reward.transform());
    view.CompleteRewardText = &Amount(standard, "CompleteRewardText");
    GameObject& auction = StretchedElement("AuctionRewardCount", reward.transform());
    view.CompleteAuctionRewardText = &Amount(auction, "CompleteAuctionRewardText");
    // The two amounts lie on top of each other, so just one may be on at a time; the ordinary
    // reward is the one left on.
    auction.SetActive(false);
    GameObject& timer =
        Element("CompleteAuctionTimer", reward.transform(), Centre, {0.f, -95.f}, {600.f, 60.f});
    GameObject& time = StretchedElement("CompleteAuctionTime", timer.transform());
    view.CompleteAuctionTime = &Label(time, "", 44, Color(1.f, 1.f, 1.f, 0.9f),
                                      TextFit::OverflowAll, Text::FontStyle::Normal);
    timer.SetActive(false);
    view.RewardCount = &standard;
    view.AuctionRewardCount = &auction;
    view.CompleteAuctionTimer = &timer;
    // Matches the controller's Hidden state, so nothing flashes up before the animator's first
    // step.
    reward.SetActive(false);

    GameObject& unlocked = StretchedElement("ShapeUnlockedWindow", root.transform());
    Panel(unlocked, Color(0.f, 0.f, 0.f, 0.62f), true);  // nothing behind takes a touch
    GameObject& window =
        Element("Window", unlocked.transform(), Centre, {0.f, -40.f}, {820.f, 900.f});
    InterfaceArt::Rounded(Panel(window, Card, true));
    GameObject& heading =
        Element("Heading", window.transform(), Centre, {0.f, 340.f}, {760.f, 120.f});
    Label(heading, "New shape!", 84, Ink, TextFit::OverflowAll);
    GameObject& anchor =
        Element("ShapeParent", window.transform(), Centre, {0.f, -10.f}, {300.f, 300.f});
    ShapePreviewFit& fit = anchor.AddComponent<ShapePreviewFit>();
    fit.Box = 300.f;
    fit.Depth = -800.f;
    view.ShapeParent = &anchor.transform();
    view.CloseNewShapeButton =
        &PushButton(Element(CompleteView::CloseNewShapeButtonName, window.transform(), Centre,
                            {0.f, -330.f}, {480.f, 150.f}),
                    Color(0.22f, 0.66f, 0.33f, 1.f), "Great!", 64, TextFit::OverflowAll);
    unlocked.SetActive(false);

    view.NextShapeRewardCountAnimator = &Animate(root, RewardCountController());
}

}  // namespace

// Meant to run once per controller: a second call would add another CompleteView and a second set
// of children to the same container.
CompleteView* Build(UserInterface& ui) {
    World& world = World::Current();
    world.BeginConstruction();
    GameObject* screen = ui.CompleteScreen;
    if (!screen) {
        // No container in the frame: the screen gets its own, under the controller.
        screen = &StretchedElement(CompleteScreenName, ui.transform());
        // Only a container made here is switched off; one supplied by the frame keeps the state it
        // came with.
        screen->SetActive(false);
        ui.CompleteScreen = screen;
    }
    // Added before the parts are built, because the builders below store their objects in it.
    CompleteView& view = screen->AddComponent<CompleteView>();
    view.CompleteScreen = screen;
    Transform& root = screen->transform();

    GameObject& title = Element("CompleteTitleText", root, Centre, {0.f, TitleY}, {1000.f, 260.f});
    view.CompleteTitleText =
        &Label(title, "Order\nComplete!", 112, Colors::White, TextFit::OverflowAll);
    view.CompleteTitleText->LineSpacing = 0.9f;

    BuildStars(root, view);

    // There is no ShapePreviewFit here, so the anchor gives the finished model a place but does
    // not size it.
    GameObject& model =
        Element("CompleteProductionObjectParent", root, Centre, {0.f, ModelY}, {500.f, 500.f});
    view.CompleteProductionObjectParent = &model.transform();

    GameObject& celebration =
        Element("CompleteParticles", root, Centre, {0.f, StarsY}, {10.f, 10.f});
    // The cone opens along +z; turned to open upwards.
    celebration.transform().SetLocalEulerAngles(Vector3(-90.f, 0.f, 0.f));
    Confetti(celebration, Gold, 11u);
    // A child of the gold burst, so it shares its upward turn and is switched on and off with it.
    // The same goes for the teal one; the view keeps a pointer to the gold system alone.
    GameObject& pink = CreateUIObject("Pink", &celebration.transform());
    Confetti(pink, Color(0.96f, 0.42f, 0.62f, 1.f), 23u);
    GameObject& teal = CreateUIObject("Teal", &celebration.transform());
    Confetti(teal, Color(0.25f, 0.78f, 0.80f, 1.f), 37u);
    celebration.SetActive(false);
    view.CompleteParticles = celebration.GetComponent<ParticleSystem>();

    BuildNextShape(root, view);
    BuildFlyingStars(root, view);
    BuildButtons(root, view);
    // Built last so that the new-shape window lies over the buttons and the flying stars.
    BuildRewardCount(root, view);

    ui.CompleteView = &view;
    // Copies the pointer BuildButtons stored, so it has to come after that call.
    ui.CompleteAuctionButton = view.CompleteAuctionButton;
    world.EndConstruction();
    return &view;
}

}  // namespace CompleteScreenContent
