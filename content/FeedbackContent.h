// The feedback a player gets while making glass and earning money, laid out over the screens:
// the blow rating over the glass, the furnace's heat gauge, the rolling ring, and the coins
// that fly to the money counter as it counts up.
#pragma once

class GameObject;
class ParticleSystem;
class Transform;

namespace FeedbackContent {

// The rating, the gauge and the ring, under the heads-up display `hud`.
void BuildHud(Transform& hud);

// The counter's count-up and its flying coins: `counter` is the money counter (its label
// "Coins" and icon "CoinIcon"), `layer` the full-screen object the coins fly over.
// `burst` is the money effect the collect buttons play where they were tapped.
void BuildMoneyFlight(GameObject& counter, Transform& layer, ParticleSystem* burst);

}  // namespace FeedbackContent
