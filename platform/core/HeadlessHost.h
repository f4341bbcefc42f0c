#pragma once
// The host for tests, bots and benchmarks: no window, no GPU, no sound card; a fixed time step
// and scripted input. Input given between steps arrives at the start of the next step.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace Platform {

struct HeadlessConfig {
    double frameSeconds = 1.0 / 60.0;
    uint64_t seed = 1;
    std::string dataDir;  // empty: the platform default
    int screenWidth = 720;
    int screenHeight = 1280;
};

class HeadlessHost {
public:
    explicit HeadlessHost(const HeadlessConfig& config = {});

    Engine& GetEngine() { return m_engine; }
    // Runs frames; stops early when the application asks to quit. Returns frames run.
    int Step(int frames = 1);
    void SetFrameSeconds(double seconds) { m_config.frameSeconds = seconds; }

    void PressPointer(float x, float y);
    void MovePointer(float x, float y);
    void ReleasePointer();
    // Pressed in the next frame, released in the one after.
    void Tap(float x, float y);
    void PressKey(Key key);
    void ReleaseKey(Key key);
    // Pressed in the next frame, released in the one after.
    void TapKey(Key key);
    void Touch(int64_t finger, float x, float y);
    void MoveTouch(int64_t finger, float x, float y);
    void ReleaseTouch(int64_t finger);
    void SetFocus(bool focused);

private:
    void Queue(InputEvent event) { m_engine.GetInput().Queue(event); }

    HeadlessConfig m_config;
    Engine m_engine;
    std::vector<InputEvent> m_nextFrame;  // releases of taps, held back one frame
};

}  // namespace Platform
