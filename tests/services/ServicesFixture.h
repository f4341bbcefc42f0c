#pragma once
// A headless engine with its own data directory and a wall clock the test moves: each frame
// advances it by the frame's 1/60 s, and Wait jumps it ahead as if the player had been away.
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/HeadlessHost.h"
#include "platform/core/Object.h"
#include "platform/services/PreferenceStore.h"
#include "platform/services/ServiceClock.h"
#include "tests/framework/LogCapture.h"
#include "tests/framework/TempDir.h"

namespace ServicesTest {

// Makes a manager's SDK through its factory and keeps a pointer to the twin it made.
template <class Manager, class Twin>
struct TwinFactory {
    TwinFactory() {
        Manager::SetSdkFactory([this] {
            auto made = std::make_unique<Twin>();
            twin = made.get();
            return made;
        });
    }
    ~TwinFactory() { Manager::SetSdkFactory(nullptr); }
    Twin* twin = nullptr;
};

class ServicesFixture : public ::testing::Test {
protected:
    static constexpr double START = 1.7e9;  // a wall-clock moment, seconds since 1970

    ServicesFixture() : host(Config(dir)) {
        Platform::ServiceClock::Set([this] { return m_now; });
        Platform::PreferenceStore::Close();
    }
    ~ServicesFixture() override {
        Platform::ServiceClock::UseDevice();
        Platform::PreferenceStore::Close();
    }

    static Platform::HeadlessConfig Config(const TestSupport::TempDir& dir) {
        Platform::HeadlessConfig config;
        config.dataDir = dir.Path();
        return config;
    }

    template <class T>
    T* AddManager() {
        return Platform::Object::Create("Managers")->AddComponent<T>();
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            if (m_clockFollowsFrames) m_now += 1.0 / 60.0;
            host.Step(1);
        }
    }
    void Wait(double seconds) { m_now += seconds; }
    void SetClockFollowsFrames(bool follows) { m_clockFollowsFrames = follows; }
    double Now() const { return m_now; }

    TestSupport::TempDir dir;
    TestSupport::LogCapture log;
    Platform::HeadlessHost host;

private:
    double m_now = START;
    bool m_clockFollowsFrames = true;
};

}  // namespace ServicesTest
