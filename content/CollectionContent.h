// The collection screen as the game's content: the large glowing preview of the selected
// object, the remake button or the "all models" text, the paged grid of cells (six to a page,
// swiped sideways, one dot per page) and the way home, laid out in canvas units of the
// 1080 x 1920 portrait reference above the advertisement banner; and the templates of a cell,
// a grid page and a page dot.
//
// Object names (the autoplay bot and tests find things by them):
//   CollectionScreen                   the controller's container; carries the CollectionView
//     CollectionTitle, CollectionHomeButton
//     CollectionGlow, CollectionPreviewParent
//     CollectionRemakeButton, CollectionAllModelsText
//     CollectionGrid (the paged list) / CollectionGridContent / pages of cells
//     CollectionGridDots
//   a cell (UI/Collection/UIElementParent): CellStroke, ModelParent, Stars / Star_0 .. Star_2
#pragma once

class CollectionView;
class UserInterface;

namespace CollectionContent {

inline constexpr const char* PageTemplate = "UI/Collection/Page";
inline constexpr const char* DotTemplate = "UI/Collection/Dot";
inline constexpr int CellsPerPage = 6;

// Registers the cell, page and dot templates. Idempotent.
void RegisterTemplates();

// Builds the screen into the controller's CollectionScreen container (made, hidden, under the
// controller when the frame has none), puts the CollectionView on it and plugs it into the
// controller (ui.CollectionView). Called once by the game scene before the controller's first
// frame, which initialises the view.
CollectionView& Build(UserInterface& ui);

}  // namespace CollectionContent
