#pragma once
// The text table as translators edit it: assets/texts/texts.json, one object per id with the
// text under each language code:
//
//   {"languages": ["en", "ko", "es", "de", "fr", "it", "ru", "pt"],
//    "texts": [{"id": "ok", "context": "...", "maxLength": 12, "en": "OK", "ko": "확인", ...}]}
//
// "context" (where the text is shown) and "maxLength" (the longest text that fits there,
// counting each placeholder as five characters) are for translators and the checker.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/table/TextTable.h"

namespace Orvix::Table {

class TextTableFile {
public:
    // A table file past this size is refused unread (the game's whole table is about 60 KiB).
    static constexpr size_t MAX_FILE_BYTES = 4 << 20;
    // The language codes of the file, in the order of the text table's columns' languages.
    static const std::vector<std::string>& LanguageCodes();
    // The column of a language code ("ko" -> Korean), or null for a code without one.
    static std::string* Column(TextData& row, std::string_view code);
    static const std::string* Column(const TextData& row, std::string_view code);

    // The table in a file's text. What cannot be read is logged (naming `nameForLog`) and left
    // out; the result is never null, so a broken file shows ids instead of stopping the game.
    static std::unique_ptr<TextTable> Read(std::string_view json, std::string_view nameForLog);
    // Read of the file at `path`; a missing, oversized or non-regular file logs an error and gives
    // an empty table.
    static std::unique_ptr<TextTable> Load(const std::string& path);
    // assets/texts/texts.json from the working directory, else from the source tree.
    static std::string DefaultPath();
    // Every table file of the game: texts.json first, then the other *.json files beside it in
    // name order, so each part of the game keeps its texts in a file of its own.
    static std::vector<std::string> DefaultPaths();
    // The rows of every file of DefaultPaths() in one table.
    static std::unique_ptr<TextTable> LoadAll();
};

}  // namespace Orvix::Table
