// Sliders: the value's range, whole numbers, the fill and dragging.
#include <gtest/gtest.h>

#include <vector>

#include "UITestScene.h"

namespace {

// Checks a 400-unit-wide slider by setting its value, measuring its fill and dragging it with a
// scripted pointer. Each test makes a scene and then a Bar inside it, in that order, because the
// Bar points at objects created through the scene. Value changes reach Heard through a listener.
struct Bar {
    explicit Bar(UITestScene& ui) {
        GameObject& object = ui.Element("Bar", {0.f, 0.f}, {400.f, 40.f});
        Value = &object.AddComponent<Slider>();
        GameObject& area = CreateUIObject("FillArea", &object.transform());
        area.GetComponent<RectTransform>()->SetAnchors({0.f, 0.f}, {1.f, 1.f});
        area.GetComponent<RectTransform>()->SetSizeDelta({0.f, 0.f});
        GameObject& fill = ui.Element("Fill", {0.f, 0.f}, {0.f, 0.f}, &area.transform());
        Fill = fill.GetComponent<RectTransform>();
        Value->FillRect = Fill;
        // The lambda keeps this Bar's address, so a Bar must not be copied or moved after
        // construction.
        Value->OnValueChanged().AddListener([this](float v) { Heard.push_back(v); });
    }
    Slider* Value = nullptr;
    RectTransform* Fill = nullptr;
    std::vector<float> Heard;
};

TEST(Slider, KeepsItsValueInsideTheRange) {
    UITestScene ui;
    Bar bar(ui);
    bar.Value->SetMaxValue(30.f);
    bar.Value->SetValue(12.5f);
    EXPECT_FLOAT_EQ(bar.Value->Value(), 12.5f);
    EXPECT_FLOAT_EQ(bar.Value->NormalizedValue(), 12.5f / 30.f);
    bar.Value->SetValue(45.f);
    EXPECT_FLOAT_EQ(bar.Value->Value(), 30.f);
    bar.Value->SetValue(-1.f);
    EXPECT_FLOAT_EQ(bar.Value->Value(), 0.f);
    // Shrinking the range pulls the value in.
    bar.Value->SetValue(20.f);
    bar.Value->SetMaxValue(10.f);
    EXPECT_FLOAT_EQ(bar.Value->Value(), 10.f);
    bar.Value->SetWholeNumbers(true);
    bar.Value->SetValue(3.6f);
    EXPECT_FLOAT_EQ(bar.Value->Value(), 4.f);
    // Lowering the maximum to 10 is heard as a change, while turning on whole numbers at 10 is
    // not.
    EXPECT_EQ(bar.Heard, (std::vector<float>{12.5f, 30.f, 0.f, 20.f, 10.f, 4.f}));
    bar.Value->SetValue(4.2f);  // rounds to the same value: nothing to hear
    EXPECT_EQ(bar.Heard.size(), 6u);
}

TEST(Slider, StretchesItsFillToTheValue) {
    UITestScene ui;
    Bar bar(ui);
    bar.Value->SetMaxValue(20.f);
    bar.Value->SetValue(5.f);
    ui.MainCanvas->Rebuild();
    // 5 of 20 is a quarter, so the fill is 100 of 400 units wide and starts at -400 / 2 = -200.
    EXPECT_FLOAT_EQ(bar.Fill->Size().x, 100.f);
    EXPECT_FLOAT_EQ(bar.Fill->CanvasRect().X, -200.f);
}

TEST(Slider, FollowsADragOnlyWhileInteractable) {
    UITestScene ui;
    Bar bar(ui);
    ui.Frames(1);
    // From the left end to three quarters along.
    ui.Pointer().Press({540.f - 190.f, 960.f}).MoveTo({540.f + 100.f, 960.f}, 5).Release();
    ui.PlayScript();
    EXPECT_NEAR(bar.Value->Value(), 0.75f, 1e-4f);

    bar.Value->SetInteractable(false);
    // If followed, this drag would end at the middle and leave 0.5.
    ui.Pointer().Press({540.f - 190.f, 960.f}).MoveTo({540.f, 960.f}, 5).Release();
    ui.PlayScript();
    EXPECT_NEAR(bar.Value->Value(), 0.75f, 1e-4f);
}

}  // namespace
