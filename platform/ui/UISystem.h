#pragma once
// The on-screen UI's frame system: the canvases of the engine, the pointer dispatch at the
// start of the frame, and the UI pass after every camera has drawn. The pass is planned the same
// way with or without a GPU; with graphics the UI renderer draws the plan. Every frame lays the
// canvases out before the pointer is dispatched; the pointer's hit lists are made when a press or
// a key first needs them, and without a GPU quads are planned only while statistics are kept.
//
// Also the safe area: the part of the screen clear of notches and rounded corners. Desktop has
// none unless simulated (tests, or --safe-area on the command line).
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/FrameSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UIDrawList.h"

namespace Platform {

class UIRenderer;

struct UIStats {
    int drawCalls = 0;
    int quads = 0;
    int graphics = 0;
    int canvases = 0;
};

class UISystem : public FrameSystem {
public:
    UISystem();
    ~UISystem() override;

    void Register(Canvas& canvas);
    void Unregister(Canvas& canvas);
    // In drawing order (ascending sorting order, then registration).
    const std::vector<Canvas*>& Canvases();

    void OnInput() override;
    void OnRenderUI() override;

    // Layout and hit lists of every canvas, now.
    void Refresh();
    // The same unless this frame has refreshed already. The pointer's hits are looked up through
    // this, so a frame in which nothing is pressed, moved by keys or drawn lists no hits.
    void RefreshIfStale();
    // Plans the frame's quads (what OnRenderUI does before drawing).
    const UIDrawPlan& PlanFrame();
    // Without a GPU nothing is drawn, so frames plan no quads unless someone reads them: asking
    // for the last plan or its statistics plans every frame from then on.
    void KeepStatistics();
    const UIDrawPlan& LastPlan() {
        KeepStatistics();
        return m_plan;
    }
    const UIStats& LastStats() {
        KeepStatistics();
        return m_stats;
    }
    // Every hit under a screen point, topmost canvas and topmost graphic first, from the last
    // refresh.
    void Raycast(const Vector2& screen, std::vector<RaycastHit>& out);
    EventSystem& Events() { return m_events; }

    // Insets in pixels from the screen's edges; zero on desktop unless simulated.
    void SetSafeAreaInsets(int left, int bottom, int right, int top);
    // A phone's notch and home indicator, as fractions of the screen height (about 5 % top and
    // 4 % bottom).
    void SimulateNotch(bool on);
    PixelRect SafeArea() const;

private:
    std::vector<Canvas*> m_canvases;
    bool m_sorted = true;
    bool m_keepStatistics = false;
    uint64_t m_refreshedFrame = UINT64_MAX;  // the engine's frame count at the last refresh
    bool m_planStale = false;  // frames went by unplanned since the last plan
    UIDrawPlan m_plan;
    UIStats m_stats;
    EventSystem m_events;
    std::unique_ptr<UIRenderer> m_renderer;
    bool m_rendererFailed = false;
    int m_insets[4] = {0, 0, 0, 0};  // left, bottom, right, top
    bool m_notch = false;
};

}  // namespace Platform
