#pragma once
// Scenes are registered builders. Switching destroys every object of the current scene (but those
// kept with DontDestroyOnLoad) and runs the new scene's builder at the start of a frame.
#include <functional>
#include <memory>
#include <string>

namespace Platform {

class Engine;

// A background load: progress rises to 0.9 and stays there until activation is allowed; the
// switch then happens at the start of the next frame and progress becomes 1.
class AsyncLoad {
public:
    float Progress() const { return m_progress; }
    bool IsDone() const { return m_done; }
    bool AllowActivation() const { return m_allowActivation; }
    void SetAllowActivation(bool allow) { m_allowActivation = allow; }
    const std::string& SceneName() const { return m_scene; }

private:
    friend class SceneManager;
    std::string m_scene;
    float m_progress = 0.f;
    bool m_allowActivation = true;
    bool m_done = false;
};

class SceneManager {
public:
    using Builder = std::function<void()>;
    // Frames a background load takes to reach 0.9.
    static constexpr int LOAD_FRAMES = 10;

    static void Register(const std::string& name, Builder builder);
    static bool IsRegistered(const std::string& name);

    // Switches at the start of the next frame. Unknown names are logged and ignored.
    void LoadScene(const std::string& name);
    std::shared_ptr<AsyncLoad> LoadSceneAsync(const std::string& name);
    const std::string& ActiveSceneName() const { return m_activeName; }
    int ActiveSceneId() const { return m_activeId; }

    // Persistent objects live in scene 0.
    static constexpr int PERSISTENT_SCENE = 0;

private:
    friend class Engine;
    void BeginFrame(Engine& engine);
    void Switch(Engine& engine, const std::string& name);

    std::string m_activeName;
    int m_activeId = 1;
    int m_nextId = 2;
    std::string m_pending;
    std::shared_ptr<AsyncLoad> m_async;
};

}  // namespace Platform
