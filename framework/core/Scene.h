#pragma once
// Base of each scene's controller. While a scene is being created its singletons register here
// with their order; before the first frame the controller's start hook runs the optional chain
// of start-up steps and then initialises the registered singletons, lowest order first.
// A controller that overrides OnStart calls the base first, so every scene singleton is ready
// when its own start-up code runs.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/Sequencer.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace Platform {
class Camera;
}

namespace Orvix {

class Scene : public Platform::Behaviour {
public:
    struct Singleton {
        int32_t m_order = -1;
        std::function<void()> m_initCallback;
        // Who registered, for the trace line and for a later change of order; may be none.
        Platform::Ref<Platform::Component> m_owner;

        std::string ToString() const;
    };

    static void RegisterSingleton(int32_t order, std::function<void()> initCallback, Platform::Component* owner = nullptr);
    // A singleton whose order is set after it registered (an order given on an already active
    // object) moves in the pending pass.
    static void UpdateSingletonOrder(const Platform::Component* owner, int32_t order);
    // The initialisation pass: ascending order; entries added by a callback run at the end of the
    // same pass, in the order they were added. The list is empty afterwards.
    static void InitializeSingleton();
    static size_t PendingSingletonCount();

    // Ends the application through the platform.
    static void Quit();

    // Hides the busy indicator once a start-up chain is over. The UI manager sets this when it
    // exists and clears it when it goes; without it there is nothing to hide.
    static void SetProgressIndicator(std::function<void(bool show)> showProgress);

    void OnStart() override;
    void OnDestroy() override {}
    virtual void OnEndSequenceProcessor();

    // Runs the registered start-up chain (true), or ends the sequence at once (false).
    bool StartSequencedProcess();
    bool StartSequencedProcess(Sys::Sequencer::EndCallback endCallback, const std::vector<Sys::Sequencer::Processor>& processorList);
    void RegisterSequencer(Sys::Sequencer::Processor processor);

    // The camera type is only named here; callers that use it include the render layer.
    template <class CameraT = Platform::Camera>
    CameraT* MainCamera() const {
        return static_cast<CameraT*>(m_mainCamera.Get());
    }
    template <class CameraT>
    void SetMainCamera(CameraT* camera) {
        m_mainCamera = static_cast<Platform::Component*>(camera);
    }
    Sys::Sequencer* GetSequencer() const { return m_sequencer.Get(); }

protected:
    Platform::Ref<Platform::Component> m_mainCamera;
    Platform::Ref<Sys::Sequencer> m_sequencer;
    std::unique_ptr<std::vector<Sys::Sequencer::Processor>> m_processorList;

private:
    static std::vector<Singleton>& SingletonList();
};

}  // namespace Orvix
