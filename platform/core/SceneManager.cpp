/*
 * Keeps builder functions under scene names and changes scenes at the start of a frame. LoadScene
 * and LoadSceneAsync only record a request; BeginFrame carries it out through Switch, which
 * unloads the old scene and then runs the new builder. A request therefore does not unload the
 * scene around its caller.
 */
#include "platform/core/SceneManager.h"

#include <map>

#include "platform/core/Debug.h"
#include "platform/core/Engine.h"

namespace Platform {
namespace {
std::map<std::string, SceneManager::Builder>& Builders() {
    static std::map<std::string, SceneManager::Builder> s_builders;
    return s_builders;
}
}  // namespace

void SceneManager::Register(const std::string& name, Builder builder) { Builders()[name] = std::move(builder); }

bool SceneManager::IsRegistered(const std::string& name) { return Builders().count(name) != 0; }

void SceneManager::LoadScene(const std::string& name) {
    if (!IsRegistered(name)) {
        Debug::LogError("Scene '" + name + "' cannot be loaded: no scene of that name is registered");
        return;
    }
    m_pending = name;
}

std::shared_ptr<AsyncLoad> SceneManager::LoadSceneAsync(const std::string& name) {
    auto load = std::make_shared<AsyncLoad>();
    load->m_scene = name;
    if (!IsRegistered(name)) {
        Debug::LogError("Scene '" + name + "' cannot be loaded: no scene of that name is registered");
        return load;  // never completes, as a failed load would not
    }
    m_async = load;
    return load;
}

void SceneManager::BeginFrame(Engine& engine) {
    if (!m_pending.empty()) {
        // The request is taken out before the switch, so a LoadScene call made by the builder is
        // kept for the next frame.
        std::string name = std::move(m_pending);
        m_pending.clear();
        Switch(engine, name);
    }
    if (m_async) {
        AsyncLoad& load = *m_async;
        // Ten steps of 0.09 can sum to just under 0.9 in float, hence the tolerance.
        if (load.m_progress >= 0.9f - 1e-6f && load.m_allowActivation) {
            // Holds the load alive while the reference is used; m_async is emptied first so the
            // builder can start another load.
            auto keep = m_async;
            m_async.reset();
            Switch(engine, load.m_scene);
            load.m_progress = 1.f;
            load.m_done = true;
        } else if (load.m_progress < 0.9f) {
            load.m_progress = std::min(0.9f, load.m_progress + 0.9f / LOAD_FRAMES);
        }
    }
}

void SceneManager::Switch(Engine& engine, const std::string& name) {
    engine.UnloadScene(m_activeId);
    m_activeId = m_nextId++;
    m_activeName = name;
    auto it = Builders().find(name);
    if (it != Builders().end()) it->second();
}

}  // namespace Platform
