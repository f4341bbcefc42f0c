#pragma once
// Named states with enter, update and leave callbacks, driven by the engine's hooks: the states
// are registered on creation (Initialize), the current state is updated in the late update (so a
// change made in any per-frame update is seen in the same frame), and disabling drops the current
// state without leaving it.
//
// Callbacks may call SetState, AddState, RemoveState and the stack operations re-entrantly. A state
// is kept alive while one of its own callbacks runs, so a callback may remove its own state.
//
// Derived classes register their states by overriding Initialize:
//   bool Initialize() override {
//       m_initialized = true;
//       AddState(STATE_IDLE, [this] { ... }, [this](double t) { ...; return true; });
//       return true;
//   }
// A derived class that overrides OnCreate, OnDisable or OnLateUpdate calls the base hook first.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Behaviour.h"

namespace Orvix {

class StateMachine : public Platform::Behaviour {
public:
    // Receives the seconds spent in the state so far; the machine ignores the result.
    using onUpdateState = std::function<bool(double elapsedTime)>;
    using Action = std::function<void()>;

    class State {
    public:
        State(std::string name, Action enterCallback, onUpdateState updateCallback, Action leaveCallback);

        const std::string& Name() const { return m_name; }
        double StateTime() const { return m_stateTime; }

        void OnEnter();
        void OnLeave();
        // Adds the frame's delta (accumulated in double) and runs the update callback with the
        // new state time; false when there is no callback.
        bool OnUpdate(float deltaTime);
        void ResetStateTime() { m_stateTime = 0.0; }

    private:
        std::string m_name;
        Action m_enterCallback;
        onUpdateState m_updateCallback;
        Action m_leaveCallback;
        double m_stateTime = 0.0;
    };

    StateMachine();
    ~StateMachine() override;

    // Null when the name is taken; the first registration stays.
    State* AddState(const std::string& name, Action enterCallback = nullptr, onUpdateState updateCallback = nullptr,
                    Action leaveCallback = nullptr);
    // Leaves the state first when it is current. The state stack is not touched.
    bool RemoveState(const std::string& name);
    // The state current after the enter callback ran (an enter callback may change state itself);
    // null, with an error line, for an unknown name or the state that is already current.
    State* SetState(const std::string& stateName);
    // Compares with the name given to the last successful SetState, which survives the state being
    // dropped by disabling or RemoveState; nullopt matches a machine that never had a state.
    bool IsState(std::optional<std::string_view> stateName) const;
    void ResetStateTime();
    void PushState();
    void PopState();
    void ClearStack() { m_statckTable.clear(); }

    // The current state's name, or null when there is none.
    const std::string* CurStateName() const { return m_curState ? &m_curState->Name() : nullptr; }
    State* CurState() const { return m_curState.get(); }
    float DeltaTime() const;
    size_t StackSize() const { return m_statckTable.size(); }

    void OnCreate() override;
    virtual void PreInitialize() {}
    virtual bool Initialize();
    virtual void PostInitialize() {}
    void OnDisable() override;
    void OnLateUpdate() override;

protected:
    bool m_initialized = false;

private:
    using StatePtr = std::shared_ptr<State>;

    std::unordered_map<std::string, StatePtr> m_stateTable;
    // Declared for an any-state; nothing reads or writes it yet.
    StatePtr m_anyState;
    StatePtr m_curState;
    std::vector<StatePtr> m_statckTable;
    std::optional<std::string> m_curStateName;
};

}  // namespace Orvix
