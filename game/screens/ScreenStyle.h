#pragma once
// The look the game's screens share: numbers in white with a soft shadow over the sky, near-black
// text on white panels, one accent colour, and the scrim that dims the board behind a dialog.
#include <string_view>

#include "platform/core/Math.h"

namespace Platform {
class Button;
class Image;
class Label;
class Transform;
}  // namespace Platform

namespace Tavrin::ScreenStyle {

inline const Platform::Color ACCENT(0.98f, 0.55f, 0.24f, 1.f);
inline const Platform::Color SECOND(0.26f, 0.55f, 0.96f, 1.f);
inline const Platform::Color INK(0.1f, 0.1f, 0.12f, 1.f);
inline const Platform::Color GOLD(1.f, 0.8f, 0.25f, 1.f);

// A label over the sky: white, display face, soft shadow.
Platform::Label* SkyLabel(Platform::Transform* parent, std::string_view text, float size, const Platform::Vector2& box);
// A label on a panel: near-black.
Platform::Label* PanelLabel(Platform::Transform* parent, std::string_view text, float size, const Platform::Vector2& box);
// The translucent layer that dims the board behind a dialog and takes every touch.
Platform::Image* Scrim(Platform::Transform* parent);
// A round icon button with a caption under it.
Platform::Button* IconButton(Platform::Transform* parent, std::string_view icon, std::string_view caption, const char* name,
                             const Platform::Vector2& position, bool onPanel, float diameter = 150.f);

}  // namespace Tavrin::ScreenStyle
