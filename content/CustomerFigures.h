// The customers who bring orders to the counter: one template "Character/<PrefabName>" per
// customer of the content document, each a small low-poly person dressed for its trade, with
// the animator the order flow drives.
//
//   int "State"        0 walk in to the place and idle with a gentle bob; 1 lean over the
//                      counter to look at the auction offer; 2 turn and walk out. Leaving ends
//                      with a clip event that the AnimationEvent bridge reports as
//                      CharacterPivotAnimation, once per walk out. A 2 that comes while the
//                      figure is still walking in (or hopping) is taken as soon as it stands.
//   trigger "Reward"   a happy hop and wave, then back to what "State" asks for.
//
// The template's root stays where the order puts it (on a customers' place); the animator on
// the root moves the child "Body" and its joints. Figures face their local -z (the workshop
// camera looks along +z) and come in from local +x, where the workshop's door is.
//
// A customers' place may sit under a carrier: an ancestor with an Animator of its own with an
// int "State" (the workshop's customers' parent, which walks both places between the door and
// the counter). A figure under a carrier walks on the spot instead of crossing the room, follows
// every change of the carrier's "State", and leaves the CharacterPivotAnimation report to the
// carrier when the carrier reports it itself — so one leaving gives one report either way.
#pragma once

#include <climits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"

class Animator;
class AnimatorController;

namespace CustomerFigures {

inline constexpr std::string_view TemplatePrefix = "Character/";
inline constexpr std::string_view StateParameter = "State";
inline constexpr std::string_view RewardTrigger = "Reward";

// The controller's states.
namespace States {
inline constexpr std::string_view Arrive = "Arrive";
inline constexpr std::string_view Idle = "Idle";
inline constexpr std::string_view Look = "Look";
inline constexpr std::string_view Reward = "Reward";
inline constexpr std::string_view Leave = "Leave";
}  // namespace States

// Seconds of the one-shot clips (the leaving report comes at the end of Leave).
inline constexpr float ArriveSeconds = 2.2f;
inline constexpr float LeaveSeconds = 2.f;
inline constexpr float RewardSeconds = 1.4f;
// Where a figure that walks on its own comes in from and goes back to, in its place's space.
inline constexpr float DoorX = 1.3f;
inline constexpr float DoorZ = 0.5f;

// How a figure gets to its place: across the room by itself, or on the spot while a carrier
// moves its place.
enum class Walk { ToThePlace, OnTheSpot };

// The PrefabNames built here, in the content document's order.
std::vector<std::string> PrefabNames();

// Registers "Character/" + each of PrefabNames(). Idempotent. Called by the boot with the other
// content templates, before the first order is prepared; and by tests.
void RegisterTemplates();

// The controller the figures play (shared, built once per kind of walk).
std::shared_ptr<AnimatorController> Controller(Walk walk);

// The carrier above `object`'s parent (the nearest ancestor with an Animator that has an int
// "State"), or null.
Animator* FindCarrier(const GameObject& object);

// On figures under a carrier: passes each new "State" of the carrier on to the figure's own
// animator, so the figure walks, looks and leaves in step with its place even when only the
// carrier is told. A value set on the figure directly stands until the carrier changes.
class StateFollower : public Component {
protected:
    void Update() override;

private:
    int _carrierState = INT_MIN;  // none seen yet: the first frame copies the carrier's value
};

}  // namespace CustomerFigures
