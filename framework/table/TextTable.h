#pragma once
// The text table: every text the player sees, by id, in the language chosen once at start from
// the device (English when the device's language has no column).
//
//   label.SetText(TextTable::Localize("ok"));
//   TextTable::FormattedLocalize("mission_score", goal);   // "Reach floor {0:n0} in one round"
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/table/Table.h"
#include "framework/table/TextData.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/SystemLocale.h"

namespace Orvix::Table {

class TextTable : public Table<TextData> {
public:
    using Language = Platform::SystemLanguage;

    TextTable() = default;
    TextTable(const TextTable& other) = default;
    ~TextTable() override;

    // The table in use: the last one initialised, or none before that.
    static TextTable* Instance() { return s_instance; }

    // Indexes the rows, becomes the table in use and picks the language: the override given by
    // SetLanguageOverride, else the device's. Logs "<Language> is set up." or, for a language
    // without a column, "<Language> is not supported. Set to English, which is the default
    // language" as a warning.
    void Initialize() override;

    // The language of the texts from the next Initialize on, whatever the device says: a code
    // ("ko", "pt-BR") or an English language name ("Korean"). Empty goes back to the device's.
    // The command line's --lang comes through here.
    static void SetLanguageOverride(std::string_view code);

    // The text of an id in the current language, even when that text is empty. An unknown or
    // empty id gives `defaultValue` when it is not empty, else the id itself.
    static std::string Localize(std::string_view textId, std::string_view defaultValue = {});
    // The text used as a composite format ({0}, {1:n0}, ...) in the current culture; an unknown
    // id gives the id, unformatted.
    template <class... Args>
    static std::string FormattedLocalize(std::string_view textId, const Args&... args) {
        if constexpr (sizeof...(Args) == 0) {
            return FormattedLocalize(textId, nullptr, 0);
        } else {
            const Platform::FormatArg list[] = {Platform::FormatArg(args)...};
            return FormattedLocalize(textId, list, sizeof...(Args));
        }
    }
    static std::string FormattedLocalize(std::string_view textId, const Platform::FormatArg* args, size_t count);

    static bool IsSupported(Language language);
    // The supported languages, English first; empty before a table was initialised.
    static const std::vector<Language>& GetSupportList();
    static Language CurrentLanguage();

    std::unique_ptr<Table<>> Clone() const override { return std::make_unique<TextTable>(*this); }
    std::type_index Type() const override { return typeid(TextTable); }
    std::string TypeName() const override;

private:
    static TextTable* s_instance;
    static std::string s_languageOverride;

    Language m_curLanguage = Language::English;
    std::vector<Language> m_supported;
};

}  // namespace Orvix::Table
