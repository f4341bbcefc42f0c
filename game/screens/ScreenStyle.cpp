#include "game/screens/ScreenStyle.h"

#include "platform/core/Object.h"
#include "platform/ui/UIFactory.h"

namespace Tavrin::ScreenStyle {

using namespace Platform;

namespace {
constexpr float SMALL_SKY_TEXT = 40.f;  // canvas units: the icon buttons' captions and smaller
}  // namespace

Label* SkyLabel(Transform* parent, std::string_view text, float size, const Vector2& box) {
    Label* label = UI::CreateLabel(parent, text, size, box);
    label->SetColor(Color(1.f));
    // Thin strokes of small captions barely cover the sky behind them, so over a light sky they
    // need a darker halo than a large title does to stay readable.
    const float shadowAlpha = size <= SMALL_SKY_TEXT ? 0.6f : 0.35f;
    label->SetShadow(true, Color(0.f, 0.f, 0.f, shadowAlpha), Vector2(0.f, -5.f));
    return label;
}

Label* PanelLabel(Transform* parent, std::string_view text, float size, const Vector2& box) {
    Label* label = UI::CreateLabel(parent, text, size, box, FontStyle::Body);
    label->SetColor(INK);
    return label;
}

namespace {
constexpr float SCRIM_OVERHANG = 8000.f;  // canvas units, more than any window's width
}  // namespace

Image* Scrim(Transform* parent) {
    Image* scrim = UI::CreateImage(parent, Color(0.f, 0.f, 0.f, 0.45f), Vector2(100.f), "Scrim");
    scrim->Rect().Stretch();
    // Past the dialog's own area: the layers keep to the safe area and, in a landscape window,
    // to the portrait column, but the dimming covers the whole window.
    scrim->Rect().SetOffsetMin(Vector2(-SCRIM_OVERHANG));
    scrim->Rect().SetOffsetMax(Vector2(SCRIM_OVERHANG));
    scrim->SetRaycastTarget(true);
    return scrim;
}

Button* IconButton(Transform* parent, std::string_view icon, std::string_view caption, const char* name, const Vector2& position,
                   bool onPanel, float diameter) {
    Button* button = UI::CreateIconButton(parent, icon, diameter, Color(1.f, 1.f, 1.f, 0.96f), name);
    button->Rect().SetAnchoredPosition(position);
    // Narrower than the rows' spacing, so neighbours' captions never touch; a long caption takes
    // a second line under the first rather than shrinking out of reading.
    const Vector2 box(diameter + 60.f, 84.f);
    Label* text = onPanel ? PanelLabel(&button->GetTransform(), caption, 34.f, box) : SkyLabel(&button->GetTransform(), caption, 34.f, box);
    text->GetObject().SetName("Caption");
    text->SetWrap(true);
    text->SetAlignment(TextAnchor::UpperCenter);
    text->Rect().SetAnchoredPosition(Vector2(0.f, -diameter * 0.5f - 11.f - box.y * 0.5f));
    return button;
}

}  // namespace Tavrin::ScreenStyle
