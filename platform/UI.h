// clang-format off
// The interface toolkit in one include. Where to look first:
//
//   [SECTION] Canvas and rects   UICanvas.h (canvas units, the per-frame pass, the draw list),
//                                UIRectTransform.h (anchors, pivots, rects in each space)
//   [SECTION] Graphics           UIGraphic.h, UIImage.h, UIText.h
//   [SECTION] Controls           UISelectable.h, UIButton.h, UIMultiImageButton.h, UISlider.h
//   [SECTION] Layout             UILayoutGroup.h (horizontal, vertical, grid, LayoutElement),
//                                UIContentSizeFitter.h
//   [SECTION] Scrolling          UIScrollRect.h, UIScrollSnapRect.h (the paged list),
//                                UIRectMask2D.h (clipping to a rect)
//   [SECTION] Pointer            UIEventSystem.h (hit testing and delivery),
//                                UIPointerEventData.h, UIEvent.h (the handler interfaces),
//                                UICanvasGroup.h (input-blocking groups), Input.h (the raw
//                                pointer)
//
// A minimal screen:
//   GameObject& root = CreateUIObject("MainCanvas");
//   root.AddComponent<Canvas>();                      // also makes sure an EventSystem exists
//   GameObject& ok = CreateUIObject("Ok", &root.transform());
//   ok.GetComponent<RectTransform>()->SetSizeDelta({300.f, 120.f});
//   ok.AddComponent<Image>();
//   ok.AddComponent<Button>().OnClick().AddListener([] { /* ... */ });
// clang-format on
#pragma once

#include "platform/Input.h"
#include "platform/UIBehaviour.h"
#include "platform/UIButton.h"
#include "platform/UICanvas.h"
#include "platform/UICanvasGroup.h"
#include "platform/UIContentSizeFitter.h"
#include "platform/UIEvent.h"
#include "platform/UIEventSystem.h"
#include "platform/UIGraphic.h"
#include "platform/UIImage.h"
#include "platform/UILayoutGroup.h"
#include "platform/UIMultiImageButton.h"
#include "platform/UIPointerEventData.h"
#include "platform/UIRectMask2D.h"
#include "platform/UIRectTransform.h"
#include "platform/UIScrollRect.h"
#include "platform/UIScrollSnapRect.h"
#include "platform/UISelectable.h"
#include "platform/UISlider.h"
#include "platform/UIText.h"
