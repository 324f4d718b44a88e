// The tutorial overlay as content: one hint per TutorialModalType key, each a short sentence
// and a pointing hand drawn in code that shows the gesture on the button or prop to touch.
//
// Object names: Tutorial / TutorialHint_<key> / HintBubble (HintText), HintHand, HintRing.
#pragma once

#include <string_view>

class Transform;
class UserInterface;

namespace TutorialHintsContent {

inline constexpr const char* HandUpSprite = "UI/Tutorial/HandUp";
inline constexpr const char* HandDownSprite = "UI/Tutorial/HandDown";
inline constexpr const char* RingSprite = "UI/Tutorial/Ring";

// The sentence of hint `key` (a TutorialModalType value); empty for a key without a hint.
std::string_view HintText(int key);

// Draws the hand and ring sprites (once).
void RegisterSprites();

// Builds the overlay under `root` (the screen controller's object) and sets the controller's
// Tutorial and TutorialHints.
void Build(UserInterface& ui, Transform& root);

}  // namespace TutorialHintsContent
