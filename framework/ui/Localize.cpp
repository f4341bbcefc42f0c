/*
 * Keeps the label's authored text as the id in OnCreate and looks it up in OnStart, where the
 * label's text is replaced by the translation.
 */
#include "framework/ui/Localize.h"

#include "framework/table/TextTable.h"
#include "platform/core/Object.h"
#include "platform/ui/Label.h"

namespace Orvix::UI::Helper {

void Localize::OnCreate() {
    Behaviour::OnCreate();
    m_uiText = GetObject().GetComponent<Platform::Label>();
    if (m_uiText) m_textId = m_uiText->Text();
}

void Localize::OnStart() {
    Behaviour::OnStart();
    if (!m_uiText) return;
    std::string text = Orvix::Table::TextTable::Localize(m_textId);
    m_uiText->SetText(text.empty() ? m_textId : text);
}

}  // namespace Orvix::UI::Helper
