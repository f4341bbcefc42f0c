#pragma once
// The translators' check of the text table file (tavrin texts check): every id in all eight
// languages, no empty text, the same placeholders in every language of an id, texts that fit
// their place, and every id the game's code asks for.
#include <string>
#include <string_view>
#include <vector>

namespace Orvix::Table {

class TextTableCheck {
public:
    // One line per problem, naming the id and the language ("ok [fr]: the text is empty");
    // empty when the table is fine. The ids the game asks for are looked for only in the main
    // table (texts.json); the other files of the folder hold texts of their own.
    static std::vector<std::string> Run(std::string_view json, bool withRequiredIds = true);

    // The placeholders of a text as written ("{0}", "{1:n0}"), sorted; `wellFormed` is false
    // when a brace is unbalanced or an item is not a placeholder.
    static std::vector<std::string> Placeholders(std::string_view text, bool& wellFormed);
    // Characters on screen, each placeholder counted as five.
    static size_t DisplayLength(std::string_view text);
    // The ids the game's code looks up by name.
    static const std::vector<std::string>& RequiredIds();
};

}  // namespace Orvix::Table
