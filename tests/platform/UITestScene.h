// A headless interface scene for the toolkit's tests: a World, a canvas for a given window
// size, and a headless backend whose scripted pointer plays into Input every frame.
#pragma once

#include <string>

#include "platform/Backend.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/UI.h"
#include "platform/World.h"
#include "platform/headless/HeadlessBackend.h"

struct UITestScene {
    explicit UITestScene(int width = 1080, int height = 1920, float match = 0.f) {
        Input::Reset();
        Input::SetScreenSize(width, height);
        CanvasObject = &CreateUIObject("MainCanvas");
        MainCanvas = &CanvasObject->AddComponent<Canvas>();
        MainCanvas->MatchWidthOrHeight = match;
    }
    ~UITestScene() { Input::Reset(); }

    // An element of `size` at `position` (anchored to the parent's centre) with an image.
    GameObject& Element(const std::string& name, Vector2 position, Vector2 size,
                        Transform* parent = nullptr) {
        GameObject& object = CreateUIObject(name, parent ? parent : &CanvasObject->transform());
        RectTransform& rect = *object.GetComponent<RectTransform>();
        rect.SetSizeDelta(size);
        rect.SetAnchoredPosition(position);
        object.AddComponent<Image>();
        return object;
    }
    Button& MakeButton(const std::string& name, Vector2 position, Vector2 size, int* clicks,
                       Transform* parent = nullptr) {
        Button& button = Element(name, position, size, parent).AddComponent<Button>();
        button.OnClick().AddListener([clicks] { ++*clicks; });
        return button;
    }
    // The centre of an element on the screen (after laying out).
    Vector2 ScreenPointOf(const GameObject& object) {
        MainCanvas->Rebuild();
        return object.GetComponent<RectTransform>()->ScreenCenter();
    }
    ScriptedPointer& Pointer() { return Backend.Pointer(); }
    void Frames(int count) { RunFrameLoop(Scene, Backend, count); }
    // Plays the pointer script to its end, then one more frame.
    void PlayScript() {
        for (int guard = 0; guard < 1000 && !Pointer().Done(); ++guard) Frames(1);
        Frames(1);
    }

    World Scene;
    HeadlessBackend Backend;
    GameObject* CanvasObject = nullptr;
    Canvas* MainCanvas = nullptr;
};
