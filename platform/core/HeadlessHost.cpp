/*
 * Drives an engine without a window by turning scripted calls into input events and running frames
 * of a set length. Most calls put their event straight into the engine's input queue, to be read
 * by the next frame. Taps also leave a release in a list of the host's own, which Step hands to
 * the engine once a frame has run. Nothing scripted takes effect until Step is called.
 */
#include "platform/core/HeadlessHost.h"

#include "platform/core/Random.h"

namespace Platform {
namespace {
EngineConfig ToEngineConfig(const HeadlessConfig& c) {
    EngineConfig e;
    e.dataDir = c.dataDir;
    e.screenWidth = c.screenWidth;
    e.screenHeight = c.screenHeight;
    e.headless = true;
    return e;
}
}  // namespace

HeadlessHost::HeadlessHost(const HeadlessConfig& config) : m_config(config), m_engine(ToEngineConfig(config)) {
    Random::Seed(config.seed);
    m_nextFrame.reserve(16);
}

int HeadlessHost::Step(int frames) {
    int run = 0;
    // Quit is checked before each frame: if the third of five frames asks for it, that frame
    // completes and 3 is returned; a later call returns 0.
    for (; run < frames && !m_engine.QuitRequested(); ++run) {
        m_engine.Frame(m_config.frameSeconds);
        // Queued after the frame so that the next one reads them, ahead of input the caller adds
        // between steps. A second tap there is thus seen as release, then press.
        for (const InputEvent& e : m_nextFrame) Queue(e);
        m_nextFrame.clear();
    }
    return run;
}

void HeadlessHost::PressPointer(float x, float y) {
    InputEvent e{InputEvent::Kind::PointerDown};
    e.position = {x, y};
    Queue(e);
}

void HeadlessHost::MovePointer(float x, float y) {
    InputEvent e{InputEvent::Kind::PointerMove};
    e.position = {x, y};
    Queue(e);
}

void HeadlessHost::ReleasePointer() {
    InputEvent e{InputEvent::Kind::PointerUp};
    // This is the position as of the last frame run; a move still waiting in the queue is not in
    // it.
    e.position = m_engine.GetInput().pointerPosition;
    Queue(e);
}

void HeadlessHost::Tap(float x, float y) {
    PressPointer(x, y);
    InputEvent up{InputEvent::Kind::PointerUp};
    up.position = {x, y};
    // With both events in one frame, GetPointer would never read true, as the release clears the
    // held state before game code looks.
    m_nextFrame.push_back(up);
}

void HeadlessHost::PressKey(Key key) {
    InputEvent e{InputEvent::Kind::KeyDown};
    e.key = key;
    Queue(e);
}

void HeadlessHost::ReleaseKey(Key key) {
    InputEvent e{InputEvent::Kind::KeyUp};
    e.key = key;
    Queue(e);
}

void HeadlessHost::TapKey(Key key) {
    PressKey(key);
    InputEvent up{InputEvent::Kind::KeyUp};
    up.key = key;
    m_nextFrame.push_back(up);
}

void HeadlessHost::Touch(int64_t finger, float x, float y) {
    InputEvent e{InputEvent::Kind::TouchDown};
    e.fingerId = finger;
    e.position = {x, y};
    Queue(e);
}

void HeadlessHost::MoveTouch(int64_t finger, float x, float y) {
    InputEvent e{InputEvent::Kind::TouchMove};
    e.fingerId = finger;
    e.position = {x, y};
    Queue(e);
}

void HeadlessHost::ReleaseTouch(int64_t finger) {
    InputEvent e{InputEvent::Kind::TouchUp};
    e.fingerId = finger;
    // A finger lifts where it last was, as a real touch screen reports it.
    e.position = m_engine.GetInput().pointerPosition;
    const InputState& input = m_engine.GetInput();
    // If the finger is not among the tracked touches, the pointer's position stays as the
    // fallback.
    for (int i = 0; i < input.touchCount; ++i) {
        if (input.touches[static_cast<size_t>(i)].fingerId == finger) e.position = input.touches[static_cast<size_t>(i)].position;
    }
    Queue(e);
}

void HeadlessHost::SetFocus(bool focused) {
    InputEvent e{InputEvent::Kind::Focus};
    e.focused = focused;
    Queue(e);
}

}  // namespace Platform
