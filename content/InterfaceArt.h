// The interface's pictures, drawn in code at start-up: a rounded, shaded button face and a
// rounded card (both nine-sliced, tinted by their image's colour), and coin, star, lock, tick
// and ring icons; and the look of a button that cannot be used now (dimmed, a lock on it, a
// refusal shake when tapped).
//
// Sections: [Sprites] · [Locked buttons]
#pragma once

#include "platform/Component.h"
#include "platform/UIPointerEventData.h"

class Button;
class GameObject;
class Image;

namespace InterfaceArt {

// [Sprites] ------------------------------------------------------------------------------------

// Sprite names (textures registered by RegisterAll).
inline constexpr const char* ButtonSprite = "UI/Art/Button";  // sliced; white, shaded, a lip
inline constexpr const char* CardSprite = "UI/Art/Card";      // sliced; white, flat
inline constexpr const char* CoinSprite = "UI/Art/Coin";      // gold, in its own colours
inline constexpr const char* StarSprite = "UI/Art/Star";      // white: tint it
inline constexpr const char* LockSprite = "UI/Art/Lock";      // in its own colours
inline constexpr const char* TickSprite = "UI/Art/Tick";      // white: tint it
inline constexpr const char* RingSprite = "UI/Art/Ring";      // white; for radial fills

// Draws and registers every sprite once (later calls do nothing). Called by the screens'
// builder before it lays anything out.
void RegisterAll();

// Gives `image` a sprite in its own colours (white tint), kept to its aspect.
void Icon(Image& image, const char* sprite);
// Makes `image` a nine-sliced rounded card or button face of its colour.
void Rounded(Image& image, const char* sprite = CardSprite);

// [Locked buttons] -----------------------------------------------------------------------------

// On a push button: while the button cannot be used, a lock sits on its corner and its face
// is dimmed (the button's own disabled tint); a tap then shakes it instead of doing nothing.
// A button that is only busy for a moment (a collect button after its tap) shows no lock
// until it has been unusable for a little while.
class LockedButtonLook : public Component, public IPointerClickHandler {
public:
    static constexpr const char* LockName = "Lock";
    static constexpr float LockDelay = 0.4f;     // seconds unusable before the lock shows
    static constexpr float ShakeSeconds = 0.4f;  // the refusal shake

    // False for buttons the game makes unusable only while it answers their own tap (the
    // blow button after its release, the collect buttons while the reward is paid).
    bool ShowsLock = true;

    bool Locked() const { return _locked; }
    bool Shaking() const { return _shake > 0.f; }

    void OnPointerClick(PointerEventData& eventData) override;

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    Button* _button = nullptr;
    GameObject* _lock = nullptr;
    float _unusable = 0.f;  // seconds the button has been unusable
    float _shake = 0.f;     // seconds of shake left
    bool _locked = false;
};

}  // namespace InterfaceArt
