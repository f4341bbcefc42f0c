#pragma once
// What receives a clip's events: a component that also derives from AnimationEventReceiver.
// An animator hands each event to the enabled receivers on its own object; when there are none
// there, to those on the nearest parent that has any (a character's behaviour usually sits on
// the root above the animated model).
#include "platform/anim/AnimationClip.h"

namespace Platform {

class Animator;

class AnimationEventReceiver {
public:
    virtual ~AnimationEventReceiver() = default;
    // Called during the animation step. The receiver may set parameters, play states, switch
    // the animator off or destroy objects; the animator stops delivering this step if it is
    // switched off, destroyed or sent to another state.
    virtual void OnAnimationEvent(Animator& animator, const AnimationEvent& event) = 0;
};

}  // namespace Platform
