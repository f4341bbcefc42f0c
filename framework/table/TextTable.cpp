/*
 * Makes one initialised table the source for static text lookups, so callers need no table object.
 * Initialize publishes the object through s_instance and fixes its language; Localize and
 * FormattedLocalize then find a row by id and take its text in that language. SetLanguageOverride
 * only stores a code for the next Initialize to read, so it has to be called first. With no table
 * in use, the lookups fall back to the default value or the id.
 */
#include "framework/table/TextTable.h"

#include "framework/core/Log.h"
#include "framework/core/TypeName.h"

namespace Orvix::Table {

TextTable* TextTable::s_instance = nullptr;
std::string TextTable::s_languageOverride;

TextTable::~TextTable() {
    // Destroying a table that was never initialised, or that a later one has replaced, must leave
    // the table in use alone.
    if (s_instance == this) s_instance = nullptr;
}

std::string TextTable::TypeName() const { return Orvix::TypeName<TextTable>(); }

void TextTable::Initialize() {
    Table<TextData>::Initialize();
    s_instance = this;
    m_supported = {Language::English, Language::Korean, Language::Spanish, Language::German,
                   Language::French, Language::Italian, Language::Russian, Language::Portuguese};

    const Language system = s_languageOverride.empty() ? Platform::SystemLocale::Language()
                                                        : Platform::SystemLocale::LanguageFromTag(s_languageOverride);
    const std::string name(Platform::SystemLocale::LanguageName(system));
    // IsSupported is static and reads m_supported through s_instance, so both have to be set
    // before this call.
    if (IsSupported(system)) {
        m_curLanguage = system;
        Log::Info(name + " is set up.");
    } else {
        m_curLanguage = Language::English;
        Log::Warning(name + " is not supported. Set to English, which is the default language");
    }
}

void TextTable::SetLanguageOverride(std::string_view code) { s_languageOverride = std::string(code); }

std::string TextTable::Localize(std::string_view textId, std::string_view defaultValue) {
    if (const TextData* row = s_instance != nullptr ? s_instance->Find(textId) : nullptr) {
        return row->Text(s_instance->m_curLanguage);
    }
    return std::string(defaultValue.empty() ? textId : defaultValue);
}

std::string TextTable::FormattedLocalize(std::string_view textId, const Platform::FormatArg* args, size_t count) {
    const TextData* row = s_instance != nullptr ? s_instance->Find(textId) : nullptr;
    if (row == nullptr) return std::string(textId);
    std::string out;
    Platform::FormatTo(out, Platform::Culture::Current(), row->Text(s_instance->m_curLanguage), args, count);
    return out;
}

bool TextTable::IsSupported(Language language) {
    for (Language l : GetSupportList()) {
        if (l == language) return true;
    }
    return false;
}

const std::vector<TextTable::Language>& TextTable::GetSupportList() {
    // Gives the function something that outlives the call to refer to when no table is in use.
    static const std::vector<Language> s_none;
    return s_instance != nullptr ? s_instance->m_supported : s_none;
}

TextTable::Language TextTable::CurrentLanguage() {
    return s_instance != nullptr ? s_instance->m_curLanguage : Language::English;
}

}  // namespace Orvix::Table
