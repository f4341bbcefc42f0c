/*
 * Checks the order in which components get their hooks, when destruction takes effect, and how
 * templates and component searches treat an object tree. Recorder components append each hook's
 * name to a log, which is joined with spaces and compared with an expected line. The lifecycle
 * scenarios are a table run by one parameterised test; the rest are tests of their own. Each log
 * is declared before its host, since tearing down the host can still run hooks that write to it.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/HeadlessHost.h"
#include "platform/core/Templates.h"
#include "tests/core/Recorder.h"

using namespace Platform;
using TestSupport::Join;
using TestSupport::Recorder;

namespace {

// One scenario: the script acts on a fresh host and the log must then read as `expected`. Scripts
// push "|" to mark a moment, which shows whether a hook ran inside a call or in a later step. The
// name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
struct LifecycleCase {
    const char* name;
    std::function<void(HeadlessHost&, std::vector<std::string>&)> script;
    const char* expected;
};

// GoogleTest finds this by argument lookup and prints the name in failures instead of the struct's
// raw bytes.
void PrintTo(const LifecycleCase& c, std::ostream* os) { *os << c.name; }

class Lifecycle : public ::testing::TestWithParam<LifecycleCase> {};

TEST_P(Lifecycle, HooksArriveInOrder) {
    std::vector<std::string> log;  // outlives the host: teardown hooks write to it
    HeadlessHost host;
    GetParam().script(host, log);
    EXPECT_EQ(Join(log), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, Lifecycle, ::testing::Values(
    LifecycleCase{"CreatedActive", [](HeadlessHost& host, std::vector<std::string>& log) {
        Object* o = Object::Create("a");
        o->AddComponent<Recorder>(log);
        // Create and enable land before this mark, so they run inside AddComponent; start waits
        // for the first step and does not come again in the second.
        log.push_back("|");
        host.Step(2);
    }, "create enable | start update late update late"},
    LifecycleCase{"CreatedInactiveThenActivated", [](HeadlessHost& host, std::vector<std::string>& log) {
        Object* o = Object::Create("a");
        o->SetActive(false);
        o->AddComponent<Recorder>(log);
        host.Step(1);
        log.push_back("|");
        o->SetActive(true);
        log.push_back("|");
        host.Step(1);
    }, "| create enable | start update late"},
    LifecycleCase{"ChildOfInactiveParent", [](HeadlessHost& host, std::vector<std::string>& log) {
        Object* parent = Object::Create("p");
        parent->SetActive(false);
        Object* child = Object::Create("c", &parent->GetTransform());
        child->AddComponent<Recorder>(log);
        host.Step(1);
        log.push_back("|");
        // Waking the parent creates and enables the child's component at once. It is put to sleep
        // again before any step, so start never comes.
        parent->SetActive(true);
        parent->SetActive(false);
    }, "| create enable disable"},
    LifecycleCase{"DisabledComponent", [](HeadlessHost& host, std::vector<std::string>& log) {
        Object* o = Object::Create("a");
        o->SetActive(false);
        auto* r = o->AddComponent<Recorder>(log);
        // Disabled before its object is first active: activation still brings create, but enable
        // and start wait until the component itself is enabled.
        r->SetEnabled(false);
        o->SetActive(true);
        host.Step(1);
        log.push_back("|");
        r->SetEnabled(true);
        host.Step(1);
        log.push_back("|");
        r->SetEnabled(false);
        host.Step(1);
    }, "create | enable start update late | disable"},
    LifecycleCase{"DestroyedDuringOwnUpdate", [](HeadlessHost& host, std::vector<std::string>& log) {
        Object* o = Object::Create("a");
        auto* r = o->AddComponent<Recorder>(log);
        // Destroyed in the middle of its update: the same frame's late hook is skipped, and
        // disable and destroy follow without it.
        r->onUpdate = [](Recorder& self) { Object::Destroy(&self.GetObject()); };
        host.Step(2);
    }, "create enable start update disable destroy"},
    LifecycleCase{"DestroyedBeforeStart", [](HeadlessHost& host, std::vector<std::string>& log) {
        Object* o = Object::Create("a");
        o->AddComponent<Recorder>(log);
        // No step has run yet, so start and update never come, but the hooks already given are
        // still paired with disable and destroy.
        Object::Destroy(o);
        host.Step(2);
    }, "create enable disable destroy"},
    LifecycleCase{"NeverActiveIsNeverCreatedNorDestroyed", [](HeadlessHost& host, std::vector<std::string>& log) {
        Object* o = Object::Create("a");
        o->SetActive(false);
        o->AddComponent<Recorder>(log);
        // Create never ran, so destroy must not run either and the log stays empty.
        Object::Destroy(o);
        host.Step(1);
    }, ""},
    LifecycleCase{"ReactivatedAfterStartUpdatesAgain", [](HeadlessHost& host, std::vector<std::string>& log) {
        Object* o = Object::Create("a");
        o->AddComponent<Recorder>(log);
        host.Step(1);
        log.push_back("|");
        o->SetActive(false);
        host.Step(1);
        log.push_back("|");
        // Start belongs to the component's whole life, not to each activation: waking it again
        // brings enable and then update, without a second start.
        o->SetActive(true);
        host.Step(1);
    }, "create enable start update late | disable | enable update late"},
    LifecycleCase{"OthersTornDownAroundItKeepItsHooks", [](HeadlessHost& host, std::vector<std::string>& log) {
        // The first component logs here so that its own hooks stay out of the compared line; it is
        // there to be removed from ahead of the others.
        std::vector<std::string> elsewhere;
        Object* before = Object::Create("before");
        before->AddComponent<Recorder>(elsewhere);
        Object* o = Object::Create("a");
        auto* r = o->AddComponent<Recorder>(log, "a");
        Object* after = Object::Create("after");
        auto* late = after->AddComponent<Recorder>(log, "b");
        late->SetEnabled(false);
        host.Step(1);
        log.push_back("|");
        Object::Destroy(before);
        // From this call on `a` gets no update, but its disable and destroy come only after `c`,
        // added meanwhile, has been through its first whole frame.
        Object::Destroy(r);
        o->AddComponent<Recorder>(log, "c");
        host.Step(1);
        log.push_back("|");
        // `b` was added before `c` but is enabled after it, and still updates first: the order
        // follows adding, not enabling.
        late->SetEnabled(true);
        host.Step(1);
    }, "a.create a.enable b.create b.enable b.disable a.start a.update a.late | c.create c.enable c.start c.update c.late a.disable a.destroy | b.enable b.start b.update c.update b.late c.late"},
    LifecycleCase{"FocusLossPauses", [](HeadlessHost& host, std::vector<std::string>& log) {
        Object* o = Object::Create("a");
        o->AddComponent<Recorder>(log);
        host.Step(1);
        // Drops the start-up hooks so the line begins at the focus change. Updates go on while
        // paused in this host.
        log.clear();
        host.SetFocus(false);
        host.Step(1);
        host.SetFocus(true);
        host.Step(1);
    }, "pause update late resume update late"}),
    [](const ::testing::TestParamInfo<LifecycleCase>& info) { return std::string(info.param.name); });

TEST(WeakHandles, ReadNullOnceTheObjectIsTornDown) {
    std::vector<std::string> log;  // outlives the host: teardown hooks write to it
    HeadlessHost host;
    Object* o = Object::Create("a");
    Object* child = Object::Create("child", &o->GetTransform());
    auto* r = child->AddComponent<Recorder>(log);
    Ref<Object> object(o), childRef(child);
    Ref<Recorder> component(r);
    // Marks the object as destroyed at once, while handles stay valid until the frame's end. The
    // child and its component go with it, so all three handles must then read null.
    Object::Destroy(o);
    EXPECT_TRUE(object) << "destruction waits for the end of the frame";
    EXPECT_TRUE(o->IsDestroyed());
    host.Step(1);
    EXPECT_FALSE(object);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(component);
    // A new object may take the freed slot; the old handles must not see it.
    Object* reuse = Object::Create("b");
    Object* reuse2 = Object::Create("c");
    EXPECT_FALSE(object);
    EXPECT_FALSE(childRef);
    EXPECT_TRUE(Ref<Object>(reuse) && Ref<Object>(reuse2));
    // Only the two new objects are left; the destroyed parent and child no longer count.
    EXPECT_EQ(host.GetEngine().ObjectCount(), 2u);
}

TEST(Destruction, DelayedByGameTimeAndComponentsAlone) {
    std::vector<std::string> log;  // outlives the host: teardown hooks write to it
    HeadlessHost host;
    Object* o = Object::Create("a");
    Object::Destroy(o, 0.5f);
    Ref<Object> ref(o);
    // 29 frames are 0.483 s and 31 are 0.517 s. The checks stand either side of 0.5 s, so rounding
    // in the summed frame times cannot tip them.
    host.Step(29);
    EXPECT_TRUE(ref);
    host.Step(2);
    EXPECT_FALSE(ref);

    Object* keep = Object::Create("keep");
    auto* r = keep->AddComponent<Recorder>(log);
    Ref<Recorder> rr(r);
    // Destroying a component leaves its object alive: `keep` is still used below and just no
    // longer finds a Recorder.
    Object::Destroy(r);
    host.Step(1);
    EXPECT_FALSE(rr);
    EXPECT_EQ(keep->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(Join(log), "create enable disable destroy");
}

// Looks for Recorders from within its own create hook and keeps the answers, which tells whether
// the rest of the tree was there by then.
class Finder : public Behaviour {
public:
    void OnCreate() override {
        Behaviour::OnCreate();
        foundSibling = GetObject().GetComponent<Recorder>() != nullptr;
        foundChild = GetObject().GetComponentInChildren<Recorder>() != nullptr;
    }
    bool foundSibling = false, foundChild = false;
};

TEST(Templates, BuildWholeTreeBeforeCreationHooks) {
    std::vector<std::string> log;  // outlives the host: teardown hooks write to it
    HeadlessHost host;
    Templates::Register("Blocks/Block", [&log](Object& root) {
        // Finder is added first on purpose: on a live object its create hook would run right here,
        // before any Recorder exists. Both finds succeed only if the hooks are held back until the
        // recipe is done.
        root.AddComponent<Finder>();
        root.AddComponent<Recorder>(log, "root");
        Object* child = Object::Create("Top", &root.GetTransform());
        child->AddComponent<Recorder>(log, "child");
    });
    Object* block = Instantiate("Blocks/Block");
    ASSERT_NE(block, nullptr);
    // The object is named after the last part of the template's path.
    EXPECT_EQ(block->Name(), "Block");
    EXPECT_EQ(block->GetTransform().ChildCount(), 1u);
    auto* finder = block->GetComponent<Finder>();
    EXPECT_TRUE(finder->foundSibling);
    EXPECT_TRUE(finder->foundChild);
    EXPECT_EQ(Join(log), "root.create root.enable child.create child.enable");
    EXPECT_EQ(Instantiate("Blocks/Missing"), nullptr);
}

TEST(Templates, RegisteringAPathAgainKeepsEarlierPointersAlive) {
    HeadlessHost host;
    Templates::Register("Tests/Again", [](Object& root) { Object::Create("First", &root.GetTransform()); });
    const Template* held = Templates::Find("Tests/Again");
    ASSERT_NE(held, nullptr);
    // A second registration (a catalogue read twice) used to free the recipe `held` points at.
    Templates::Register("Tests/Again", [](Object& root) { Object::Create("Second", &root.GetTransform()); });
    // Registering again replaces the recipe in place: the address stays the same, and building
    // from the old pointer below gives the new child, "Second".
    EXPECT_EQ(Templates::Find("Tests/Again"), held);
    Object* made = Instantiate(*held);
    ASSERT_EQ(made->GetTransform().ChildCount(), 1u);
    EXPECT_EQ(made->GetTransform().GetChild(0)->GetObject().Name(), "Second");
    EXPECT_EQ(made->Name(), "Again");
}

TEST(Components, FoundInChildrenAndParentsWithInactiveOnRequest) {
    std::vector<std::string> log;  // outlives the host: teardown hooks write to it
    HeadlessHost host;
    Object* root = Object::Create("root");
    Object* mid = Object::Create("mid", &root->GetTransform());
    Object* leaf = Object::Create("leaf", &mid->GetTransform());
    auto* r = leaf->AddComponent<Recorder>(log);
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), r);
    // The search upwards begins at the object itself, not at its parent.
    EXPECT_EQ(leaf->GetComponentInParent<Recorder>(), r);
    // The leaf is now inactive through its parent, though its own flag was not touched; searches
    // pass it by unless true is given.
    mid->SetActive(false);
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(true), r);
    std::vector<Recorder*> all;
    root->GetComponentsInChildren(all, true);
    EXPECT_EQ(all.size(), 1u);
    Object* other = Object::Create("other", &root->GetTransform());
    auto* top = root->AddComponent<Recorder>(log);
    EXPECT_EQ(other->GetComponentInParent<Recorder>(), top);
}

}  // namespace
