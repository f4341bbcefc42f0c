#pragma once
// What the dialogs and HUDs of the game are built from: buttons and toggles that answer every
// touch with one sound, the dimmed dialog with its rounded panel, titles and the icon switches
// whose "on" means the option is off (a muted speaker, a silenced bell).
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Templates.h"

namespace Platform {
class Button;
class Image;
class Label;
class Object;
class Toggle;
class Transform;
}  // namespace Platform

namespace Orvix::UI {
class UILayer;
}

namespace Tavrin {
class Player;
}

namespace Tavrin::ScreenKit {

// Icons of the icon font beyond the common set.
namespace Icons {
inline constexpr const char* BELL = "\xee\x9f\xb4";      // U+E7F4
inline constexpr const char* BELL_OFF = "\xee\x9f\xb6";  // U+E7F6
inline constexpr const char* MOTION = "\xee\x9c\x9c";          // U+E71C
inline constexpr const char* MOTION_REDUCED = "\xee\xa7\x80";  // U+E9C0
inline constexpr const char* STAR = "\xee\xa0\xb8";      // U+E838
inline constexpr const char* LINK = "\xee\x85\x97";      // U+E157
inline constexpr const char* FLAG = "\xee\x85\x93";      // U+E153
inline constexpr const char* GROUP = "\xee\x9f\xaf";     // U+E7EF
inline constexpr const char* APPS = "\xee\x97\x83";      // U+E5C3
inline constexpr const char* HIGH_QUALITY = "\xee\x80\xa4";  // U+E024
inline constexpr const char* LOW_QUALITY = "\xee\x8f\x82";   // U+E3C2 (filter-free: the plain picture)
}  // namespace Icons

template <class T>
T* Present() {
    return T::IsValidInstance() ? T::Instance() : nullptr;
}

void PlaySound(const char* name);

// Saves the profile; when that fails the player is told (once, by SaveFailureNotice, however
// many saves fail). What they got stays theirs in memory and reaches the disk with the next save
// that works. False when it failed.
bool SaveOrTell(Tavrin::Player& player);

// The click sound plays before the action, once per click.
void OnClick(Platform::Button* button, std::function<void()> action);
void OnToggle(Platform::Toggle* toggle, std::function<void(bool isOn)> action);

// The root of a dialog template: fills its container, fades as a whole, dims the board behind a
// scrim that takes every touch, and holds a rounded white panel of `size` in the middle.
Platform::Image* DialogPanel(Platform::Object& root, const Platform::Vector2& size);
Platform::Transform* PanelTransform(Platform::Image* panel);

// Registers the template "UI/<name>" of a dialog of type T on a panel of `size`; `build` adds the
// dialog's controls to the panel.
template <class T, class Build>
void RegisterDialog(const char* name, const Platform::Vector2& size, bool closeByBackkey, Build build) {
    Platform::Templates::Register(std::string("UI/") + name, [size, closeByBackkey, build](Platform::Object& root) {
        Platform::Image* panel = DialogPanel(root, size);
        auto* dialog = root.AddComponent<T>();
        dialog->m_closeByBackkey = closeByBackkey;
        build(dialog, PanelTransform(panel));
    });
}

// A title across the top of a panel, `top` units below its upper edge.
Platform::Label* Title(Platform::Transform* panel, std::string_view text, float width, float top = 110.f);
// A wrapped body text on a panel, its centre `y` units above the panel's centre.
Platform::Label* Body(Platform::Transform* panel, std::string_view text, const Platform::Vector2& box, float y);
// The close cross in the upper right corner of a panel; closes `layer`.
Platform::Button* CloseButton(Platform::Transform* panel, Orvix::UI::UILayer* layer);
// A wide rounded text button centred `y` above the parent's centre.
Platform::Button* WideButton(Platform::Transform* parent, std::string_view text, const Platform::Color& color, const char* name,
                             float y, float width = 640.f, float height = 150.f);
// A light button with dark text, for the quieter choice beside an accented one.
Platform::Button* SecondaryButton(Platform::Transform* parent, std::string_view text, const Platform::Vector2& size, const char* name,
                                  const Platform::Vector2& position);
// Two equal buttons side by side in the thumb's reach: the quiet "NoButton" on the left, the
// accented "YesButton" on the right.
void ButtonPair(Platform::Transform* panel, Platform::Button*& no, Platform::Button*& yes, std::string_view noText,
                std::string_view yesText, float y, const Platform::Color& yesColor);
// A round switch with an icon for each state and a caption under it.
Platform::Toggle* IconSwitch(Platform::Transform* parent, std::string_view iconOff, std::string_view iconOn, std::string_view caption,
                             const char* name, const Platform::Vector2& position, bool onPanel, float diameter = 150.f);

}  // namespace Tavrin::ScreenKit
