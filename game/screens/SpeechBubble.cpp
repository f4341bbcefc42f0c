#include "game/screens/SpeechBubble.h"

#include <algorithm>

#include "game/screens/ScreenStyle.h"
#include "platform/core/Object.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIFactory.h"

namespace Tavrin {
using namespace Platform;

SpeechBubble* SpeechBubble::Create() {
    Object* canvas = UI::CreateCanvas("SpeechBubbleCanvas", Vector2(1080.f, 1920.f), 0.5f, SORTING_ORDER);
    RectTransform* anchor = UI::CreateRect(&canvas->GetTransform(), "SpeechBubble", Vector2(0.f));
    auto* bubble = anchor->GetObject().AddComponent<SpeechBubble>();
    // A panel is its face and its shadow under a clear rectangle, which stays clear.
    bubble->m_panel = UI::CreatePanel(&anchor->GetTransform(), Vector2(200.f, 100.f), 36.f, "Panel");
    bubble->m_panel->SetRaycastTarget(false);
    bubble->m_label = ScreenStyle::PanelLabel(&bubble->m_panel->GetTransform(), "", FONT_SIZE, Vector2(MAX_TEXT_WIDTH, 60.f));
    bubble->m_label->SetWrap(true);
    bubble->m_label->SetRaycastTarget(false);
    anchor->GetObject().SetActive(false);
    return bubble;
}

void SpeechBubble::SetText(std::string_view text) {
    SpeechBubbleText::SetText(text);
    if (m_label) m_label->SetText(text);
    Fit();
}

void SpeechBubble::Fit() {
    if (!m_label || !m_panel) return;
    // One line when it fits, else wrapped at the widest line allowed; the panel hugs the text.
    const Vector2 one = m_label->PreferredSize();
    const float width = std::min(one.x, MAX_TEXT_WIDTH);
    m_label->Rect().SetSizeDelta(Vector2(width, one.y));
    m_label->Rebuild(1.f);
    const float lineHeight = one.y;
    const float height = lineHeight * static_cast<float>(std::max(1, m_label->LineCount()));
    m_label->Rect().SetSizeDelta(Vector2(width, height));
    m_panel->Rect().SetSizeDelta(Vector2(width + 2.f * PADDING, height + 2.f * PADDING));
}

void SpeechBubble::OnLateUpdate() {
    SpeechBubbleText::OnLateUpdate();
    if (!m_panel) return;
    // Keep the panel on screen: shift it inside the canvas's edges, whatever the scale.
    const Canvas* canvas = GetObject().GetComponentInParent<Canvas>();
    if (!canvas) return;
    const float scale = canvas->ScaleFactor() * GetTransform().LocalScale().x;
    const float half = m_panel->Rect().SizeDelta().x * 0.5f * scale;
    const float screen = canvas->GetTransform().Position().x * 2.f;
    const float x = GetTransform().Position().x;
    const float shift = x - half < 0.f ? half - x : (x + half > screen ? screen - half - x : 0.f);
    m_panel->Rect().SetAnchoredPosition(Vector2(scale > 0.f ? shift / scale : 0.f, 0.f));
}

}  // namespace Tavrin
