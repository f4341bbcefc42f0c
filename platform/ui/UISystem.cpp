/*
 * Runs all registered canvases through a frame: layout and events on input, then a shared draw
 * plan and its rendering. PlanFrame collects the quads of every canvas in sorting order into
 * m_plan, seals it and takes the statistics, and OnRenderUI hands the plan to a renderer created
 * on first need. m_refreshedFrame remembers the last frame refreshed, so raycasts in the same
 * frame do not repeat the work.
 */
#include "platform/ui/UISystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/ui/UIRenderer.h"
#include "platform/ui/UITweenTargets.h"

namespace Platform {

UISystem::UISystem() : m_events(*this) {
    UITweenTargets::EnsureRegistered();
    m_canvases.reserve(8);
    // Room for 4096 quads before the vertex stream has to grow.
    m_plan.vertices.reserve(16 * 1024);
    m_plan.batches.reserve(8);
}

UISystem::~UISystem() = default;

void UISystem::Register(Canvas& canvas) {
    if (std::find(m_canvases.begin(), m_canvases.end(), &canvas) == m_canvases.end()) m_canvases.push_back(&canvas);
    m_sorted = false;
}

void UISystem::Unregister(Canvas& canvas) {
    auto it = std::find(m_canvases.begin(), m_canvases.end(), &canvas);
    if (it != m_canvases.end()) m_canvases.erase(it);
}

const std::vector<Canvas*>& UISystem::Canvases() {
    // Sorting orders may change at any time; a stable insertion sort of a handful is free.
    for (size_t i = 1; i < m_canvases.size(); ++i) {
        // The strict comparison leaves canvases of equal order as they were registered, so the
        // later one draws on top.
        for (size_t j = i; j > 0 && m_canvases[j - 1]->SortingOrder() > m_canvases[j]->SortingOrder(); --j) {
            std::swap(m_canvases[j - 1], m_canvases[j]);
        }
    }
    m_sorted = true;
    return m_canvases;
}

void UISystem::Refresh() {
    // Stamped before the canvases refresh, so a raycast made from within a refresh does not start
    // another.
    m_refreshedFrame = Engine::Current().FrameCount();
    for (Canvas* canvas : Canvases()) canvas->Refresh(nullptr);
}

void UISystem::RefreshIfStale() {
    if (m_refreshedFrame != Engine::Current().FrameCount()) Refresh();
}

void UISystem::OnInput() {
    if (m_canvases.empty()) return;
    for (Canvas* canvas : Canvases()) canvas->LayOut();
    m_events.Process();
}

void UISystem::Raycast(const Vector2& screen, std::vector<RaycastHit>& out) {
    RefreshIfStale();
    const auto& canvases = Canvases();
    // Walks backwards because the last canvas is drawn on top: its hits come first in `out`.
    for (size_t i = canvases.size(); i-- > 0;) canvases[i]->Raycast(screen, out);
}

const UIDrawPlan& UISystem::PlanFrame() {
    const Engine& engine = Engine::Current();
    m_planStale = false;
    // Refreshing with the plan counts as this frame's refresh.
    m_refreshedFrame = engine.FrameCount();
    m_plan.Clear();
    m_plan.screenWidth = engine.ScreenWidth();
    m_plan.screenHeight = engine.ScreenHeight();
    m_stats = {};
    for (Canvas* canvas : Canvases()) {
        canvas->Refresh(&m_plan);
        m_stats.graphics += canvas->DrawnGraphics();
        ++m_stats.canvases;
    }
    // Sealed once, after all canvases have added their quads, so a run of one page can continue
    // from one canvas into the next.
    m_plan.Seal();
    m_stats.drawCalls = static_cast<int>(m_plan.batches.size());
    m_stats.quads = static_cast<int>(m_plan.QuadCount());
    return m_plan;
}

void UISystem::KeepStatistics() {
    m_keepStatistics = true;
    // Catches up at once when OnRenderUI had skipped planning, so the statistics are there without
    // waiting for another frame.
    if (m_planStale) PlanFrame();
}

void UISystem::OnRenderUI() {
    Engine& engine = Engine::Current();
    // With nothing to draw on and nobody asking for figures, planning is put off and only marked
    // as owed.
    if (!engine.HasGraphics() && !m_keepStatistics) {
        m_planStale = true;
        return;
    }
    if (m_canvases.empty()) return;
    PlanFrame();
    if (!engine.HasGraphics()) return;
    // Creation is tried once; the failure flag keeps it from being retried, and logged, each
    // frame.
    if (!m_renderer && !m_rendererFailed) {
        m_renderer = UIRenderer::Create();
        if (!m_renderer) {
            m_rendererFailed = true;
            Debug::LogError("The UI renderer could not start; the UI is laid out but not drawn");
        }
    }
    if (m_renderer) m_renderer->Draw(m_plan);
}

void UISystem::SetSafeAreaInsets(int left, int bottom, int right, int top) {
    m_insets[0] = std::max(left, 0);
    m_insets[1] = std::max(bottom, 0);
    m_insets[2] = std::max(right, 0);
    m_insets[3] = std::max(top, 0);
}

void UISystem::SimulateNotch(bool on) { m_notch = on; }

PixelRect UISystem::SafeArea() const {
    const Engine& engine = Engine::Current();
    const int w = engine.ScreenWidth(), h = engine.ScreenHeight();
    int left = m_insets[0], bottom = m_insets[1], right = m_insets[2], top = m_insets[3];
    if (m_notch) {
        // The simulated notch only ever enlarges an inset. At a height of 1920 it asks for 104 at
        // the top and 81 at the bottom, leaving 1735 between.
        top = std::max(top, static_cast<int>(std::lround(h * 0.054)));
        bottom = std::max(bottom, static_cast<int>(std::lround(h * 0.042)));
    }
    // Insets larger than the screen give a size of zero, never a negative one, and the corner
    // stays within the screen.
    const int width = std::max(w - left - right, 0), height = std::max(h - bottom - top, 0);
    return {std::min(left, w), std::min(bottom, h), width, height};
}

}  // namespace Platform
