/*
 * Turns locale names from the host and the environment into normalized tags, and tags into
 * SystemLanguage values. Preferred passes each name through NormalizeTag and keeps first
 * occurrences in order; Language hands the first tag to LanguageFromTag, which normalizes again
 * and so takes raw text too. One table maps language codes to enum values; another, indexed by the
 * enum value, serves both the lookup by name and LanguageName. No state is kept between calls.
 */
#include "platform/runtime/SystemLocale.h"

#include <SDL.h>

#include <cctype>
#include <cstdlib>

namespace Platform {

namespace {

// Codes are lower case because they are compared exactly with the first part of a normalized tag.
// Several may share a language: "he" and "iw" both give Hebrew.
struct LanguageCode {
    const char* code;
    SystemLanguage language;
};

// ISO 639-1 (and a few 639-2) codes of the languages a device can report.
const LanguageCode LANGUAGE_CODES[] = {
    {"af", SystemLanguage::Afrikaans}, {"ar", SystemLanguage::Arabic}, {"eu", SystemLanguage::Basque},
    {"be", SystemLanguage::Belarusian}, {"bg", SystemLanguage::Bulgarian}, {"ca", SystemLanguage::Catalan},
    {"cs", SystemLanguage::Czech}, {"da", SystemLanguage::Danish}, {"nl", SystemLanguage::Dutch},
    {"en", SystemLanguage::English}, {"et", SystemLanguage::Estonian}, {"fo", SystemLanguage::Faroese},
    {"fi", SystemLanguage::Finnish}, {"fr", SystemLanguage::French}, {"de", SystemLanguage::German},
    {"el", SystemLanguage::Greek}, {"he", SystemLanguage::Hebrew}, {"iw", SystemLanguage::Hebrew},
    {"hu", SystemLanguage::Hungarian}, {"is", SystemLanguage::Icelandic}, {"id", SystemLanguage::Indonesian},
    {"in", SystemLanguage::Indonesian}, {"it", SystemLanguage::Italian}, {"ja", SystemLanguage::Japanese},
    {"ko", SystemLanguage::Korean}, {"lv", SystemLanguage::Latvian}, {"lt", SystemLanguage::Lithuanian},
    {"no", SystemLanguage::Norwegian}, {"nb", SystemLanguage::Norwegian}, {"nn", SystemLanguage::Norwegian},
    {"pl", SystemLanguage::Polish}, {"pt", SystemLanguage::Portuguese}, {"ro", SystemLanguage::Romanian},
    {"ru", SystemLanguage::Russian}, {"sh", SystemLanguage::SerboCroatian}, {"sr", SystemLanguage::SerboCroatian},
    {"hr", SystemLanguage::SerboCroatian}, {"bs", SystemLanguage::SerboCroatian}, {"sk", SystemLanguage::Slovak},
    {"sl", SystemLanguage::Slovenian}, {"es", SystemLanguage::Spanish}, {"sv", SystemLanguage::Swedish},
    {"th", SystemLanguage::Thai}, {"tr", SystemLanguage::Turkish}, {"uk", SystemLanguage::Ukrainian},
    {"vi", SystemLanguage::Vietnamese}, {"hi", SystemLanguage::Hindi}, {"zh", SystemLanguage::Chinese},
};

// Indexed by the numeric value of SystemLanguage, so the order must match the enum exactly:
// Afrikaans is 0 and Unknown comes last.
const char* const LANGUAGE_NAMES[] = {
    "Afrikaans", "Arabic", "Basque", "Belarusian", "Bulgarian", "Catalan", "Chinese", "Czech", "Danish", "Dutch",
    "English", "Estonian", "Faroese", "Finnish", "French", "German", "Greek", "Hebrew", "Hungarian", "Icelandic",
    "Indonesian", "Italian", "Japanese", "Korean", "Latvian", "Lithuanian", "Norwegian", "Polish", "Portuguese",
    "Romanian", "Russian", "SerboCroatian", "Slovak", "Slovenian", "Spanish", "Swedish", "Thai", "Turkish",
    "Ukrainian", "Vietnamese", "ChineseSimplified", "ChineseTraditional", "Hindi", "Unknown",
};
// Catches a name added or dropped on one side only, but not two names swapped.
static_assert(sizeof(LANGUAGE_NAMES) / sizeof(LANGUAGE_NAMES[0]) == static_cast<size_t>(SystemLanguage::Unknown) + 1);

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    }
    return true;
}

// Takes NormalizeTag's result directly: the empty string that marks a refused name is skipped, and
// a repeat keeps its earlier, more preferred place.
void AddUnique(std::vector<std::string>& tags, std::string tag) {
    if (tag.empty()) return;
    for (const std::string& t : tags) {
        if (t == tag) return;
    }
    tags.push_back(std::move(tag));
}

}  // namespace

std::string SystemLocale::NormalizeTag(std::string_view text) {
    // Drop the POSIX codeset and modifier: "de_DE.UTF-8@euro".
    const size_t cut = text.find_first_of(".@");
    if (cut != std::string_view::npos) text = text.substr(0, cut);
    // Tested after the cut, so "C.UTF-8" is refused as well as plain "C".
    if (text.empty() || text == "C" || text == "POSIX") return {};

    std::string tag;
    size_t part = 0;
    size_t start = 0;
    // The bound includes text.size() so that a trailing separator yields a last empty piece and
    // the whole text is refused: "en_" reaches start 3 with size 3. Plain "en" stops, with start 3
    // past size 2.
    while (start <= text.size()) {
        size_t end = text.find_first_of("-_", start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view piece = text.substr(start, end - start);
        if (piece.empty() || piece.size() > 8) return {};
        for (char c : piece) {
            if (!std::isalnum(static_cast<unsigned char>(c))) return {};
        }
        std::string p(piece);
        if (part == 0) {
            if (p.size() < 2 || p.size() > 3) return {};
            for (char& c : p) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        } else if (p.size() == 2) {
            for (char& c : p) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        } else if (p.size() == 4) {
            // A script: "Hans".
            for (char& c : p) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            p[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(p[0])));
        }
        // Pieces of other lengths, such as the region number "419", are joined as they came.
        if (part > 0) tag += '-';
        tag += p;
        ++part;
        start = end + 1;
    }
    return tag;
}

std::vector<std::string> SystemLocale::Preferred() {
    std::vector<std::string> tags;
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        for (SDL_Locale* l = locales; l->language != nullptr; ++l) {
            std::string name = l->language;
            if (l->country != nullptr) name += std::string("-") + l->country;
            AddUnique(tags, NormalizeTag(name));
        }
        // The caller owns the list SDL returns; the tags are copies, so nothing points into it any
        // more.
        SDL_free(locales);
    }
    // POSIX precedence: LC_ALL comes before LC_MESSAGES, and that before LANG. An unset variable
    // gives null and is passed over.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const char* value = std::getenv(variable)) AddUnique(tags, NormalizeTag(value));
    }
    return tags;
}

SystemLanguage SystemLocale::Language() {
    const std::vector<std::string> tags = Preferred();
    return tags.empty() ? SystemLanguage::Unknown : LanguageFromTag(tags.front());
}

SystemLanguage SystemLocale::LanguageFromTag(std::string_view tag) {
    // Full names are tried first, since NormalizeTag would refuse them for their long first part.
    for (size_t i = 0; i <= static_cast<size_t>(SystemLanguage::Unknown); ++i) {
        if (EqualsIgnoreCase(tag, LANGUAGE_NAMES[i])) return static_cast<SystemLanguage>(i);
    }
    const std::string normal = NormalizeTag(tag);
    if (normal.empty()) return SystemLanguage::Unknown;
    // Without a '-', find gives npos and the whole tag is taken: "ko-KR" and "ko" both give "ko".
    const std::string_view language = std::string_view(normal).substr(0, normal.find('-'));
    if (language == "zh") {
        const std::string_view rest = std::string_view(normal).substr(language.size());
        // Matching exact case works because the tag is normalized: "zh_tw" arrives here as "-TW"
        // and "ZH-hant" as "-Hant".
        if (rest.find("Hant") != std::string_view::npos || rest.find("TW") != std::string_view::npos ||
            rest.find("HK") != std::string_view::npos || rest.find("MO") != std::string_view::npos) {
            return SystemLanguage::ChineseTraditional;
        }
        // Also the answer for a bare "zh", which names neither script nor region.
        return SystemLanguage::ChineseSimplified;
    }
    for (const LanguageCode& c : LANGUAGE_CODES) {
        if (language == c.code) return c.language;
    }
    return SystemLanguage::Unknown;
}

std::string_view SystemLocale::LanguageName(SystemLanguage language) {
    const auto index = static_cast<size_t>(language);
    // A negative value wraps to a huge size_t, so this one test covers both ends of the range.
    if (index > static_cast<size_t>(SystemLanguage::Unknown)) return LANGUAGE_NAMES[static_cast<size_t>(SystemLanguage::Unknown)];
    return LANGUAGE_NAMES[index];
}

}  // namespace Platform
