#pragma once
// The UI manager as far as the play board needs it, until the UI layers exist: no dialog is ever
// open and no UI element is under the pointer, so the screen is never covered; world positions
// map onto a canvas the size of the screen, centred on its origin.
#include "framework/core/SingletonBehaviour.h"
#include "platform/core/Math.h"

namespace Orvix::UI {

class UIManager : public Orvix::Generic::SingletonBehaviour<UIManager> {
public:
    bool IsModalOpen() const { return false; }
    bool IsPointerOverUIObject() const { return false; }
    bool IsCoveredUI() const { return IsModalOpen() || IsPointerOverUIObject(); }
    // Through the main camera to the viewport, then onto the canvas.
    Platform::Vector3 WorldToCanvasPosition(const Platform::Vector3& worldPosition) const;

protected:
    void OnInitialize() override {}
};

}  // namespace Orvix::UI
