/*
 * Exercises scene singletons, system singletons that can outlive a scene, plain singletons made on
 * first use, the initializer list and type names. Singleton behaviours enter a static pending list
 * with an order; a pass over that list, run by a starting scene or called directly, initialises
 * them, and their hooks write into a global event list that the tests compare. Both lists outlive
 * a single test, so the fixture empties them before the test body runs. A captured log shows the
 * refusals, warnings and resets that leave no event.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/GenericSingleton.h"
#include "framework/core/Initializer.h"
#include "framework/core/Scene.h"
#include "framework/core/SingletonBehaviour.h"
#include "framework/core/SystemBehaviour.h"
#include "framework/core/TypeName.h"
#include "platform/core/Application.h"
#include "platform/core/HeadlessHost.h"
#include "platform/core/SceneManager.h"
#include "tests/framework/LogCapture.h"

using Orvix::Scene;
using Orvix::Generic::SingletonBehaviour;
using Orvix::Generic::SystemBehaviour;
using Platform::HeadlessHost;
using Platform::Object;
using TestSupport::LogCapture;

namespace {

std::vector<std::string> g_events;

// Each N makes a separate type with its own instance slot, so one test can hold several singletons
// and tell them apart by number.
template <int N>
class Manager : public SingletonBehaviour<Manager<N>> {
protected:
    void OnInitialize() override { g_events.push_back("init:" + std::to_string(N)); }
};

class FakeUIManager : public SingletonBehaviour<FakeUIManager> {
public:
    int initialized = 0;
    void OnUpdate() override { g_events.push_back("update:ui"); }

protected:
    void OnInitialize() override {
        ++initialized;
        g_events.push_back("init:ui");
    }
};

class FakeService : public SystemBehaviour<FakeService> {
public:
    // Answers before returning, so the caller may read the result on the next line; an empty
    // callback is accepted.
    void Initialize(InitializeCallback callback) override {
        if (callback) callback(true);
    }
};

class TestScene : public Scene {
public:
    // The base call comes first because it runs the singleton pass; the "scene start" entry
    // therefore lands after the init entries.
    void OnStart() override {
        Scene::OnStart();
        g_events.push_back("scene start");
    }
};

// Creates a singleton of type M with its order set before it is first active.
template <class M>
M* MakeSingleton(const std::string& name, int order) {
    Object* o = Object::Create(name);
    o->SetActive(false);
    M* m = o->AddComponent<M>();
    m->SetInitializeOrder(order);
    o->SetActive(true);
    return m;
}

class SingletonTest : public ::testing::Test {
protected:
    SingletonTest() {
        g_events.clear();
        // Entries left by an earlier test belong to objects of an engine that is gone.
        Scene::InitializeSingleton();
        // Drops whatever that pass logged, so tests that count lines start from zero.
        capture.Clear();
    }

    LogCapture capture;
    HeadlessHost host;
};

TEST_F(SingletonTest, ScenePassInitialisesInAscendingOrderInsideTheStartHook) {
    struct Case {
        std::vector<int> orders;  // of Manager<0>, <1>, <2> (fewer when shorter)
        std::vector<std::string> expected;
    };
    // With orders 0, 0 and -7, Manager<2> goes first and the tie between Manager<0> and Manager<1>
    // falls to the one created first.
    const Case cases[] = {
        {{5, -1}, {"init:1", "init:0"}},
        {{3, 1, 2}, {"init:1", "init:2", "init:0"}},
        {{0, 0, -7}, {"init:2", "init:0", "init:1"}},
    };
    for (const Case& c : cases) {
        // A fresh host per case, since a manager still alive from the case before would make the
        // new one a refused second instance.
        HeadlessHost caseHost;
        g_events.clear();
        if (c.orders.size() > 0) MakeSingleton<Manager<0>>("m0", c.orders[0]);
        if (c.orders.size() > 1) MakeSingleton<Manager<1>>("m1", c.orders[1]);
        if (c.orders.size() > 2) MakeSingleton<Manager<2>>("m2", c.orders[2]);
        Object::Create("Scene")->AddComponent<TestScene>();
        EXPECT_TRUE(g_events.empty());
        caseHost.Step(1);
        std::vector<std::string> expected = c.expected;
        expected.push_back("scene start");
        EXPECT_EQ(g_events, expected);
        EXPECT_EQ(Scene::PendingSingletonCount(), 0u);
    }
}

TEST_F(SingletonTest, UnsetOrderIsMinusOne) {
    Manager<0>* m = Object::Create("m")->AddComponent<Manager<0>>();
    // Orders -2 and 0 enclose the default -1, so the result shows where an unset order sorts.
    MakeSingleton<Manager<1>>("m1", -2);
    MakeSingleton<Manager<2>>("m2", 0);
    EXPECT_EQ(m->InitializeOrder(), -1);
    Scene::InitializeSingleton();
    EXPECT_EQ(g_events, (std::vector<std::string>{"init:1", "init:0", "init:2"}));
    EXPECT_TRUE(capture.Contains(LogCapture::Line("TRACE", "Initialize Singleton: Manager<0> on m (order -1)")));
}

TEST_F(SingletonTest, OrderSetAfterCreationMovesThePendingRegistration) {
    auto* late = Object::Create("late")->AddComponent<Manager<0>>();
    MakeSingleton<Manager<1>>("m1", 1);
    // The entry was filed under -1 on creation, ahead of m1; moving it to 2 puts it behind m1's 1.
    late->SetInitializeOrder(2);
    Scene::InitializeSingleton();
    EXPECT_EQ(g_events, (std::vector<std::string>{"init:1", "init:0"}));
}

TEST_F(SingletonTest, EntriesAddedDuringThePassRunAtItsEndInTheOrderAdded) {
    MakeSingleton<Manager<0>>("m0", 1);
    Scene::RegisterSingleton(0, [] {
        g_events.push_back("adder");
        // The order of an entry added in mid-pass is ignored: -100 runs before -200, and both run
        // after m0 with its order of 1.
        Scene::RegisterSingleton(-100, [] { g_events.push_back("late:-100"); });
        Scene::RegisterSingleton(-200, [] { g_events.push_back("late:-200"); });
    });
    Scene::InitializeSingleton();
    EXPECT_EQ(g_events, (std::vector<std::string>{"adder", "init:0", "late:-100", "late:-200"}));
    EXPECT_EQ(Scene::PendingSingletonCount(), 0u);
}

TEST_F(SingletonTest, SecondInstanceLogsAndStaysInert) {
    FakeUIManager* first = Object::Create("UI")->AddComponent<FakeUIManager>();
    Object* secondObject = Object::Create("UI copy");
    // AddComponent still hands back the refused copy; it exists as a component but does not take
    // over the instance.
    FakeUIManager* second = secondObject->AddComponent<FakeUIManager>();
    const std::string expected = "Already allocated instance. Instance type: FakeUIManager";
    ASSERT_EQ(capture.Count(expected), 1u);
    EXPECT_TRUE(capture.Contains(expected));  // the engine's own log, without the framework header
    EXPECT_EQ(capture.Lines().back().severity, Platform::Debug::Severity::Info);
    EXPECT_EQ(FakeUIManager::Instance(), first);
    EXPECT_TRUE(first->IsRegisteredInstance());
    EXPECT_FALSE(second->IsRegisteredInstance());
    Scene::InitializeSingleton();
    EXPECT_EQ(first->initialized, 1);
    EXPECT_EQ(second->initialized, 0);

    // Destroying the copy must neither empty the slot held by the first nor log the loss of a
    // singleton.
    Object::Destroy(secondObject);
    host.Step(1);
    EXPECT_EQ(FakeUIManager::Instance(), first);
    EXPECT_EQ(capture.Count("Destroyed singletone - "), 0u);
}

TEST_F(SingletonTest, DestroyedInstanceCountsAsAbsent) {
    Object* o = Object::Create("UI");
    o->AddComponent<FakeUIManager>();
    EXPECT_TRUE(FakeUIManager::IsValidInstance());
    Object::Destroy(o);
    // Absent from the moment it is destroyed, not only once it is torn down.
    EXPECT_FALSE(FakeUIManager::IsValidInstance());
    host.Step(1);
    EXPECT_TRUE(capture.Contains(LogCapture::Line("TRACE", "Destroyed singletone - UI")));
    // Leaves only what Instance() writes itself: asking for an absent instance gives null and one
    // warning.
    capture.Clear();
    EXPECT_EQ(FakeUIManager::Instance(), nullptr);
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Lines()[0].text, "Invalid instance - FakeUIManager");
    EXPECT_EQ(capture.Lines()[0].severity, Platform::Debug::Severity::Warning);
    // A new one may take its place.
    FakeUIManager* next = Object::Create("UI 2")->AddComponent<FakeUIManager>();
    EXPECT_EQ(FakeUIManager::Instance(), next);
}

TEST_F(SingletonTest, SingletonDestroyedBeforeThePassIsNotInitialised) {
    Object* o = Object::Create("UI");
    o->AddComponent<FakeUIManager>();
    Object::Destroy(o);
    host.Step(1);
    // A pending entry can outlive its singleton, so the pass has to check that the target still
    // exists before calling it.
    Scene::InitializeSingleton();
    EXPECT_TRUE(g_events.empty());
}

TEST_F(SingletonTest, ResetSystemReachesTheInstance) {
    FakeUIManager::ResetSystem();  // none present: nothing happens
    EXPECT_EQ(capture.Count("Reset singletone"), 0u);
    Object::Create("UI")->AddComponent<FakeUIManager>();
    FakeUIManager::ResetSystem();
    EXPECT_TRUE(capture.Contains(LogCapture::Line("TRACE", "Reset singletone - UI")));
}

TEST_F(SingletonTest, SystemSingletonAtTheTopSurvivesASceneChange) {
    // The next scene brings its own FakeService, which must be refused because the first one is
    // still there.
    Platform::SceneManager::Register("SingletonTest.Next", [] { Object::Create("Service copy")->AddComponent<FakeService>(); });
    Object* serviceObject = Object::Create("Service");
    FakeService* service = serviceObject->AddComponent<FakeService>();
    Object* holder = Object::Create("Holder");
    Object* child = Object::Create("Child service", &holder->GetTransform());
    FakeUIManager* sceneManager = child->AddComponent<FakeUIManager>();
    ASSERT_NE(sceneManager, nullptr);
    host.GetEngine().Scenes().LoadScene("SingletonTest.Next");
    host.Step(1);
    EXPECT_EQ(FakeService::Instance(), service);
    EXPECT_FALSE(FakeUIManager::IsValidInstance());
    EXPECT_EQ(capture.Count("Already allocated instance. Instance type: FakeService"), 1u);
    EXPECT_EQ(Scene::PendingSingletonCount(), 1u);  // the scene manager's entry, now dead
    // Running the dead entry calls nothing, and neither service had added one, as the count of 1
    // shows.
    Scene::InitializeSingleton();
    EXPECT_TRUE(g_events.empty());
    bool called = false;
    service->Initialize([&](bool ok) { called = ok; });
    EXPECT_TRUE(called);
}

TEST_F(SingletonTest, SystemSingletonUnderAParentStaysWithItsScene) {
    Platform::SceneManager::Register("SingletonTest.Empty", [] {});
    Object* holder = Object::Create("Holder");
    // The parent makes the difference from the test above: below another object the service is not
    // kept and goes when its scene is replaced.
    Object::Create("Service", &holder->GetTransform())->AddComponent<FakeService>();
    EXPECT_TRUE(FakeService::IsValidInstance());
    host.GetEngine().Scenes().LoadScene("SingletonTest.Empty");
    host.Step(1);
    EXPECT_FALSE(FakeService::IsValidInstance());
}

class FakeCamera : public Platform::Component {};

TEST_F(SingletonTest, SceneKeepsItsMainCameraWeakly) {
    auto* scene = Object::Create("Scene")->AddComponent<TestScene>();
    EXPECT_EQ(scene->MainCamera<FakeCamera>(), nullptr);
    Object* cameraObject = Object::Create("Main Camera");
    auto* camera = cameraObject->AddComponent<FakeCamera>();
    scene->SetMainCamera(camera);
    EXPECT_EQ(scene->MainCamera<FakeCamera>(), camera);
    // The scene does not keep the camera alive and must return null afterwards, not a pointer to a
    // destroyed component.
    Object::Destroy(cameraObject);
    host.Step(1);
    EXPECT_EQ(scene->MainCamera<FakeCamera>(), nullptr);
}

TEST_F(SingletonTest, QuitAsksThePlatformToEnd) {
    EXPECT_FALSE(Platform::Application::QuitRequested());
    Scene::Quit();
    EXPECT_TRUE(Platform::Application::QuitRequested());
}

struct Counter : Orvix::Generic::GenericSingleton<Counter> {
    int value = 0;
};

TEST(GenericSingletonTest, MadeOnFirstUseAndReplacedByReset) {
    Counter& first = Counter::Instance();
    first.value = 5;
    EXPECT_EQ(Counter::Instance().value, 5);
    EXPECT_EQ(&Counter::Instance(), &first);
    EXPECT_TRUE(first.Initialize());
    first.Reset();
    // Read through Instance() again, because Reset replaces the object and first need not name the
    // new one.
    EXPECT_EQ(Counter::Instance().value, 0);
}

// Holds the log by reference, so the log has to be declared before the steps and outlive them.
struct Step : Orvix::IInitializable {
    Step(int order, std::vector<int>& log) : order(order), log(log) {}
    int32_t InitializeOrder() const override { return order; }
    void Initialize() override { log.push_back(order); }
    int order;
    std::vector<int>& log;
};

TEST(InitializerTest, CallsTheListInArrayOrderOnCreation) {
    HeadlessHost host;
    std::vector<int> log;
    Step late(9, log), early(1, log);
    Object* o = Object::Create("Init");
    o->SetActive(false);
    auto* initializer = o->AddComponent<Orvix::Initializer>();
    // The null entry is skipped and InitializeOrder() is not used for sorting: 9 runs before 1
    // because it stands first.
    initializer->SetInitializables({&late, nullptr, &early});
    EXPECT_TRUE(log.empty());
    o->SetActive(true);
    EXPECT_EQ(log, (std::vector<int>{9, 1}));
}

// Namespaces are dropped, here an anonymous one as well, while template arguments stay: Manager<3>
// keeps its 3.
TEST(TypeNameTest, NamesAreUnqualified) {
    EXPECT_EQ(Orvix::TypeName<FakeUIManager>(), "FakeUIManager");
    EXPECT_EQ(Orvix::TypeName<Manager<3>>(), "Manager<3>");
    EXPECT_EQ(Orvix::TypeName<Orvix::Scene>(), "Scene");
    EXPECT_EQ(Orvix::TypeName<int>(), "int");
}

}  // namespace
