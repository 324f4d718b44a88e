// The interface toolkit's per-frame costs: hit testing a canvas of 500 elements, laying out a
// paged grid of 200 cells (9 to a page), the steady-state canvas pass, and a whole headless
// frame of a 500-element screen with a finger dragging across it.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/Backend.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/UI.h"
#include "platform/World.h"
#include "platform/headless/HeadlessBackend.h"

namespace {

// 50 panels of 10 buttons (each with a label): 50 + 500 + 500 elements, 500 of them buttons.
struct Screen500 {
    // Logging and input are reached through static calls and outlast one screen, so both are put
    // in a known state before anything is built. Scene is a member and therefore already exists
    // when the body creates the first object.
    Screen500() {
        PlatformLog::SetQuiet(true);
        Input::Reset();
        GameObject& root = CreateUIObject("MainCanvas");
        MainCanvas = &root.AddComponent<Canvas>();
        for (int p = 0; p < 50; ++p) {
            GameObject& panel = CreateUIObject("Panel" + std::to_string(p), &root.transform());
            RectTransform& panelRect = *panel.GetComponent<RectTransform>();
            panelRect.SetSizeDelta({1000.f, 180.f});
            // Ten vertical positions 190 apart, from -900 to 810, with five panels stacked on
            // each. Panel 23 shares y = -330 with panels 3, 13, 33 and 43, so a hit test meets
            // overlapping candidates.
            panelRect.SetAnchoredPosition({0.f, -900.f + float(p % 10) * 190.f});
            panel.AddComponent<Image>();
            GridLayoutGroup& grid = panel.AddComponent<GridLayoutGroup>();
            // Five columns take 5 × 180 + 4 × 10 = 940 of the panel's 1000, and two rows take 2 ×
            // 80 + 10 = 170 of its 180, so the ten buttons fit inside.
            grid.CellSize = {180.f, 80.f};
            grid.Spacing = {10.f, 10.f};
            grid.GridConstraint = GridLayoutGroup::Constraint::FixedColumnCount;
            grid.ConstraintCount = 5;
            // Panels 0 to 9 have no canvas group. Of the other 40, the 13 whose number is a
            // multiple of 3 let rays through and 27 block them, so the hit test has to deal with
            // all three cases.
            if (p >= 10) panel.AddComponent<CanvasGroup>().BlocksRaycasts = p % 3 != 0;
            for (int b = 0; b < 10; ++b) {
                GameObject& button = CreateUIObject("Button", &panel.transform());
                button.AddComponent<Image>();
                button.AddComponent<Button>();
                GameObject& label = CreateUIObject("Label", &button.transform());
                // Anchors at the parent's corners together with a zero size delta make the label
                // exactly as large as its button.
                label.GetComponent<RectTransform>()->SetAnchors({0.f, 0.f}, {1.f, 1.f});
                label.GetComponent<RectTransform>()->SetSizeDelta({0.f, 0.f});
                label.AddComponent<Text>().SetText("Buy");
            }
        }
        // Lays everything out once, so the benchmarks start from a finished canvas and do not time
        // the first pass.
        MainCanvas->Rebuild();
    }
    World Scene;
    Canvas* MainCanvas = nullptr;
};

void BM_HitTest500Elements(benchmark::State& state) {
    Screen500 screen;
    int i = 0;
    for (auto _ : state) {
        // Walks a fixed sequence of points over 1080 × 1920, the same in each run. At i = 30, for
        // example, x has wrapped round to 30 while y is 1590.
        const Vector2 point{float((i * 37) % 1080), float((i * 53) % 1920)};
        benchmark::DoNotOptimize(EventSystem::Raycast(screen.Scene, point));
        ++i;
    }
}
BENCHMARK(BM_HitTest500Elements)->Unit(benchmark::kMicrosecond);

// The worst case: a point beside every element, so the whole canvas is walked.
void BM_HitTest500ElementsMiss(benchmark::State& state) {
    Screen500 screen;
    for (auto _ : state)
        benchmark::DoNotOptimize(EventSystem::Raycast(screen.Scene, {1075.f, 960.f}));
}
BENCHMARK(BM_HitTest500ElementsMiss)->Unit(benchmark::kMicrosecond);

void BM_CanvasPass500ElementsUnchanged(benchmark::State& state) {
    Screen500 screen;
    // Nothing changes between the passes, so this is the price of a rebuild that finds the layout
    // as it left it.
    for (auto _ : state) screen.MainCanvas->Rebuild();
}
BENCHMARK(BM_CanvasPass500ElementsUnchanged)->Unit(benchmark::kMicrosecond);

// The renderer's per-frame list, into a buffer kept between frames.
void BM_DrawList500Elements(benchmark::State& state) {
    Screen500 screen;
    std::vector<UIDrawItem> items;
    for (auto _ : state) {
        Canvas::CollectDrawList(screen.Scene, items);
        benchmark::DoNotOptimize(items.data());
    }
}
BENCHMARK(BM_DrawList500Elements)->Unit(benchmark::kMicrosecond);

// The game's form of a paged grid: page objects of 9 cells, each page a 3 x 3 grid.
struct PagedGrid200 {
    // Builds the same 200 cells in one of two forms. With cellsOnContent the cells are direct
    // children of the content and the snap component holds the grid settings; otherwise each group
    // of nine gets a page object with its own grid, and Pages lists those grids.
    explicit PagedGrid200(bool cellsOnContent) {
        PlatformLog::SetQuiet(true);
        Input::Reset();
        GameObject& root = CreateUIObject("MainCanvas");
        MainCanvas = &root.AddComponent<Canvas>();
        GameObject& list = CreateUIObject("Grid", &root.transform());
        list.GetComponent<RectTransform>()->SetSizeDelta({900.f, 900.f});
        list.AddComponent<Image>();
        list.AddComponent<RectMask2D>();
        ScrollRect& scroll = list.AddComponent<ScrollRect>();
        scroll.Vertical = false;
        GameObject& content = CreateUIObject("Content", &list.transform());
        scroll.Content = content.GetComponent<RectTransform>();
        Snap = &list.AddComponent<ScrollSnapRect>();
        // Both forms take their settings from this one object, so their timings compare the same
        // layout. Three cells and two gaps come to 860, which fits the 900-wide list.
        GridLayoutGroup::Settings page;
        page.CellSize = {280.f, 280.f};
        page.Spacing = {10.f, 10.f};
        page.GridConstraint = GridLayoutGroup::Constraint::FixedColumnCount;
        page.ConstraintCount = 3;
        if (cellsOnContent) {
            Snap->CellsPerPage = 9;
            Snap->PageGrid = page;
        }
        for (int i = 0; i < 200; ++i) {
            Transform* parent = &content.transform();
            // A page starts at each ninth cell, beginning with cell 0, so Pages is never empty
            // when back() is called below. 200 cells make 23 pages, the last holding only cells
            // 198 and 199.
            if (!cellsOnContent && i % 9 == 0) {
                GameObject& pageObject = CreateUIObject("Page", &content.transform());
                GridLayoutGroup& grid = pageObject.AddComponent<GridLayoutGroup>();
                grid.CellSize = page.CellSize;
                grid.Spacing = page.Spacing;
                grid.GridConstraint = page.GridConstraint;
                grid.ConstraintCount = page.ConstraintCount;
                Pages.push_back(&grid);
            }
            if (!cellsOnContent) parent = &Pages.back()->transform();
            GameObject& cell = CreateUIObject("Cell", parent);
            cell.AddComponent<Image>();
            cell.AddComponent<Button>();
        }
        // Runs after the last cell is in place, since the pages depend on the content's children.
        // The canvas pass follows it, and the timed loops keep the same order.
        Snap->Reinitialize();
        MainCanvas->Rebuild();
    }
    World Scene;
    Canvas* MainCanvas = nullptr;
    ScrollSnapRect* Snap = nullptr;
    std::vector<GridLayoutGroup*> Pages;
};

void BM_RelayoutPagedGrid200CellsInPageGrids(benchmark::State& state) {
    PagedGrid200 grid(false);
    for (auto _ : state) {
        // No cell has changed between iterations, so the page grids are marked dirty by hand to
        // have their layout done again.
        for (GridLayoutGroup* page : grid.Pages) page->SetDirty();
        grid.Snap->Reinitialize();
        grid.MainCanvas->Rebuild();
    }
}
BENCHMARK(BM_RelayoutPagedGrid200CellsInPageGrids)->Unit(benchmark::kMicrosecond);

void BM_RelayoutPagedGrid200CellsOnTheList(benchmark::State& state) {
    PagedGrid200 grid(true);
    for (auto _ : state) {
        // There are no page grids to mark here: Pages stays empty in this form, and the layout
        // comes from the settings stored in Snap.
        grid.Snap->Reinitialize();
        grid.MainCanvas->Rebuild();
    }
}
BENCHMARK(BM_RelayoutPagedGrid200CellsOnTheList)->Unit(benchmark::kMicrosecond);

// A whole frame of the 500-element screen while a finger drags across it: the event system's
// pass and delivery, every graphic's and button's Update, and the LateUpdate pass.
void BM_HeadlessFrame500ElementsWhileDragging(benchmark::State& state) {
    Screen500 screen;
    HeadlessBackend backend;
    // The pointer is pressed once and not released, so the later moves count as a drag. The two
    // frames run here take the press and the first-frame work before timing starts.
    backend.Pointer().Press({100.f, 100.f});
    RunFrameLoop(screen.Scene, backend, 2);
    int i = 0;
    for (auto _ : state) {
        // Moves within x 100 to 999 and y 100 to 1799, jumping back when a coordinate wraps. At i
        // = 130 the finger is at (110, 1530). One frame per iteration makes the reported time that
        // of a single frame.
        backend.Pointer().MoveTo({float(100 + (i * 7) % 900), float(100 + (i * 11) % 1700)}, 1);
        RunFrameLoop(screen.Scene, backend, 1);
        ++i;
    }
}
BENCHMARK(BM_HeadlessFrame500ElementsWhileDragging)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
