#pragma once
// What the device says about its user's language and region. The host's preferred locales come
// first (SDL knows the desktop's and the phone's settings), then the POSIX environment.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

// The languages a device can report, by their English names; `Unknown` for anything else.
enum class SystemLanguage : int32_t {
    Afrikaans, Arabic, Basque, Belarusian, Bulgarian, Catalan, Chinese, Czech, Danish, Dutch,
    English, Estonian, Faroese, Finnish, French, German, Greek, Hebrew, Hungarian, Icelandic,
    Indonesian, Italian, Japanese, Korean, Latvian, Lithuanian, Norwegian, Polish, Portuguese,
    Romanian, Russian, SerboCroatian, Slovak, Slovenian, Spanish, Swedish, Thai, Turkish,
    Ukrainian, Vietnamese, ChineseSimplified, ChineseTraditional, Hindi, Unknown
};

class SystemLocale {
public:
    // Locale tags in BCP 47 form ("de-DE", "pt-BR", "ko"), most preferred first; never contains
    // "C" or "POSIX". Empty when the system states no preference.
    static std::vector<std::string> Preferred();

    // "de_DE.UTF-8@euro" -> "de-DE", "pt_br" -> "pt-BR", "ko" -> "ko". Empty for "C", "POSIX" and
    // text that is not a locale name.
    static std::string NormalizeTag(std::string_view text);

    // The language of the first preferred locale; `Unknown` when there is none.
    static SystemLanguage Language();

    // "ja" / "ja-JP" -> Japanese, "zh-Hans" / "zh-CN" -> ChineseSimplified, "zh-TW" ->
    // ChineseTraditional; also accepts the English names themselves ("Korean").
    static SystemLanguage LanguageFromTag(std::string_view tag);

    // The English name of the language ("ChineseSimplified").
    static std::string_view LanguageName(SystemLanguage language);
};

}  // namespace Platform
