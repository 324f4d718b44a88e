// The in-game pickers and the blow screen as the game's content: the cell templates of the
// colour, pattern and stand strips, the bottle and pattern-sphere models shown in them, the
// strips' layout with the drop area, the blow screen, and the "InputManager" template with
// its tuning. Layouts are in canvas units of the 1080 x 1920 portrait reference.
//
// Object names (the screen controller, the autoplay bot and tests find things by them):
//   PaintList / PatternList / StandList         the three strips (ContentListInGameView)
//     Strip/Viewport/Content                    the scrolling row of cells
//       ContentElement_Paint_<id> ...           one cell per element (see CellName)
//     PaintAcceptButton / PatternAcceptButton / StandAcceptButton
//     DropArea (under StandList)                where a dragged stand is dropped
//   BlowingView                                 the blow screen
//     BlowButton (OnHoldButton), OkButton
// Screen rectangles: RectTransform::ScreenRect() of an object, after Canvas::Rebuild();
// the drop window: OnDragDropUIAction::DropWindow(world).
#pragma once

#include "core/events/SharedTypes.h"

class BlowingView;
class ContentListInGameView;
class Transform;
class VibrationComponent;

namespace InGameListsContent {

inline constexpr const char* PaintListName = "PaintList";
inline constexpr const char* PatternListName = "PatternList";
inline constexpr const char* StandListName = "StandList";
inline constexpr const char* BlowingViewName = "BlowingView";
inline constexpr const char* ViewportName = "Viewport";

// Tuning of the gesture input on its template: a press becomes a drag after 12 screen pixels
// (finger jitter stays a tap) and a hold after 0.2 seconds.
inline constexpr float InputTreshold = 12.f;
inline constexpr float HoldTime = 0.2f;

// Registers the cell templates, "UI/Game/Bottle", "Patterns/PatternSphere" and
// "InputManager". Idempotent. Called by content/ at start-up, before the views are built.
void RegisterTemplates();

struct Views {
    ContentListInGameView* PaintList = nullptr;
    ContentListInGameView* PatternList = nullptr;
    ContentListInGameView* StandList = nullptr;
    BlowingView* Blowing = nullptr;
};

// Builds the three strips and the blow screen under `parent` (an element covering the whole
// canvas, e.g. the screen controller's object under the main canvas), all hidden. The strips
// are empty until the screen controller's InitColors / InitPatterns / InitStands.
// `vibration` is the blow button's rate-limited vibration (null: the blow screen gets its own).
Views BuildViews(Transform& parent, VibrationComponent* vibration = nullptr);

// One strip of `kind`'s cells (colours, stands or patterns), hidden; the stand strip carries
// the drop area.
ContentListInGameView& BuildList(Transform& parent, ElementType kind);
BlowingView& BuildBlowingView(Transform& parent, VibrationComponent* vibration = nullptr);

}  // namespace InGameListsContent
