/*
 * Works out a country code from the first preferred system locale unless an override is set.
 * Locale tags are normalized and then walked subtag by subtag; ICU's country list decides which
 * codes SetOverride accepts. The override is one value shared by the whole process.
 */
#include "platform/services/DeviceCountry.h"

#include <unicode/uloc.h>

#include <cctype>
#include <vector>

#include "platform/runtime/SystemLocale.h"

namespace Platform {
namespace {
std::string& Override() {
    static std::string s_code;
    return s_code;
}

std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool IsAlpha(std::string_view part) {
    for (char c : part) {
        if (!std::isalpha(static_cast<unsigned char>(c))) return false;
    }
    return !part.empty();
}
}  // namespace

// "zh-Hant-TW": "Hant" has four letters and is stepped over as a script, then "TW" is returned.
// "es-419": "419" has neither two letters nor four characters, so the result is empty.
std::string DeviceCountry::FromLocaleTag(std::string_view tag) {
    const std::string normal = SystemLocale::NormalizeTag(tag);
    // language[-script][-region][-...]: the region is the first two-letter subtag after the language.
    size_t start = normal.find('-');
    while (start != std::string::npos) {
        const size_t end = normal.find('-', start + 1);
        const std::string_view part = std::string_view(normal).substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
        if (part.size() == 2 && IsAlpha(part)) return Upper(part);
        if (part.size() != 4) return {};  // past the script: no region given
        start = end;
    }
    return {};
}

bool DeviceCountry::IsKnown(std::string_view code) {
    if (code.size() != 2 || !IsAlpha(code)) return false;
    const std::string upper = Upper(code);
    // ICU's list ends with a null pointer and is in upper case, so the code is raised before
    // comparing.
    for (const char* const* country = uloc_getISOCountries(); *country; ++country) {
        if (upper == *country) return true;
    }
    return false;
}

bool DeviceCountry::SetOverride(std::string_view code) {
    // A refused code leaves the earlier override in place.
    if (!code.empty() && !IsKnown(code)) return false;
    Override() = Upper(code);
    return true;
}

std::string DeviceCountry::Code() {
    if (!Override().empty()) return Override();
    const std::vector<std::string> preferred = SystemLocale::Preferred();
    return preferred.empty() ? std::string() : FromLocaleTag(preferred.front());
}

}  // namespace Platform
