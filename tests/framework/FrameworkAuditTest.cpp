// Second-look checks of the framework core: behaviours that were found wrong and fixed.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "framework/core/Scene.h"
#include "framework/core/StateMachine.h"

#include "platform/core/HeadlessHost.h"
#include "platform/core/Object.h"
#include "platform/services/PreferenceStore.h"
#include "tests/framework/LogCapture.h"
#include "tests/framework/TempDir.h"

using Platform::PreferenceStore;
using TestSupport::LogCapture;
using TestSupport::TempDir;

namespace {

class PreferenceKeyAudit : public ::testing::TestWithParam<const char*> {
protected:
    PreferenceKeyAudit() : host(InDirectory(dir.Path())) { PreferenceStore::Close(); }
    ~PreferenceKeyAudit() override { PreferenceStore::Close(); }

    static Platform::HeadlessConfig InDirectory(const std::string& path) {
        Platform::HeadlessConfig config;
        config.dataDir = path;
        return config;
    }

    LogCapture capture;
    TempDir dir;
    Platform::HeadlessHost host;
};

// A key may read like the file's own framing; it must neither be refused nor make the whole
// store unreadable in the next run (which would lose every other preference with it).
TEST_P(PreferenceKeyAudit, AnyAcceptedKeySurvivesARestartWithTheOthers) {
    const std::string key = GetParam();
    PreferenceStore::SetInt("kestrova.options.sound", 0);
    PreferenceStore::SetInt(key, 7);
    PreferenceStore::SetInt("zzz", -3);
    ASSERT_TRUE(PreferenceStore::HasKey(key));
    PreferenceStore::Close();  // the next run
    EXPECT_EQ(PreferenceStore::GetInt(key, 99), 7);
    EXPECT_EQ(PreferenceStore::GetInt("kestrova.options.sound", 1), 0);
    EXPECT_EQ(PreferenceStore::GetInt("zzz", 99), -3);
    EXPECT_EQ(capture.Count("is unreadable"), 0u);
    EXPECT_FALSE(dir.Exists("preferences.bad"));
}

INSTANTIATE_TEST_SUITE_P(Keys, PreferenceKeyAudit,
                         ::testing::Values("end ", "end 3 00000000", "end x", "end=", "tavrin-preferences 1", " leading space",
                                           "=starts with equals"));

// Records "enter:x" and "leave:x"; the leave callback of "hand-off" moves on to "next" itself.
class HandOffMachine : public Orvix::StateMachine {
public:
    std::vector<std::string> log;

    bool Initialize() override {
        m_initialized = true;
        AddState("hand-off", [this] { log.push_back("enter:hand-off"); }, nullptr, [this] {
            log.push_back("leave:hand-off");
            SetState("next");
        });
        for (const char* name : {"next", "target"}) {
            const std::string n = name;
            AddState(n, [this, n] { log.push_back("enter:" + n); }, nullptr, [this, n] { log.push_back("leave:" + n); });
        }
        return true;
    }
};

// A state entered from a leave callback is overtaken by the state asked for; it must still be
// left, or whatever its enter set up is never undone.
TEST(StateMachineAudit, AStateEnteredByALeaveCallbackIsLeftBeforeTheRequestedOne) {
    LogCapture capture;
    Platform::HeadlessHost host;
    auto* machine = Platform::Object::Create("Board")->AddComponent<HandOffMachine>();
    machine->SetState("hand-off");
    machine->log.clear();
    EXPECT_NE(machine->SetState("target"), nullptr);
    EXPECT_EQ(machine->log, (std::vector<std::string>{"leave:hand-off", "enter:next", "leave:next", "enter:target"}));
    ASSERT_NE(machine->CurStateName(), nullptr);
    EXPECT_EQ(*machine->CurStateName(), "target");
    EXPECT_TRUE(machine->IsState("target"));
    EXPECT_EQ(capture.Count("ERROR"), 0u);
}

TEST(StateMachineAudit, LeaveCallbacksHandingOnInACircleAreCutOff) {
    LogCapture capture;
    Platform::HeadlessHost host;
    auto* machine = Platform::Object::Create("Board")->AddComponent<Orvix::StateMachine>();
    int leaves = 0;
    machine->AddState("ping", nullptr, nullptr, [&] { ++leaves; machine->SetState("pong"); });
    machine->AddState("pong", nullptr, nullptr, [&] { ++leaves; machine->SetState("ping"); });
    machine->AddState("out");
    machine->SetState("ping");
    ASSERT_NE(machine->SetState("out"), nullptr);
    EXPECT_TRUE(machine->IsState("out"));
    EXPECT_LE(leaves, 4);
    EXPECT_EQ(capture.Count("[Board] Leave callbacks keep changing state - out"), 1u);
}

// A start-up callback that throws (the messenger's rule violations do) must not leave the
// bootstrap believing a pass is still running: every later scene's singletons would then never
// be initialised. Entries that already ran are not run twice; those not reached wait for the
// next pass.
TEST(SceneAudit, APassEndedByAnExceptionDoesNotBlockLaterPasses) {
    LogCapture capture;
    Orvix::Scene::InitializeSingleton();
    std::vector<std::string> ran;
    Orvix::Scene::RegisterSingleton(1, [&] { ran.push_back("first"); });
    Orvix::Scene::RegisterSingleton(2, [&] {
        ran.push_back("throws");
        throw std::runtime_error("broken start-up");
    });
    Orvix::Scene::RegisterSingleton(3, [&] { ran.push_back("not reached"); });
    EXPECT_THROW(Orvix::Scene::InitializeSingleton(), std::runtime_error);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "throws"}));
    Orvix::Scene::RegisterSingleton(0, [&] { ran.push_back("next scene"); });
    Orvix::Scene::InitializeSingleton();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "throws", "next scene", "not reached"}));
    EXPECT_EQ(Orvix::Scene::PendingSingletonCount(), 0u);
}

}  // namespace
