#pragma once
// A row of the text table: one text id and its text in each of the game's eight languages.
#include <string>

#include "framework/table/Element.h"
#include "platform/runtime/SystemLocale.h"

namespace Orvix::Table {

class TextData : public Element {
public:
    std::string Korean;
    std::string English;
    std::string Spanish;
    std::string German;
    std::string French;
    std::string Italian;
    std::string Russian;
    std::string Portuguese;

    // The text in a language; every language without a column of its own reads English.
    const std::string& Text(Platform::SystemLanguage language) const {
        using L = Platform::SystemLanguage;
        switch (language) {
            case L::French: return French;
            case L::German: return German;
            case L::Italian: return Italian;
            case L::Korean: return Korean;
            case L::Portuguese: return Portuguese;
            case L::Russian: return Russian;
            case L::Spanish: return Spanish;
            default: return English;
        }
    }
    std::string& Text(Platform::SystemLanguage language) {
        return const_cast<std::string&>(static_cast<const TextData&>(*this).Text(language));
    }
};

}  // namespace Orvix::Table
