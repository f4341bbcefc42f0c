#pragma once
// Building screens in code: each helper makes one object under `parent` with its rectangle and
// component, placed at the middle of the parent at `size` unless said otherwise. Templates
// ("UI/<name>") are built with these.
//
//   Object* canvas = UI::CreateCanvas("Canvas");
//   Image* panel = UI::CreatePanel(&canvas->GetTransform(), Vector2(900, 600));
//   Label* title = UI::CreateLabel(&panel->GetTransform(), "Paused", 72.f);
//   Button* ok = UI::CreateButton(&panel->GetTransform(), "OK", Vector2(400, 140));
//   ok->onClick.AddListener([] { ... });
#include <string>
#include <string_view>

#include "platform/core/Math.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

namespace Platform::UI {

// A root canvas of the reference size, matching width and height half and half.
Object* CreateCanvas(std::string name = "Canvas", const Vector2& reference = Vector2(1080.f, 1920.f), float match = 0.5f,
                     int sortingOrder = 0);
// An empty rectangle (a container); `stretch` covers the parent.
RectTransform* CreateRect(Transform* parent, std::string name = "Rect", const Vector2& size = Vector2(100.f), bool stretch = false);
Image* CreateImage(Transform* parent, const Color& color = Color(1.f), const Vector2& size = Vector2(100.f), std::string name = "Image");
// A rounded panel (corner 40 units) with a soft shadow under it, white at 94 %.
Image* CreatePanel(Transform* parent, const Vector2& size, float radius = 40.f, std::string name = "Panel");
Label* CreateLabel(Transform* parent, std::string_view text, float fontSize = 48.f, const Vector2& size = Vector2(600.f, 100.f),
                   FontStyle style = FontStyle::Display, std::string name = "Label");
// A rounded button (corner a quarter of its height) with a centred label child named "Text".
Button* CreateButton(Transform* parent, std::string_view text, const Vector2& size = Vector2(480.f, 140.f),
                     const Color& color = Color(0.26f, 0.55f, 0.96f, 1.f), std::string name = "Button");
// A round button showing one icon of the icon font.
Button* CreateIconButton(Transform* parent, std::string_view icon, float diameter = 140.f,
                         const Color& color = Color(1.f, 1.f, 1.f, 0.94f), std::string name = "IconButton");
// A switch: a rounded track, and a check mark that fades in when on, with a label at its right.
Toggle* CreateToggle(Transform* parent, std::string_view text, const Vector2& size = Vector2(600.f, 110.f), std::string name = "Toggle");
// A rounded track with a fill from the left and a round handle.
Slider* CreateSlider(Transform* parent, const Vector2& size = Vector2(600.f, 60.f), std::string name = "Slider");

// Code points of the icon font, as UTF-8.
namespace Icons {
extern const char* const SETTINGS;
extern const char* const PLAY;
extern const char* const PAUSE;
extern const char* const SHOP;
extern const char* const TROPHY;
extern const char* const SHARE;
extern const char* const CLOSE;
extern const char* const BACK;
extern const char* const VIDEO;
extern const char* const GIFT;
extern const char* const LOCK;
extern const char* const SOUND_ON;
extern const char* const SOUND_OFF;
extern const char* const VIBRATION_ON;
extern const char* const VIBRATION_OFF;
extern const char* const CHECK;
}  // namespace Icons

}  // namespace Platform::UI
