#pragma once
// A headless engine stepping 1/64 s frames with one canvas, for the widgets that sit on the UI.
#include "platform/core/Object.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIFactory.h"
#include "tests/widgets/WidgetFixture.h"

namespace WidgetTests {

struct UIWidgetFixture : WidgetFixture {
    Platform::Object* canvasObject = Platform::UI::CreateCanvas("Canvas");
    Platform::Transform* Root() { return &canvasObject->GetTransform(); }
};

}  // namespace WidgetTests
