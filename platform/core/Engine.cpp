/*
 * Owns the objects and systems of a running game and moves them forward one frame at a time. Every
 * object sits in m_objects, and those without a parent also in m_roots, from which scenes are
 * unloaded and the engine is taken down. Frame() fixes the order in which input, fixed steps,
 * starts, updates, routines, tweens, late updates and rendering see each other's results. Requests
 * to destroy are queued and carried out by TearDownDestroyed at the end of the frame or after a
 * scene unload. m_frameReady runs parallel to m_frameComponents and must change with it.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/core/Debug.h"

namespace Platform {
namespace {
Engine* s_current = nullptr;
constexpr int MAX_FIXED_STEPS_PER_FRAME = 8;
// Bounds a chain of OnStart calls that keep queueing more starts; what is left over waits in the
// queue for the next frame.
constexpr int MAX_START_PASSES = 64;
}  // namespace

// Engines can nest: the one current until now is remembered in m_previous and comes back when this
// one is destroyed. The reserved sizes are starting capacities, not limits.
Engine::Engine(const EngineConfig& config)
    : m_config(config), m_previous(s_current), m_screenWidth(config.screenWidth), m_screenHeight(config.screenHeight) {
    s_current = this;
    m_objects.reserve(1024);
    m_roots.reserve(256);
    m_frameComponents.reserve(1024);
    m_frameReady.reserve(1024);
    m_startQueue.reserve(256);
    m_startWork.reserve(256);
    m_destroyQueue.reserve(256);
    m_componentDestroyQueue.reserve(64);
    m_delayedDestroys.reserve(64);
    m_subtreeScratch.reserve(64);
    if (!config.dataDir.empty()) SetDataPath(config.dataDir);
}

Engine::~Engine() {
    Engine* outer = s_current;
    // Hooks run during teardown look up Engine::Current(), so it must be this engine until the
    // end. Afterwards an engine that was current stays so: with A made before B, destroying B
    // brings back A, while destroying A first leaves B current.
    s_current = this;
    // Tear down from the last root so dependants made later go first.
    while (!m_roots.empty()) {
        Object* root = m_roots.back();
        root->MarkDestroyed();
        TearDown(*root);
    }
    m_routines.Clear();
    // Systems go after objects and routines, since components still call them from their last
    // hooks, as AudioSource does to stop its voices.
    m_systems.clear();
    s_current = outer == this ? m_previous : outer;
}

Engine& Engine::Current() {
    if (!s_current) {
        Debug::LogError("No engine is running: create a host (or a Platform::Engine in a test) first");
        std::abort();
    }
    return *s_current;
}

bool Engine::HasCurrent() { return s_current != nullptr; }

const std::string& Engine::DataPath() {
    // Worked out on first use unless a path was set before. An empty variable counts as unset:
    // with no XDG_DATA_HOME and HOME=/home/u the result is /home/u/.local/share/tavrin/.
    if (m_dataPath.empty()) {
        std::string base;
        if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
            base = xdg;
        } else if (const char* home = std::getenv("HOME"); home && *home) {
            base = std::string(home) + "/.local/share";
        } else {
            base = ".";
        }
        SetDataPath(base + "/tavrin");
    }
    return m_dataPath;
}

void Engine::SetDataPath(std::string path) {
    if (path.empty()) return;
    if (path.back() != '/') path += '/';
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    // A failure is only logged; the path is kept all the same, so later file access there has to
    // cope with a missing directory.
    if (ec) Debug::LogError("Cannot create the data directory " + path + ": " + ec.message());
    m_dataPath = std::move(path);
}

void Engine::SetScreenSize(int width, int height) {
    m_screenWidth = width;
    m_screenHeight = height;
}

Object* Engine::NewObject(std::string name, Transform* parent) {
    std::unique_ptr<Object> owned(new Object(*this, std::move(name)));
    Object* o = owned.get();
    // The object's slot in m_objects, which TearDown relies on to remove it without a search; it
    // must be updated whenever the object moves.
    o->m_index = m_objects.size();
    m_objects.push_back(std::move(owned));
    if (parent) {
        o->m_transform.m_parent = parent;
        parent->m_children.push_back(&o->m_transform);
    } else {
        // Only roots are given a scene here, and UnloadScene tests only roots; children go with
        // their root.
        o->m_scene = m_scenes.ActiveSceneId();
        m_roots.push_back(o);
    }
    // Comes after the linking, because the result depends on the parent.
    o->m_activeInHierarchy = o->m_activeSelf && o->ParentActive();
    return o;
}

Object* Engine::FindObject(const std::string& name) const {
    // A linear search that skips inactive objects. TearDown moves the last object into a freed
    // slot, so with duplicate names the one found can change over time.
    for (const auto& o : m_objects) {
        if (!o->IsDestroyed() && o->ActiveInHierarchy() && o->Name() == name) return o.get();
    }
    return nullptr;
}

void Engine::BeginBuild(Object& root) {
    // A count rather than a flag, so builds of the same root can nest; each BeginBuild needs its
    // own EndBuild.
    ++root.m_building;
    root.RefreshActivity();
}

void Engine::EndBuild(Object& root) {
    --root.m_building;
    root.RefreshActivity();
}

void Engine::AddRoot(Object& o) { m_roots.push_back(&o); }

void Engine::RemoveRoot(Object& o) {
    auto it = std::find(m_roots.begin(), m_roots.end(), &o);
    if (it != m_roots.end()) m_roots.erase(it);
}

void Engine::QueueStart(Component& c) {
    // The flag keeps a component in the queue at most once until RunStarts takes it out.
    if (c.m_started || c.m_startQueued) return;
    c.m_startQueued = true;
    m_startQueue.push_back(Ref<Component>(&c));
}

void Engine::QueueDestroy(Object& o) { m_destroyQueue.push_back(Ref<Object>(&o)); }

void Engine::QueueDestroy(Component& c) { m_componentDestroyQueue.push_back(Ref<Component>(&c)); }

// Due in game time, so the time scale applies: a delay of 2 at scale 0.5 takes 4 real seconds, and
// at scale 0 it does not run down.
void Engine::DestroyDelayed(Object& o, float delay) { m_delayedDestroys.push_back({Ref<Object>(&o), m_gameTime + delay}); }

void Engine::RunStarts() {
    for (int pass = 0; pass < MAX_START_PASSES && !m_startQueue.empty(); ++pass) {
        // Swapping leaves m_startQueue free for components queued by an OnStart, so the list being
        // walked never grows; they start in the next pass of the same frame.
        m_startWork.swap(m_startQueue);
        for (const Ref<Component>& ref : m_startWork) {
            Component* c = ref.Get();
            if (!c) continue;
            c->m_startQueued = false;
            // A component disabled before its turn is dropped unstarted; with m_startQueued
            // already cleared, it can be queued again later.
            if (c->m_started || !c->m_enableDelivered || c->m_destroyPending) continue;
            c->m_started = true;
            // Noted before OnStart, so the component gets its first OnUpdate in this same frame.
            NoteFrameReadiness(*c);
            c->OnStart();
        }
        m_startWork.clear();
    }
}

void Engine::DeliverPause(bool paused) {
    // Indexed, with the size read anew each time, because a hook may create objects and make the
    // vector reallocate.
    for (size_t i = 0; i < m_objects.size(); ++i) {
        Object* o = m_objects[i].get();
        if (o->IsDestroyed() || !o->ActiveInHierarchy()) continue;
        for (size_t k = 0; k < o->m_components.size(); ++k) {
            Component* c = o->m_components[k].get();
            if (c->m_enableDelivered && !c->m_destroyPending) c->OnApplicationPause(paused);
        }
    }
}

void Engine::NoteFrameReadiness(const Component& c) {
    if (c.m_frameIndex < 0) return;
    // Caches the answer to "is this component due" as its hook mask, 0 when it is not. Must be
    // called after a change to any of these three flags, or the frame loops act on a stale mask.
    const bool due = c.m_started && c.m_enableDelivered && !c.m_destroyPending;
    m_frameReady[static_cast<size_t>(c.m_frameIndex)] = due ? c.m_frameHooks : uint8_t{0};
}

void Engine::TearDownComponent(Component& c) {
    if (c.m_enableDelivered) {
        c.m_enableDelivered = false;
        NoteFrameReadiness(c);
        c.OnDisable();
    }
    if (c.m_created) c.OnDestroy();
    // After the hooks, so routines started by OnDisable or OnDestroy are stopped too.
    m_routines.StopAll(&c);
    if (c.m_frameIndex >= 0) {
        // The slot is emptied, not erased, so the other components' indices stay right until
        // TearDownDestroyed closes the gaps.
        m_frameComponents[static_cast<size_t>(c.m_frameIndex)] = nullptr;
        c.m_frameIndex = -1;
        m_frameComponentsDirty = true;
    }
}

void Engine::TearDown(Object& root) {
    // Hooks first, for the whole subtree, while every object of it still exists.
    // The scratch list is safe to reuse: hooks only queue destruction, they never tear down.
    std::vector<Object*>& subtree = m_subtreeScratch;
    subtree.clear();
    subtree.push_back(&root);
    // The list grows while it is walked, which puts parents before their children: a root with
    // children A and B, where A has a child C, gives root, A, B, C.
    for (size_t i = 0; i < subtree.size(); ++i) {
        Transform& t = subtree[i]->m_transform;
        for (size_t k = 0; k < t.ChildCount(); ++k) subtree.push_back(&t.GetChild(k)->GetObject());
    }
    for (Object* o : subtree) {
        for (size_t k = 0; k < o->m_components.size(); ++k) {
            Component& c = *o->m_components[k];
            if (c.m_enableDelivered) {
                // Cleared before the hook, so TearDownComponent below does not deliver OnDisable a
                // second time. Every OnDisable of the subtree thus runs before the first
                // OnDestroy.
                c.m_enableDelivered = false;
                NoteFrameReadiness(c);
                c.OnDisable();
            }
        }
        o->m_activeInHierarchy = false;
    }
    for (Object* o : subtree) {
        for (size_t k = 0; k < o->m_components.size(); ++k) TearDownComponent(*o->m_components[k]);
    }
    if (root.m_transform.Parent()) {
        root.m_transform.DetachFromParent();
    } else {
        RemoveRoot(root);
    }
    // Children go before parents so no transform outlives its parent's bookkeeping.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        Object* o = *it;
        o->m_transform.m_children.clear();
        o->m_transform.m_parent = nullptr;
        const size_t index = o->m_index;
        std::unique_ptr<Object> owned = std::move(m_objects[index]);
        // Fills the gap with the last object instead of shifting the rest: removing index 1 of 5
        // moves object 4 to slot 1 and leaves 4. When the removed object is itself last, there is
        // nothing to move.
        if (index + 1 != m_objects.size()) {
            m_objects[index] = std::move(m_objects.back());
            m_objects[index]->m_index = index;
        }
        m_objects.pop_back();
        // Freed only once m_objects is consistent again, as destructors may call back into the
        // engine.
        owned.reset();
    }
}

void Engine::TearDownDestroyed() {
    // Hooks may destroy more; keep going until nothing is left.
    while (!m_destroyQueue.empty() || !m_componentDestroyQueue.empty()) {
        while (!m_componentDestroyQueue.empty()) {
            Component* c = m_componentDestroyQueue.back().Get();
            m_componentDestroyQueue.pop_back();
            if (!c || c->m_object->m_destroyPending) continue;  // gone, or goes with its object
            TearDownComponent(*c);
            auto& list = c->m_object->m_components;
            for (auto it = list.begin(); it != list.end(); ++it) {
                if (it->get() == c) {
                    list.erase(it);
                    c->m_object->ForgetLookups();
                    break;
                }
            }
        }
        while (!m_destroyQueue.empty()) {
            Object* o = m_destroyQueue.back().Get();
            m_destroyQueue.pop_back();
            if (o) TearDown(*o);  // null when it went with a parent destroyed earlier
        }
    }
    // Closes the gaps in both lists while keeping the update order: [A, null, B] becomes [A, B],
    // with B's index going from 2 to 1 and its mask moving along. It waits until both queues are
    // empty, so one pass is enough.
    if (m_frameComponentsDirty) {
        size_t out = 0;
        for (size_t i = 0; i < m_frameComponents.size(); ++i) {
            Component* c = m_frameComponents[i];
            if (!c) continue;
            c->m_frameIndex = static_cast<int32_t>(out);
            m_frameReady[out] = m_frameReady[i];
            m_frameComponents[out++] = c;
        }
        m_frameComponents.resize(out);
        m_frameReady.resize(out);
        m_frameComponentsDirty = false;
    }
}

void Engine::UnloadScene(int scene) {
    for (size_t i = m_roots.size(); i-- > 0;) {
        // A teardown can remove more than one root, so the index may lie past the end by now.
        if (i >= m_roots.size()) continue;
        Object* root = m_roots[i];
        if (root->m_scene != scene) continue;
        root->MarkDestroyed();
        TearDown(*root);
    }
    TearDownDestroyed();
    for (size_t i = 0; i < m_systems.size(); ++i) m_systems[i].system->OnSceneUnloaded();
}

void Engine::Frame(double realDelta) {
    // Lets several engines be stepped in turn, each current during its own frame.
    s_current = this;
    // With maxDeltaTime at 0.1, a stall of 2 seconds counts as 0.1, and a negative delta as 0. The
    // real-time clock below adds up these clamped values, so it can fall behind the wall clock.
    const float unscaled = static_cast<float>(std::clamp(realDelta, 0.0, static_cast<double>(m_config.maxDeltaTime)));
    m_unscaledDeltaTime = unscaled;
    m_deltaTime = unscaled * m_timeScale;
    m_gameTime += m_deltaTime;
    m_realTime += unscaled;
    ++m_frameCount;

    // 1. input, focus, scene switches
    if (const int focus = m_input.BeginFrame(); focus != 0 && (focus > 0) != m_focused) {
        // The sign of focus tells gained from lost, and 0 means no news; a repeat of the known
        // state does not get this far.
        m_focused = focus > 0;
        DeliverPause(!m_focused);
    }
    m_scenes.BeginFrame(*this);
    for (size_t i = 0; i < m_systems.size(); ++i) m_systems[i].system->OnInput();

    // 2. fixed steps
    const double fixed = m_config.fixedDeltaTime;
    // Time that does not fill a step is carried over: with steps of 0.02, a frame of 0.05 runs two
    // and keeps 0.01. The small tolerance in the loop stops rounding from delaying a step that is
    // due.
    m_fixedAccumulator += m_deltaTime;
    int steps = 0;
    while (m_fixedAccumulator + 1e-9 >= fixed && steps < MAX_FIXED_STEPS_PER_FRAME) {
        for (size_t i = 0; i < m_systems.size(); ++i) m_systems[i].system->OnFixedStep(static_cast<float>(fixed));
        m_fixedAccumulator -= fixed;
        ++steps;
    }
    if (steps == MAX_FIXED_STEPS_PER_FRAME) m_fixedAccumulator = 0.0;  // drop time rather than spiral

    // 3. starts
    RunStarts();

    // 4. per-frame hooks; components added meanwhile have not started and are skipped
    for (size_t i = 0; i < m_frameComponents.size(); ++i) {
        if (!(m_frameReady[i] & Component::UPDATE)) continue;
        Component* c = m_frameComponents[i];
        // Checked again on the component itself, as the slot may be empty.
        if (c && c->m_started && c->m_enableDelivered && !c->m_destroyPending) c->OnUpdate();
    }

    // 5. routines
    m_routines.ResumeTimed(m_frameCount, m_gameTime, m_realTime);

    // 6. tweens, then animation controllers (a pose may follow a tweened parameter)
    for (size_t i = 0; i < m_systems.size(); ++i) m_systems[i].system->OnTweenStep();
    for (size_t i = 0; i < m_systems.size(); ++i) m_systems[i].system->OnAnimationStep();

    // 7. late updates
    for (size_t i = 0; i < m_frameComponents.size(); ++i) {
        if (!(m_frameReady[i] & Component::LATE_UPDATE)) continue;
        Component* c = m_frameComponents[i];
        if (c && c->m_started && c->m_enableDelivered && !c->m_destroyPending) c->OnLateUpdate();
    }

    // 8. rendering
    for (size_t i = 0; i < m_systems.size(); ++i) m_systems[i].system->OnRender();
    for (size_t i = 0; i < m_systems.size(); ++i) m_systems[i].system->OnRenderUI();

    // 9. end of frame
    m_inEndOfFrame = true;
    for (size_t i = 0; i < m_systems.size(); ++i) m_systems[i].system->OnEndOfFrame();
    m_routines.ResumeEndOfFrame(m_frameCount);
    m_inEndOfFrame = false;

    // 10. destruction
    for (size_t i = 0; i < m_delayedDestroys.size();) {
        if (m_delayedDestroys[i].at <= m_gameTime + 1e-6) {
            Object* o = m_delayedDestroys[i].object.Get();
            // The last entry takes the place of the one removed, and i stays put so that it is
            // checked as well. An object due now is gone by the end of this frame, since
            // TearDownDestroyed follows.
            m_delayedDestroys[i] = m_delayedDestroys.back();
            m_delayedDestroys.pop_back();
            Object::Destroy(o);
        } else {
            ++i;
        }
    }
    TearDownDestroyed();
}

}  // namespace Platform
