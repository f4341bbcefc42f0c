#pragma once
// The engine: owns the scene objects and runs the frame. One engine is current at a time (the
// host's, or a test's); the static facades (Time, Input, Application, Object::Create) use it.
//
// The frame, in order:
//   1. input events of this frame, focus changes (application-pause hooks), scene switches,
//      then the UI's pointer dispatch
//   2. fixed steps (physics) as often as game time requires
//   3. OnStart of components that became active and have not started
//   4. OnUpdate
//   5. timed routines whose wait is over
//   6. tweens, then animation controllers
//   7. OnLateUpdate (state machines update here)
//   8. rendering: cameras by depth, then the UI over them
//   9. end-of-frame routines (screen capture reads the finished frame here)
//  10. destruction: OnDisable, OnDestroy, then gone
#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/FrameSystem.h"
#include "platform/core/Input.h"
#include "platform/core/Object.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/SceneManager.h"

namespace Platform {

struct EngineConfig {
    std::string dataDir;           // empty: the platform default
    int screenWidth = 720;
    int screenHeight = 1280;
    bool headless = true;
    float fixedDeltaTime = 0.02f;  // physics at 50 Hz
    float maxDeltaTime = 1.f / 3.f;
};

class Engine {
public:
    explicit Engine(const EngineConfig& config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static bool HasCurrent();

    // One whole frame of `realDelta` seconds.
    void Frame(double realDelta);

    template <class T>
    T& System() {
        const std::type_index key(typeid(T));
        for (auto& s : m_systems) {
            if (s.type == key) return static_cast<T&>(*s.system);
        }
        auto owned = std::make_unique<T>();
        T& system = *owned;
        m_systems.push_back({key, std::move(owned)});
        return system;
    }
    template <class T>
    T* FindSystem() {
        const std::type_index key(typeid(T));
        for (auto& s : m_systems) {
            if (s.type == key) return static_cast<T*>(s.system.get());
        }
        return nullptr;
    }

    RoutineScheduler& Routines() { return m_routines; }
    InputState& GetInput() { return m_input; }
    SceneManager& Scenes() { return m_scenes; }

    // Time
    float DeltaTime() const { return m_deltaTime; }
    float UnscaledDeltaTime() const { return m_unscaledDeltaTime; }
    double GameTime() const { return m_gameTime; }
    double RealTime() const { return m_realTime; }
    float TimeScale() const { return m_timeScale; }
    void SetTimeScale(float scale) { m_timeScale = scale < 0.f ? 0.f : scale; }
    uint64_t FrameCount() const { return m_frameCount; }
    float FixedDeltaTime() const { return m_config.fixedDeltaTime; }
    bool InEndOfFramePhase() const { return m_inEndOfFrame; }

    // Application
    const std::string& DataPath();
    void SetDataPath(std::string path);
    bool IsHeadless() const { return m_config.headless; }
    bool HasGraphics() const { return m_hasGraphics; }
    void SetHasGraphics(bool has) { m_hasGraphics = has; }
    // True when the context is OpenGL ES (phones, the web); false for desktop GL 3.3 core.
    bool GraphicsIsES() const { return m_graphicsES; }
    void SetGraphicsIsES(bool es) { m_graphicsES = es; }
    void RequestQuit() { m_quitRequested = true; }
    bool QuitRequested() const { return m_quitRequested; }
    int TargetFrameRate() const { return m_targetFrameRate; }
    void SetTargetFrameRate(int fps) { m_targetFrameRate = fps; }
    int ScreenWidth() const { return m_screenWidth; }
    int ScreenHeight() const { return m_screenHeight; }
    void SetScreenSize(int width, int height);
    bool IsFocused() const { return m_focused; }

    // Objects
    size_t ObjectCount() const { return m_objects.size(); }
    Object* FindObject(const std::string& name) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (const auto& o : m_objects) {
            if (o->IsDestroyed() || (!includeInactive && !o->ActiveInHierarchy())) continue;
            if (T* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    const std::vector<Object*>& Roots() const { return m_roots; }

    // While a template is being built its tree is inactive and hooks wait for EndBuild.
    void BeginBuild(Object& root);
    void EndBuild(Object& root);

private:
    friend class Object;
    friend class Component;
    friend class Transform;
    friend class SceneManager;

    struct SystemEntry {
        std::type_index type;
        std::unique_ptr<FrameSystem> system;
    };
    struct DelayedDestroy {
        Ref<Object> object;
        double at;
    };

    Object* NewObject(std::string name, Transform* parent);
    void QueueStart(Component& c);
    void QueueDestroy(Object& o);
    void QueueDestroy(Component& c);
    void DestroyDelayed(Object& o, float delay);
    void RunStarts();
    void TearDownDestroyed();
    void TearDown(Object& o);
    void TearDownComponent(Component& c);
    void DeliverPause(bool paused);
    void AddRoot(Object& o);
    void RemoveRoot(Object& o);
    // Destroys every root object of the scene at once (used by scene switches).
    void UnloadScene(int scene);

    EngineConfig m_config;
    Engine* m_previous = nullptr;
    std::vector<std::unique_ptr<Object>> m_objects;
    std::vector<Object*> m_roots;
    std::vector<Component*> m_frameComponents;
    // Beside each of them, the hooks it is due (started, enabled, not destroyed), kept as those
    // change: the frame's loops pass over pooled and disabled components without touching them.
    std::vector<uint8_t> m_frameReady;
    void NoteFrameReadiness(const Component& c);
    std::vector<Ref<Component>> m_startQueue;
    std::vector<Ref<Component>> m_startWork;
    std::vector<Ref<Object>> m_destroyQueue;
    std::vector<Ref<Component>> m_componentDestroyQueue;
    std::vector<Object*> m_subtreeScratch;
    std::vector<DelayedDestroy> m_delayedDestroys;
    bool m_frameComponentsDirty = false;
    RoutineScheduler m_routines;
    InputState m_input;
    SceneManager m_scenes;
    std::vector<SystemEntry> m_systems;

    float m_deltaTime = 0.f;
    float m_unscaledDeltaTime = 0.f;
    double m_gameTime = 0.0;
    double m_realTime = 0.0;
    double m_fixedAccumulator = 0.0;
    float m_timeScale = 1.f;
    uint64_t m_frameCount = 0;
    bool m_inEndOfFrame = false;

    std::string m_dataPath;
    bool m_hasGraphics = false;
    bool m_graphicsES = false;
    bool m_quitRequested = false;
    bool m_focused = true;
    int m_targetFrameRate = -1;
    int m_screenWidth;
    int m_screenHeight;
};

}  // namespace Platform
