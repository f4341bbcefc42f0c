#pragma once
// The framework widgets on one page: a cooling button, counting points, a sliding gauge, flying
// coins, a floating label over a moving box, a sprite-digit counter and the frame rate. Built
// under a canvas by "tavrin --demo widgets" and as a page of the UI demo.
namespace Platform {
class Transform;
}

namespace Tavrin::App {

// The page under `canvas` (a 1080 x 1920 reference canvas), with its world part (a camera and
// a box moving left and right) as new root objects. Safe to call once per scene.
void BuildWidgetsPage(Platform::Transform& canvas);

}  // namespace Tavrin::App
