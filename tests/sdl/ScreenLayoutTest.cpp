// Every screen of the game laid out at a phone's window and at a wide one: no button, list or
// drag area under the band the advertisement banner keeps at the bottom, or off the canvas,
// and no label wider or taller than its box (measured with the fonts the game draws with).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "OffscreenFixture.h"
#include "content/GameScene.h"
#include "content/ScreensContent.h"
#include "core/GEMP.h"
#include "core/GameManager.h"
#include "data/DataManager.h"
#include "data/ResourceManager.h"
#include "platform/HouseAdNetwork.h"
#include "platform/Resources.h"
#include "platform/Storage.h"
#include "platform/UI.h"
#include "platform/UIPointerEventData.h"
#include "production/MeshDeformer.h"
#include "support/TempDirectory.h"
#include "ui/UserInterface.h"

namespace {

struct WindowCase {
    int Width, Height;
};

std::string PathOf(const GameObject& object) {
    std::string path = object.Name();
    for (const Transform* t = object.transform().Parent(); t; t = t->Parent())
        path = t->gameObject().Name() + "/" + path;
    return path;
}

// Touches land on it: a button, a slider, a scroll list or a drag area.
bool TakesTouches(const GameObject& object) {
    for (const auto& component : object.Components()) {
        Component* c = component.get();
        if (!c->Enabled()) continue;
        if (dynamic_cast<IPointerClickHandler*>(c) || dynamic_cast<IPointerDownHandler*>(c) ||
            dynamic_cast<IBeginDragHandler*>(c) || dynamic_cast<IDragHandler*>(c)) {
            return true;
        }
    }
    return false;
}

// Cuts `r` (canvas units) to the masks above `rect`; false when nothing of it shows.
bool VisibleThroughMasks(const RectTransform& rect, Rect& r) {
    for (const Transform* t = rect.transform().Parent(); t; t = t->Parent()) {
        if (!t->gameObject().GetComponent<RectMask2D>()) continue;
        const RectTransform* mask = RectTransform::Of(t->gameObject());
        if (!mask) continue;
        const Rect m = mask->CanvasRect();
        const float x0 = std::max(r.X, m.X), y0 = std::max(r.Y, m.Y);
        const float x1 = std::min(r.X + r.Width, m.X + m.Width);
        const float y1 = std::min(r.Y + r.Height, m.Y + m.Height);
        if (x1 <= x0 || y1 <= y0) return false;
        r = Rect{x0, y0, x1 - x0, y1 - y0};
    }
    return true;
}

void Reveal(GameObject& object) {
    if (!object.ActiveSelf()) object.SetActive(true);
    for (Transform* child : object.transform().Children()) Reveal(child->gameObject());
}

class ScreenLayoutTest : public OffscreenTest, public ::testing::WithParamInterface<WindowCase> {
protected:
    void SetUp() override {
        OffscreenTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        const char* source = std::getenv("GW_SOURCE_DIR");
        ASSERT_NE(source, nullptr) << "CTest sets GW_SOURCE_DIR to the source tree";
        GEMP::ClearAllEvents();
        DataManager::Reset();
        ResourceManager::Reset();
        HouseAdNetwork::ResetDefaults();
        MeshDeformer::BunchDeformed = false;
        GameManager::IsTutorial = false;
        GameManager::GamePause = false;
        Resources::SetAssetsDirectory(std::string(source) + "/assets");
        Storage::SetDataDirectory(_dir.Path());
        GameScene::RegisterResources();
        ASSERT_TRUE(DataManager::Start());
        Input::SetScreenSize(GetParam().Width, GetParam().Height);
        Camera::SetScreenSize(GetParam().Width, GetParam().Height);
        _world = std::make_unique<World>();
        _world->TargetFrameRate = 30;
        GameScene::Build(*_world);
        _ui = _world->FindObjectOfType<UserInterface>(true);
        ASSERT_NE(_ui, nullptr);
        _canvas = _ui->gameObject().GetComponentInParent<Canvas>();
        ASSERT_NE(_canvas, nullptr);
        Seconds(4.f);  // through loading to the main menu
        // The game's atlas size, so the largest glyphs are laid out too.
        _fonts = std::make_unique<TextAtlas>(FontLocator::Find("DejaVu Sans"), 2048);
    }

    void TearDown() override {
        if (_world) {
            _world->NotifyQuit();
            _world.reset();
        }
        GEMP::ClearAllEvents();
        DataManager::Reset();
        ResourceManager::Reset();
        _fonts.reset();
        OffscreenTest::TearDown();
    }

    void Seconds(float seconds) {
        for (float t = 0.f; t < seconds; t += 1.f / 30.f) _world->Tick(1.f / 30.f);
    }

    // Each screen of the controller (its direct children) with everything in it shown, one
    // after the other, checked by `check`.
    template <class Check>
    void ForEveryScreen(Check check) {
        std::vector<GameObject*> screens;
        for (Transform* child : _ui->transform().Children())
            screens.push_back(&child->gameObject());
        for (GameObject* screen : screens) {
            for (GameObject* other : screens) other->SetActive(false);
            Reveal(*screen);
            // The main menu with its upgrade panel slid open.
            if (screen == _ui->StartScreen) _ui->SelectStartBottomTab(0);
            Seconds(1.f);  // animations, layout groups and fitters settle
            Reveal(*screen);
            _world->Tick(1.f / 30.f);
            _canvas->Rebuild();
            check(*screen);
        }
    }

    TempDirectory _dir;
    std::unique_ptr<TextAtlas> _fonts;
    std::unique_ptr<World> _world;
    UserInterface* _ui = nullptr;
    Canvas* _canvas = nullptr;
};

TEST_P(ScreenLayoutTest, NothingThatTakesTouchesLiesUnderTheBannerBandOrOffTheCanvas) {
    if (IsSkipped()) return;
    const Vector2 size = _canvas->Size();
    const float bottom = -size.y * 0.5f;
    const float bandTop = bottom + ScreensContent::BannerBand;
    std::ostringstream faults;
    int checked = 0;
    ForEveryScreen([&](GameObject& screen) {
        for (RectTransform* rect : screen.GetComponentsInChildren<RectTransform>()) {
            GameObject& object = rect->gameObject();
            if (!object.ActiveInHierarchy() || !TakesTouches(object)) continue;
            Rect r = rect->CanvasRect();
            // Inside a scrolling list only what its mask lets through can be touched: cells
            // scrolled out of view are not under anything.
            if (!VisibleThroughMasks(*rect, r)) continue;
            if (r.Width < 1.f || r.Height < 1.f) continue;  // scaled away by an animation
            // Covers over the whole canvas (blockers, the panel's closing cover) take every
            // touch by design; the banner takes its band first.
            if (r.Width >= size.x - 1.f && r.Height >= size.y - 1.f) continue;
            ++checked;
            const bool underBand = r.Y < bandTop - 0.5f;
            const bool off = r.X < -size.x * 0.5f - 0.5f || r.X + r.Width > size.x * 0.5f + 0.5f ||
                             r.Y < bottom - 0.5f || r.Y + r.Height > size.y * 0.5f + 0.5f;
            if (underBand || off) {
                faults << "  " << PathOf(object) << ": bottom " << r.Y - bottom << ", x " << r.X
                       << ".." << r.X + r.Width << (off ? " (off the canvas)" : "") << "\n";
            }
        }
    });
    EXPECT_GT(checked, 20);
    EXPECT_TRUE(faults.str().empty())
        << "band top at " << ScreensContent::BannerBand << " above the bottom of " << size.x
        << " x " << size.y << ":\n"
        << faults.str();
}

TEST_P(ScreenLayoutTest, EveryLabelFitsItsBox) {
    if (IsSkipped()) return;
    std::ostringstream faults;
    int checked = 0;
    ForEveryScreen([&](GameObject& screen) {
        for (Text* text : screen.GetComponentsInChildren<Text>()) {
            GameObject& object = text->gameObject();
            if (!object.ActiveInHierarchy() || text->GetText().empty()) continue;
            const Rect r = text->rectTransform().GetRect();
            if (r.Width < 1.f || r.Height < 1.f) continue;
            std::string pattern = text->Font.empty() ? "DejaVu Sans" : text->Font;
            if (text->Style == Text::FontStyle::Bold) pattern += ":style=Bold";
            const int face = _fonts->Face(pattern);
            const float wrap =
                text->HorizontalOverflow == Text::HorizontalWrap::Wrap ? r.Width : 0.f;
            const TextAtlas::Layout layout = _fonts->LayOut(
                text->GetText(), static_cast<float>(text->FontSize), wrap, face, text->LineSpacing);
            ++checked;
            const float height = layout.LineHeight * static_cast<float>(layout.LineWidths.size());
            const bool wide = layout.Width > r.Width + 1.f;
            // A line's height has room above and below the letters.
            const bool tall = height > r.Height + 0.25f * static_cast<float>(text->FontSize);
            if (wide || tall) {
                faults << "  " << PathOf(object) << " \"" << text->GetText()
                       << "\": " << layout.Width << " x " << height << " in " << r.Width << " x "
                       << r.Height << "\n";
            }
        }
    });
    EXPECT_GT(checked, 20);
    EXPECT_TRUE(faults.str().empty()) << faults.str();
}

INSTANTIATE_TEST_SUITE_P(Windows, ScreenLayoutTest,
                         ::testing::Values(WindowCase{540, 960}, WindowCase{1280, 720}),
                         [](const ::testing::TestParamInfo<WindowCase>& info) {
                             return std::to_string(info.param.Width) + "x" +
                                    std::to_string(info.param.Height);
                         });

}  // namespace
