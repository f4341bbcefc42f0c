/*
 * Runs a scene's start-up: OnStart plays the registered processors through a Sequencer, and when
 * that ends, or at once if there are none, the pending singletons are initialised in order. The
 * singleton list, the progress indicator and the pass flag are static and so shared by all scenes.
 */
#include "framework/core/Scene.h"

#include <algorithm>
#include <fmt/format.h>

#include "framework/core/Log.h"
#include "framework/core/TypeName.h"
#include "platform/core/Application.h"
#include "platform/core/Object.h"

namespace Orvix {
namespace {
std::function<void(bool)>& ProgressIndicator() {
    static std::function<void(bool)> s_showProgress;
    return s_showProgress;
}
bool s_initializing = false;
}  // namespace

std::string Scene::Singleton::ToString() const {
    if (const Platform::Component* owner = m_owner.Get()) {
        return fmt::format("{} on {} (order {})", ShortTypeName(typeid(*owner)), owner->GetObject().Name(), m_order);
    }
    return fmt::format("order {}", m_order);
}

std::vector<Scene::Singleton>& Scene::SingletonList() {
    static std::vector<Singleton> s_singletonList;
    return s_singletonList;
}

void Scene::RegisterSingleton(int32_t order, std::function<void()> initCallback, Platform::Component* owner) {
    Singleton entry;
    entry.m_order = order;
    entry.m_initCallback = std::move(initCallback);
    entry.m_owner = owner;
    SingletonList().push_back(std::move(entry));
}

// Takes effect at the next sort: a change made while a pass is running doesn't move the entry
// within that pass.
void Scene::UpdateSingletonOrder(const Platform::Component* owner, int32_t order) {
    if (!owner) return;
    for (Singleton& entry : SingletonList()) {
        if (entry.m_owner.Get() == owner) entry.m_order = order;
    }
}

size_t Scene::PendingSingletonCount() { return SingletonList().size(); }

void Scene::InitializeSingleton() {
    // A callback that starts another pass would clear the list under this one.
    if (s_initializing) return;
    std::vector<Singleton>& list = SingletonList();
    if (list.empty()) return;
    s_initializing = true;
    // Stable, so equal orders keep their registration order: A(5), B(0), C(5) run as B, A, C.
    std::stable_sort(list.begin(), list.end(), [](const Singleton& a, const Singleton& b) { return a.m_order < b.m_order; });
    size_t i = 0;
    // If the third of five callbacks throws, i is 2, so three entries are erased and two stay
    // pending.
    try {
        // The size is read anew each turn, so an entry registered by a callback runs in this same
        // pass, after the sorted ones whatever its order.
        for (; i < list.size(); ++i) {
            Log::Trace("Initialize Singleton: " + list[i].ToString());
            // Copied out: a callback may register more and move the list.
            std::function<void()> callback = list[i].m_initCallback;
            if (callback) callback();
        }
    } catch (...) {
        // The pass is over either way: what ran (the thrower too) is done, the rest waits for
        // the next pass, which must still be able to start.
        list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(i + 1));
        s_initializing = false;
        throw;
    }
    list.clear();
    s_initializing = false;
}

void Scene::Quit() { Platform::Application::Quit(); }

void Scene::SetProgressIndicator(std::function<void(bool)> showProgress) { ProgressIndicator() = std::move(showProgress); }

void Scene::OnStart() {
    Behaviour::OnStart();
    StartSequencedProcess();
}

bool Scene::StartSequencedProcess() {
    if (m_processorList && !m_processorList->empty()) {
        return StartSequencedProcess([this] { OnEndSequenceProcessor(); }, *m_processorList);
    }
    OnEndSequenceProcessor();
    return false;
}

// A non-empty endCallback takes the place of OnEndSequenceProcessor, so the singletons aren't
// initialised from here unless it sees to that. Returns false when no sequencer could be started;
// the end step isn't run here in that case.
bool Scene::StartSequencedProcess(Sys::Sequencer::EndCallback endCallback, const std::vector<Sys::Sequencer::Processor>& processorList) {
    Log::Trace("Start sequenced processor.");
    Sys::Sequencer* sequencer = Sys::Sequencer::Start(
        GetTransform(), endCallback ? std::move(endCallback) : [this] { OnEndSequenceProcessor(); }, processorList);
    if (!sequencer) return false;
    m_sequencer = sequencer;
    return true;
}

void Scene::RegisterSequencer(Sys::Sequencer::Processor processor) {
    if (!m_processorList) m_processorList = std::make_unique<std::vector<Sys::Sequencer::Processor>>();
    m_processorList->push_back(std::move(processor));
}

void Scene::OnEndSequenceProcessor() {
    Log::Trace("End sequenced processor.");
    // Null when nothing was sequenced; the cleanup is then skipped and only the singletons are
    // initialised.
    if (Sys::Sequencer* sequencer = m_sequencer.Get()) {
        if (ProgressIndicator()) ProgressIndicator()(false);
        m_processorList.reset();
        Platform::Object::Destroy(&sequencer->GetObject());
        m_sequencer.Reset();
    }
    InitializeSingleton();
}

}  // namespace Orvix
