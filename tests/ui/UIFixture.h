/*
 * Runs UI tests without a window: a fixture starts a headless host, then builds one canvas in it,
 * to which tests attach controls through Root(). Tests step the host to advance frames, or call
 * CanvasRect, which refreshes the layout before measuring. A separate log listener collects
 * messages while it is in scope, so tests can count warnings.
 */
#pragma once
// A headless engine with one canvas, and what the UI tests share.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/core/HeadlessHost.h"
#include "platform/ui/UIFactory.h"
#include "platform/ui/UISystem.h"

namespace TestSupport {

inline Platform::HeadlessConfig Screen(int width, int height) {
    Platform::HeadlessConfig c;
    c.screenWidth = width;
    c.screenHeight = height;
    return c;
}

class UIFixture {
public:
    explicit UIFixture(int width = 1080, int height = 1920, float match = 0.5f) : host(Screen(width, height)) {
        canvasObject = Platform::UI::CreateCanvas("Canvas", Platform::Vector2(1080.f, 1920.f), match);
        canvas = canvasObject->GetComponent<Platform::Canvas>();
    }
    Platform::Transform* Root() { return &canvasObject->GetTransform(); }
    Platform::UISystem& UI() { return host.GetEngine().System<Platform::UISystem>(); }
    // The world corners of a rectangle in canvas units from the canvas's lower left.
    Platform::UIRect CanvasRect(Platform::RectTransform& rect) {
        UI().Refresh();
        Platform::Vector3 corners[4];
        rect.GetWorldCorners(corners);
        const float s = canvas->ScaleFactor();
        // Corner 0 is the lower left and corner 2 the upper right. At scale 0.5, corners at x 100
        // and 300 give x 200 and width 400. The rectangle must not be rotated.
        return {corners[0].x / s, corners[0].y / s, (corners[2].x - corners[0].x) / s, (corners[2].y - corners[0].y) / s};
    }

    Platform::HeadlessHost host;
    Platform::Object* canvasObject = nullptr;
    Platform::Canvas* canvas = nullptr;
};

// Lines of the platform log while it lives.
class LogLines {
public:
    LogLines() {
        Platform::Debug::SetStderrEnabled(false);
        // The sink captures this, so the object must stay where it is until the destructor removes
        // the sink.
        m_sink = Platform::Debug::AddSink([this](Platform::Debug::Severity s, std::string_view text) {
            if (s != Platform::Debug::Severity::Info) lines.emplace_back(text);
        });
    }
    ~LogLines() {
        Platform::Debug::RemoveSink(m_sink);
        Platform::Debug::SetStderrEnabled(true);
    }
    // Counts lines, not occurrences: a line holding the fragment twice adds one.
    size_t Count(std::string_view fragment) const {
        size_t n = 0;
        for (const auto& l : lines) n += l.find(fragment) != std::string::npos ? 1 : 0;
        return n;
    }
    std::vector<std::string> lines;

private:
    int m_sink = 0;
};

}  // namespace TestSupport
