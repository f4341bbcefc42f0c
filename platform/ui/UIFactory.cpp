/*
 * Builds ready-made UI objects out of rectangles, images, labels and controls. Each helper goes
 * through Make, which creates the object on the UI layer, and nearly all then go through Placed,
 * which centres it at its size before the visible component is added. Composite controls create
 * their children in drawing order, back to front, and add the control component last, once the
 * parts it is wired to exist. Proportions come from the size passed in, so a control scales with
 * its height or diameter.
 */
#include "platform/ui/UIFactory.h"

#include <utility>

#include "platform/core/Object.h"

namespace Platform::UI {

namespace Icons {
const char* const SETTINGS = "\xee\xa2\xb8";  // U+E8B8
const char* const PLAY = "\xee\x80\xb7";  // U+E037
const char* const PAUSE = "\xee\x80\xb4";  // U+E034
const char* const SHOP = "\xee\xa3\x8c";  // U+E8CC
const char* const TROPHY = "\xee\xa8\xa3";  // U+EA23
const char* const SHARE = "\xee\xa0\x8d";  // U+E80D
const char* const CLOSE = "\xee\x97\x8d";  // U+E5CD
const char* const BACK = "\xee\x97\x84";  // U+E5C4
const char* const VIDEO = "\xee\x81\x8b";  // U+E04B
const char* const GIFT = "\xee\xa3\xb6";  // U+E8F6
const char* const LOCK = "\xee\xa2\x97";  // U+E897
const char* const SOUND_ON = "\xee\x81\x90";  // U+E050
const char* const SOUND_OFF = "\xee\x81\x8f";  // U+E04F
const char* const VIBRATION_ON = "\xee\x98\xad";  // U+E62D
const char* const VIBRATION_OFF = "\xee\x98\xab";  // U+E62B
const char* const CHECK = "\xee\x97\x8a";  // U+E5CA
}  // namespace Icons

namespace {

// Takes the name by value and moves it into the new object; a null parent, as CreateCanvas passes,
// makes a root object.
Object* Make(Transform* parent, std::string name) {
    Object* o = Object::Create(std::move(name), parent);
    o->SetLayer(Layers::NameToLayer("UI"));
    return o;
}

// Reuses a RectTransform the object already has and adds one only when there is none, so callers
// need not know which case they are in.
RectTransform& Placed(Object& o, const Vector2& size) {
    RectTransform* r = o.GetComponent<RectTransform>();
    if (!r) r = o.AddComponent<RectTransform>();
    r->Place(Vector2(0.5f), Vector2(0.f), size);
    return *r;
}

}  // namespace

Object* CreateCanvas(std::string name, const Vector2& reference, float match, int sortingOrder) {
    Object* o = Make(nullptr, std::move(name));
    o->AddComponent<RectTransform>();
    Canvas* canvas = o->AddComponent<Canvas>();
    canvas->SetReferenceResolution(reference);
    canvas->SetMatchWidthOrHeight(match);
    canvas->SetSortingOrder(sortingOrder);
    // Called after the resolution, match and order are set, so the root is updated from these
    // values and not from the defaults.
    canvas->UpdateRoot();
    return o;
}

RectTransform* CreateRect(Transform* parent, std::string name, const Vector2& size, bool stretch) {
    Object* o = Make(parent, std::move(name));
    RectTransform& r = Placed(*o, size);
    // Stretch comes after Placed, so it replaces the centred placement made from `size`.
    if (stretch) r.Stretch();
    return &r;
}

Image* CreateImage(Transform* parent, const Color& color, const Vector2& size, std::string name) {
    Object* o = Make(parent, std::move(name));
    Placed(*o, size);
    Image* image = o->AddComponent<Image>();
    image->SetColor(color);
    return image;
}

Image* CreatePanel(Transform* parent, const Vector2& size, float radius, std::string name) {
    Object* o = Make(parent, std::move(name));
    Placed(*o, size);
    // The shadow is a child drawn first, reaching past the panel by its blur.
    Image* panel = o->AddComponent<Image>();
    // Fully transparent: this image is there to take the pointer, while the visible white belongs
    // to the child named "Face". Code that recolours the panel has to reach that child, not the
    // returned image.
    panel->SetColor(Color(0.f, 0.f, 0.f, 0.f));
    Image* shadow = CreateImage(&o->GetTransform(), Color(0.f, 0.f, 0.f, 0.28f), size, "Shadow");
    shadow->SetShadow(radius);
    // The shadow's blur margin scales with the corner: it is SHADOW_BLUR parts of ROUNDED_RADIUS +
    // 1, so doubling the radius doubles the reach.
    const float reach = radius * static_cast<float>(SpriteAtlas::SHADOW_BLUR) / static_cast<float>(SpriteAtlas::ROUNDED_RADIUS + 1);
    shadow->Rect().Stretch();
    // Both vertical offsets are lowered by 10 units, which drops the shadow without changing its
    // size: with a reach of 20 the bottom goes to -30 and the top to +10.
    shadow->Rect().SetOffsets(Vector2(-reach, -reach - 10.f), Vector2(reach, reach - 10.f));
    Image* face = CreateImage(&o->GetTransform(), Color(1.f, 1.f, 1.f, 0.94f), size, "Face");
    face->SetRounded(radius);
    face->Rect().Stretch();
    // The outer image takes the pointer for the whole panel; its face and shadow do not.
    shadow->SetRaycastTarget(false);
    face->SetRaycastTarget(false);
    return panel;
}

Label* CreateLabel(Transform* parent, std::string_view text, float fontSize, const Vector2& size, FontStyle style, std::string name) {
    Object* o = Make(parent, std::move(name));
    Placed(*o, size);
    Label* label = o->AddComponent<Label>();
    label->SetStyle(style);
    label->SetFontSize(fontSize);
    label->SetText(text);
    return label;
}

Button* CreateButton(Transform* parent, std::string_view text, const Vector2& size, const Color& color, std::string name) {
    Object* o = Make(parent, std::move(name));
    Placed(*o, size);
    Image* image = o->AddComponent<Image>();
    image->SetColor(color);
    // At the default height of 140 the corner is 35 units and the text below is 56.
    image->SetRounded(size.y * 0.25f);
    Label* label = CreateLabel(&o->GetTransform(), text, size.y * 0.4f, size, FontStyle::Display, "Text");
    label->Rect().Stretch();
    // The text keeps 24 units free at the sides and 8 above and below, so a 480 by 140 button
    // leaves it 432 by 124.
    label->Rect().SetOffsets(Vector2(24.f, 8.f), Vector2(-24.f, -8.f));
    return o->AddComponent<Button>();
}

Button* CreateIconButton(Transform* parent, std::string_view icon, float diameter, const Color& color, std::string name) {
    Object* o = Make(parent, std::move(name));
    Placed(*o, Vector2(diameter));
    Image* image = o->AddComponent<Image>();
    image->SetSprite(SpriteAtlas::Shared().Circle());
    image->SetColor(color);
    // The icon is a glyph of the icon font, drawn at 55 % of the diameter: 77 units in a button of
    // 140.
    Label* label = CreateLabel(&o->GetTransform(), icon, diameter * 0.55f, Vector2(diameter), FontStyle::Icon, "Icon");
    label->SetColor(Color(0.16f, 0.18f, 0.24f, 1.f));
    return o->AddComponent<Button>();
}

Toggle* CreateToggle(Transform* parent, std::string_view text, const Vector2& size, std::string name) {
    Object* o = Make(parent, std::move(name));
    Placed(*o, size);
    Image* hit = o->AddComponent<Image>();
    hit->SetColor(Color(0.f));  // the whole row takes the pointer
    const float h = size.y;
    // With the default height of 110 the track is 187 by 88, and its radius of 44, half its
    // height, makes the ends fully round.
    Image* track = CreateImage(&o->GetTransform(), Color(0.8f, 0.82f, 0.86f, 1.f), Vector2(h * 1.7f, h * 0.8f), "Track");
    track->SetRounded(h * 0.4f);
    track->SetRaycastTarget(false);
    track->Rect().Place(Vector2(0.f, 0.5f), Vector2(0.f), Vector2(h * 1.7f, h * 0.8f), Vector2(0.f, 0.5f));
    // The zero size does not matter, since Stretch makes the check cover the track.
    Image* check = CreateImage(&track->GetTransform(), Color(0.26f, 0.55f, 0.96f, 1.f), Vector2(0.f), "Check");
    check->SetRounded(h * 0.4f);
    check->SetRaycastTarget(false);
    check->Rect().Stretch();
    // The knob rides over the check, from the left end (off) to the right end (on).
    Image* knob = CreateImage(&track->GetTransform(), Color(1.f), Vector2(h * 0.62f), "Knob");
    knob->SetSprite(SpriteAtlas::Shared().Circle());
    knob->SetRaycastTarget(false);
    // Track width less the knob and a margin of 0.09 h at both ends. For h = 110 that is 187 -
    // 68.2 - 19.8 = 99, so the knob's x runs from 9.9 to 108.9 and its right edge stops at 177.1,
    // again 9.9 short of the track's end.
    const float travel = h * 1.7f - h * 0.62f - 2.f * h * 0.09f;
    knob->Rect().Place(Vector2(0.f, 0.5f), Vector2(h * 0.09f, 0.f), Vector2(h * 0.62f), Vector2(0.f, 0.5f));
    Label* label = CreateLabel(&o->GetTransform(), text, h * 0.42f, size, FontStyle::Body, "Text");
    label->SetAlignment(TextAnchor::MiddleLeft);
    label->Rect().Stretch();
    // The text starts at twice the row's height, 220 for h = 110, which leaves a gap of 33 after
    // the 187 wide track.
    label->Rect().SetOffsets(Vector2(h * 2.f, 0.f), Vector2(0.f));
    Toggle* toggle = o->AddComponent<Toggle>();
    toggle->SetTargetGraphic(track);
    // A new toggle is off, so this sets the check's alpha to 0; SetKnob then reads that alpha and
    // puts the knob at its off position.
    toggle->SetCheckGraphic(check);
    toggle->SetKnob(&knob->Rect(), h * 0.09f, h * 0.09f + travel);
    return toggle;
}

Slider* CreateSlider(Transform* parent, const Vector2& size, std::string name) {
    Object* o = Make(parent, std::move(name));
    Placed(*o, size);
    Image* hit = o->AddComponent<Image>();
    hit->SetColor(Color(0.f));
    Image* track = CreateImage(&o->GetTransform(), Color(0.8f, 0.82f, 0.86f, 1.f), size, "Track");
    track->SetRounded(size.y * 0.25f);
    track->SetRaycastTarget(false);
    track->Rect().Stretch();
    // A quarter of the height is cut from top and bottom, so a 60 high slider has a 30 high track.
    // The radius of 15 is half of that, hence round ends, and the handle at the full 60 stands out
    // over it.
    track->Rect().SetOffsets(Vector2(0.f, size.y * 0.25f), Vector2(0.f, -size.y * 0.25f));
    Image* fill = CreateImage(&track->GetTransform(), Color(0.26f, 0.55f, 0.96f, 1.f), size, "Fill");
    fill->SetRounded(size.y * 0.25f);
    fill->SetRaycastTarget(false);
    fill->Rect().Stretch();
    Image* handle = CreateImage(&track->GetTransform(), Color(1.f), Vector2(size.y), "Handle");
    handle->SetSprite(SpriteAtlas::Shared().Circle());
    handle->SetRaycastTarget(false);
    handle->Rect().Place(Vector2(0.f, 0.5f), Vector2(0.f), Vector2(size.y));
    // Fill and handle are both children of the track, so the slider moves them within the track's
    // rectangle and not the object's own.
    Slider* slider = o->AddComponent<Slider>();
    slider->SetTargetGraphic(handle);
    slider->SetFillRect(&fill->Rect());
    slider->SetHandleRect(&handle->Rect());
    return slider;
}

}  // namespace Platform::UI
