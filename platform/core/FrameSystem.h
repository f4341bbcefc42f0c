#pragma once
// Engine-wide systems (physics, tweens, animation, rendering, audio) hook into the frame at their phase.
// Engine::System<T>() makes one of each type per engine on first use.

namespace Platform {

class FrameSystem {
public:
    virtual ~FrameSystem() = default;
    virtual void OnInput() {}                       // step 1, once this frame's input is read
    virtual void OnFixedStep(float fixedDelta) {}   // step 2, as often as game time requires
    virtual void OnTweenStep() {}                   // step 6, after routines
    virtual void OnAnimationStep() {}               // step 6, after every tween step
    virtual void OnRender() {}                      // step 8, after the late updates
    virtual void OnRenderUI() {}                    // step 8 too, over every camera's picture
    virtual void OnEndOfFrame() {}                  // step 9, before end-of-frame routines
    virtual void OnSceneUnloaded() {}               // after a scene's objects are gone
};

}  // namespace Platform
