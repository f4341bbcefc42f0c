/*
 * Shows a line of text on a panel that hangs from the main camera. EnsureVisual builds the objects
 * once, SetText feeds the label, and OnLateUpdate places and sizes them from this component's own
 * transform. The visual is a child of the camera, not of this object, so OnEnable, OnDisable and
 * OnDestroy have to pass their state on to it.
 */
#include "game/progression/SpeechBubbleWorldLabel.h"

#include <algorithm>

#include "platform/core/Application.h"
#include "platform/core/Object.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/TextMesh.h"

namespace Tavrin {

using Platform::Vector3;

// Does nothing once the visual exists. Without a main camera there is no parent for it, so the
// work is left to a later SetText or OnEnable.
void SpeechBubbleWorldLabel::EnsureVisual() {
    if (m_visual) return;
    Platform::Camera* camera = Platform::Camera::Main();
    if (!camera) return;
    Platform::Object* visual = Platform::Object::Create("SpeechBubbleVisual", &camera->GetTransform());
    Platform::Object* panel = Platform::Object::Create("Panel", &visual->GetTransform());
    panel->GetTransform().SetLocalPosition(Vector3(0.f, 0.f, 0.02f));
    panel->AddComponent<Platform::MeshFilter>(Platform::Primitives::CreateQuad());
    // Made on first use and shared by the panels of all these labels, so a change to it shows on
    // each.
    static const auto s_panelMaterial = [] {
        auto m = Platform::Material::Create("Tavrin/Transparent");
        m->SetName("SpeechBubble");
        m->SetColor(Platform::Color(1.f, 1.f, 1.f, 0.94f));
        return m;
    }();
    auto* renderer = panel->AddComponent<Platform::MeshRenderer>(s_panelMaterial);
    renderer->SetCastShadows(false);
    renderer->SetReceiveShadows(false);
    Platform::Object* labelObject = Platform::Object::Create("Text", &visual->GetTransform());
    auto* label = labelObject->AddComponent<Platform::TextMesh>();
    label->SetCharacterSize(CHARACTER_SIZE);
    label->SetColor(Platform::Color(0.1f, 0.1f, 0.12f, 1.f));
    label->SetAnchor(Platform::TextAnchor::MiddleCenter);
    label->SetSortingOrder(1);
    m_visual = visual;
    m_panel = panel;
    m_label = label;
    // SetText can build the visual while this component is inactive, and then it must start
    // hidden.
    visual->SetActive(IsActiveAndEnabled());
}

void SpeechBubbleWorldLabel::SetText(std::string text) {
    SpeechBubbleText::SetText(text);
    EnsureVisual();
    if (Platform::TextMesh* label = m_label.Get()) label->SetText(std::move(text));
}

void SpeechBubbleWorldLabel::OnEnable() {
    SpeechBubbleText::OnEnable();
    EnsureVisual();
    if (Platform::Object* visual = m_visual.Get()) visual->SetActive(true);
}

void SpeechBubbleWorldLabel::OnDisable() {
    SpeechBubbleText::OnDisable();
    if (Platform::Object* visual = m_visual.Get()) visual->SetActive(false);
}

void SpeechBubbleWorldLabel::OnDestroy() {
    SpeechBubbleText::OnDestroy();
    if (Platform::Object* visual = m_visual.Get()) Platform::Object::Destroy(visual);
}

void SpeechBubbleWorldLabel::OnLateUpdate() {
    SpeechBubbleText::OnLateUpdate();
    Platform::Object* visual = m_visual.Get();
    Platform::Camera* camera = Platform::Camera::Main();
    if (!visual || !camera) return;
    // The anchor holds a canvas point: pixels from the screen's centre.
    const Vector3 canvas = GetTransform().LocalPosition();
    // At least 1, as both sizes are divisors below.
    const float w = static_cast<float>(std::max(1, Platform::Application::ScreenWidth()));
    const float h = static_cast<float>(std::max(1, Platform::Application::ScreenHeight()));
    const Platform::TextMesh* label = m_label.Get();
    const Platform::Vector2 text = label ? label->Size() : Platform::Vector2(0.f);
    // The margin is a total for both sides: 1.2 * 0.14 = 0.168 in width, so 0.084 left and right
    // of the text.
    const Platform::Vector2 panelSize(text.x + CHARACTER_SIZE * 1.2f, text.y + CHARACTER_SIZE * 0.9f);
    // Canvas points count from the centre and viewport points from a corner, hence the 0.5: x =
    // 250 on a 1000 pixel screen becomes 0.75.
    Vector3 local = camera->GetTransform().InverseTransformPoint(
        camera->ViewportToWorldPoint(Vector3(canvas.x / w + 0.5f, canvas.y / h + 0.5f, DISTANCE)));
    // Keep the whole panel on screen: a pet near the edge still has its line read in full.
    const Vector3 right = camera->GetTransform().InverseTransformPoint(camera->ViewportToWorldPoint(Vector3(1.f, 0.5f, DISTANCE)));
    // right.x is half the view's width at this distance. With 3 there and a panel 2 wide at scale
    // 1, the centre may move 2 either way. A panel wider than the view gives 0 and stays centred;
    // a negative limit would break clamp's rule that low must not exceed high.
    const float limit = std::max(0.f, right.x - panelSize.x * 0.5f * GetTransform().LocalScale().x);
    local.x = std::clamp(local.x, -limit, limit);
    Platform::Transform& t = visual->GetTransform();
    t.SetLocalPosition(local);
    t.SetLocalScale(GetTransform().LocalScale());
    if (Platform::Object* panel = m_panel.Get()) panel->GetTransform().SetLocalScale(Vector3(panelSize, 1.f));
}

}  // namespace Tavrin
