#pragma once
// The country the device is set to, as a two-letter code: from the region of the system's
// preferred locale ("de_DE.UTF-8" -> "DE"), or the one a tester chose to stand in for it.
#include <string>
#include <string_view>

namespace Platform {

class DeviceCountry {
public:
    // Upper case; empty when the locale names no country. Read anew every time.
    static std::string Code();
    // The region of one locale tag, upper case: "pt_BR" -> "BR", "zh-Hant-TW" -> "TW", "ko" -> "",
    // "es-419" -> "" (a group of countries is none of them).
    static std::string FromLocaleTag(std::string_view tag);
    // Whether `code` (any letter case) is an assigned ISO 3166 two-letter country code.
    static bool IsKnown(std::string_view code);
    // Stands `code` in for the device's; empty restores the device's. Unknown codes are refused.
    static bool SetOverride(std::string_view code);
};

}  // namespace Platform
