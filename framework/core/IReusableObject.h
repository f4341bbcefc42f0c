#pragma once
// Implemented by a component that wants to know when its object is taken from the pool and given
// back. The pool looks it up on the object's own components (not its children) each time.
namespace Orvix::Internal {

class IReusableObject {
public:
    virtual ~IReusableObject() = default;
    // Handed out: called while the object is still inactive, before it is placed.
    virtual void OnActiveReusable() = 0;
    // Given back: called while the object is still active.
    virtual void OnInactiveResuable() = 0;
};

}  // namespace Orvix::Internal
