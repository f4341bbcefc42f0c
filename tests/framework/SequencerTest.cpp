/*
 * Exercises a chain of steps that run one after another, and the way a scene runs such a chain
 * before its singletons are initialised. The step functions write their name into one event list
 * and keep the callback they were handed, so a test ends a step by calling the kept callback when
 * it chooses. A marker follows each counted frame, so the finished list shows both the order of
 * events and the frame they fell in. The scene's progress indicator writes to the same list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/Scene.h"
#include "framework/core/Sequencer.h"
#include "framework/core/SingletonBehaviour.h"
#include "platform/core/HeadlessHost.h"
#include "tests/framework/LogCapture.h"

using Orvix::Scene;
using Orvix::Sys::Sequencer;
using Platform::HeadlessHost;
using Platform::Object;
using TestSupport::LogCapture;

namespace {

class SequencerTest : public ::testing::Test {
protected:
    // Running the static pass here uses up entries an earlier test left pending, so they cannot
    // show up in this test's events.
    SequencerTest() {
        Scene::InitializeSingleton();
        Scene::SetProgressIndicator([this](bool show) { events.push_back(show ? "progress on" : "progress off"); });
    }
    // The indicator holds a pointer to this fixture, so it is taken back before the members it
    // writes to are destroyed.
    ~SequencerTest() override { Scene::SetProgressIndicator(nullptr); }

    // Steps one frame and writes a frame marker.
    void Frame() {
        host.Step(1);
        events.push_back("|");
    }

    // The callback is kept even when the step reports itself finished, so pending[i] belongs to
    // the i-th step that started, counted from zero: after a (true) and b (false), pending[1] is
    // b's.
    Sequencer::Processor At(const std::string& name, bool finishesAtOnce) {
        return [this, name, finishesAtOnce](Sequencer&, Sequencer::NextTriggerCallback next) {
            events.push_back(name);
            pending.push_back(std::move(next));
            return finishesAtOnce;
        };
    }

    LogCapture capture;
    HeadlessHost host;
    std::vector<std::string> events;
    std::vector<Sequencer::NextTriggerCallback> pending;
};

TEST_F(SequencerTest, StepsRunOneAfterAnotherAndTheEndFollowsAFrameLater) {
    Sequencer* sequencer = Object::Create("seq")->AddComponent<Sequencer>();
    sequencer->Initialize([this] { events.push_back("end"); });
    sequencer->AddProcessor(At("a", true));
    sequencer->AddProcessor(At("b", false));
    sequencer->AddProcessor(At("c", true));
    sequencer->Run();
    sequencer->Run();  // already running: no second chain
    Frame();
    Frame();
    ASSERT_EQ(pending.size(), 2u);
    pending[1]();  // b is done
    EXPECT_TRUE(sequencer->IsRunning());
    Frame();  // noticed at the end of this frame: c runs, the chain is empty
    EXPECT_FALSE(sequencer->IsRunning());
    Frame();  // the end callback, one frame later
    EXPECT_EQ(events, (std::vector<std::string>{"a", "b", "|", "|", "c", "|", "end", "|"}));
}

TEST_F(SequencerTest, ALateTriggerOfAnEarlierStepDoesNotEndTheCurrentOne) {
    Sequencer* sequencer = Object::Create("seq")->AddComponent<Sequencer>();
    sequencer->AddProcessor(At("a", false));
    sequencer->AddProcessor(At("b", false));
    sequencer->Run();
    pending[0]();
    Frame();
    ASSERT_EQ(pending.size(), 2u);
    pending[0]();  // a again, long after it ended
    Frame();
    EXPECT_TRUE(sequencer->HasCurrentStep());
    // Ends the current step without its own callback. b was the last one, so the next frame finds
    // the chain empty.
    sequencer->OnEndProcess();
    Frame();
    EXPECT_FALSE(sequencer->IsRunning());
}

class ChainScene : public Scene {
public:
    std::vector<std::string>* events = nullptr;
    void OnEndSequenceProcessor() override {
        events->push_back("scene end");
        Scene::OnEndSequenceProcessor();
    }
};

class Ordered : public Orvix::Generic::SingletonBehaviour<Ordered> {
public:
    std::vector<std::string>* events = nullptr;

protected:
    void OnInitialize() override { events->push_back("singletons"); }
};

TEST_F(SequencerTest, SceneWithAChainInitialisesItsSingletonsWhenTheChainEnds) {
    Object* managerObject = Object::Create("m");
    // Stays off until events is set, because OnInitialize writes through that pointer.
    managerObject->SetActive(false);
    managerObject->AddComponent<Ordered>()->events = &events;
    managerObject->SetActive(true);
    Object* sceneObject = Object::Create("Scene");
    sceneObject->SetActive(false);
    auto* scene = sceneObject->AddComponent<ChainScene>();
    scene->events = &events;
    // Added while the scene is still off, so the chain is in place when the scene starts.
    scene->RegisterSequencer(At("step", false));
    sceneObject->SetActive(true);
    Frame();
    ASSERT_NE(scene->GetSequencer(), nullptr);
    EXPECT_EQ(scene->GetSequencer()->GetObject().Name(), "[Sequence processor]");
    EXPECT_EQ(scene->GetSequencer()->GetTransform().Parent(), &sceneObject->GetTransform());
    EXPECT_TRUE(capture.Contains(LogCapture::Line("TRACE", "Start sequenced processor.")));
    pending[0]();
    Frame();
    Frame();
    // The callback shows no effect in the frame that follows it; the scene's end and the singleton
    // pass come one frame later, with the indicator switched off in between.
    EXPECT_EQ(events, (std::vector<std::string>{"step", "|", "|", "scene end", "progress off", "singletons", "|"}));
    EXPECT_TRUE(capture.Contains(LogCapture::Line("TRACE", "End sequenced processor.")));
    EXPECT_EQ(scene->GetSequencer(), nullptr);
    EXPECT_EQ(sceneObject->GetTransform().ChildCount(), 0u);
}

TEST_F(SequencerTest, SceneWithoutAChainEndsItsSequenceAtOnce) {
    Object* sceneObject = Object::Create("Scene");
    auto* scene = sceneObject->AddComponent<ChainScene>();
    scene->events = &events;
    // With no steps the end hook runs inside this call and false comes back, without a sequencer
    // object or a frame.
    EXPECT_FALSE(scene->StartSequencedProcess());
    EXPECT_EQ(events, (std::vector<std::string>{"scene end"}));
    EXPECT_EQ(sceneObject->GetTransform().ChildCount(), 0u);
    EXPECT_EQ(capture.Count("Start sequenced processor."), 0u);
}

}  // namespace
