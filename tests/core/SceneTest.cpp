/*
 * Checks scene changes through the engine: a background load that waits for leave to activate, and
 * requests for a name that was not registered. Scenes are registered as functions that create
 * their objects, and the shared Recorder log shows the order in which the old scene goes and the
 * new one is built.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/HeadlessHost.h"
#include "tests/core/Recorder.h"

using namespace Platform;

namespace {

TEST(Scenes, BackgroundLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
    std::vector<std::string> log;  // outlives the host: teardown hooks write to it
    HeadlessHost host;
    SceneManager::Register("Intro", [&log] { Object::Create("intro-thing")->AddComponent<TestSupport::Recorder>(log, "intro"); });
    SceneManager::Register("Main Scene", [&log] { Object::Create("main-thing")->AddComponent<TestSupport::Recorder>(log, "main"); });
    Engine& engine = host.GetEngine();
    engine.Scenes().LoadScene("Intro");
    host.Step(1);
    Object* keeper = Object::Create("keeper");
    Object::DontDestroyOnLoad(keeper);
    // A Ref can still be tested after its object is gone, which a raw pointer cannot.
    Ref<Object> intro(engine.FindObject("intro-thing"));
    ASSERT_TRUE(intro);

    auto load = engine.Scenes().LoadSceneAsync("Main Scene");
    load->SetAllowActivation(false);
    float last = 0.f;
    for (int i = 0; i < 30; ++i) {
        host.Step(1);
        EXPECT_GE(load->Progress(), last);
        last = load->Progress();
    }
    EXPECT_FLOAT_EQ(load->Progress(), 0.9f);
    EXPECT_FALSE(load->IsDone());
    EXPECT_TRUE(intro);
    EXPECT_EQ(engine.Scenes().ActiveSceneName(), "Intro");

    // Drops the entries of the intro scene's own life, so that the log holds the switch alone.
    log.clear();
    load->SetAllowActivation(true);
    // One step does the whole switch, up to the new object's first late update.
    host.Step(1);
    EXPECT_TRUE(load->IsDone());
    EXPECT_FLOAT_EQ(load->Progress(), 1.f);
    EXPECT_EQ(engine.Scenes().ActiveSceneName(), "Main Scene");
    EXPECT_FALSE(intro) << "the old scene's objects are gone";
    EXPECT_NE(engine.FindObject("keeper"), nullptr) << "kept objects survive";
    EXPECT_NE(engine.FindObject("main-thing"), nullptr);
    EXPECT_EQ(TestSupport::Join(log),
              "intro.disable intro.destroy main.create main.enable main.start main.update main.late");
}

TEST(Scenes, UnknownSceneIsRefusedAndNothingChanges) {
    HeadlessHost host;
    Object::Create("stays");
    host.GetEngine().Scenes().LoadScene("Nowhere");
    auto load = host.GetEngine().Scenes().LoadSceneAsync("Nowhere");
    host.Step(20);
    // A refused load still returns an operation that can be asked; it just does not become done.
    EXPECT_FALSE(load->IsDone());
    EXPECT_NE(host.GetEngine().FindObject("stays"), nullptr);
}

}  // namespace
