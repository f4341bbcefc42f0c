/*
 * Turns translators' JSON files into one TextTable. LoadAll takes the paths from DefaultPaths, has
 * Load fetch each file and Read convert its rows, then appends the later tables to the first.
 * Failures are logged and give an empty or shorter table instead of null, so these steps can use
 * each other's results without a null test. The order of the paths matters, because the first row
 * of an id is the one shown.
 */
#include "framework/table/TextTableFile.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <filesystem>
#include "framework/core/Log.h"
#include "platform/core/AssetPath.h"
#include "platform/runtime/JsonRead.h"
#include "platform/services/AtomicFile.h"

namespace Orvix::Table {

namespace {

using Json = nlohmann::json;

}  // namespace

const std::vector<std::string>& TextTableFile::LanguageCodes() {
    // A code added here needs a branch in Column too, because Read writes through the returned
    // pointer without a test. The checker compares a file's "languages" with this list, order
    // included.
    static const std::vector<std::string> s_codes = {"en", "ko", "es", "de", "fr", "it", "ru", "pt"};
    return s_codes;
}

std::string* TextTableFile::Column(TextData& row, std::string_view code) {
    // Casting const away is sound because the caller's row is not const; the cast on the argument
    // selects the other overload and so avoids endless recursion.
    return const_cast<std::string*>(Column(static_cast<const TextData&>(row), code));
}

const std::string* TextTableFile::Column(const TextData& row, std::string_view code) {
    if (code == "en") return &row.English;
    if (code == "ko") return &row.Korean;
    if (code == "es") return &row.Spanish;
    if (code == "de") return &row.German;
    if (code == "fr") return &row.French;
    if (code == "it") return &row.Italian;
    if (code == "ru") return &row.Russian;
    if (code == "pt") return &row.Portuguese;
    return nullptr;
}

std::unique_ptr<TextTable> TextTableFile::Read(std::string_view text, std::string_view nameForLog) {
    auto table = std::make_unique<TextTable>();
    const std::string name(nameForLog);
    std::string error;
    const std::optional<Json> parsed = Platform::ParseJson(text, &error);
    if (!parsed) {
        Log::Error("Text table " + name + " is " + error + "; run 'tavrin texts check' to see where. Texts show their ids.");
        return table;
    }
    const Json& doc = *parsed;
    const Json* rows = doc.is_object() && doc.contains("texts") ? &doc["texts"] : nullptr;
    if (rows == nullptr || !rows->is_array()) {
        Log::Error("Text table " + name + " has no \"texts\" array; texts show their ids.");
        return table;
    }
    int skipped = 0;
    for (const Json& item : *rows) {
        if (!item.is_object() || !item.contains("id") || !item["id"].is_string()) {
            ++skipped;
            continue;
        }
        TextData row;
        row.m_id = item["id"].get<std::string>();
        for (const std::string& code : LanguageCodes()) {
            const auto it = item.find(code);
            // A missing or non-text language leaves its column empty while the row is kept, so
            // Localize returns an empty text for it, not the id.
            if (it != item.end() && it->is_string()) *Column(row, code) = it->get<std::string>();
        }
        table->AddElement(std::move(row));
    }
    if (skipped > 0) {
        Log::Error("Text table " + name + ": " + std::to_string(skipped) + " rows without a text id were left out; run 'tavrin texts check'.");
    }
    return table;
}

// Missing files are told apart only for the message; any failed read ends in the same empty table.
std::unique_ptr<TextTable> TextTableFile::Load(const std::string& path) {
    const Platform::FileRead file = Platform::ReadWholeFile(path, MAX_FILE_BYTES);
    if (!file.Ok()) {
        Log::Error("Text table " + (file.status == Platform::ReadStatus::Missing ? path + " is missing" : file.reason) +
                   "; texts show their ids.");
        return std::make_unique<TextTable>();
    }
    return Read(file.bytes, path);
}

std::string TextTableFile::DefaultPath() { return Platform::AssetPath("texts/texts.json"); }

std::vector<std::string> TextTableFile::DefaultPaths() {
    const std::string main = DefaultPath();
    std::vector<std::string> others;
    std::error_code error;
    // With the error code, a folder that cannot be opened gives an empty listing instead of an
    // exception, and the main path is still returned.
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(main).parent_path(), error)) {
        const std::filesystem::path& path = entry.path();
        if (path.extension() == ".json" && path.filename() != "texts.json" && entry.is_regular_file(error)) others.push_back(path.string());
    }
    std::sort(others.begin(), others.end());
    // Inserted after the sort so that it leads whatever the other names are; its texts then win
    // over the same ids in other files.
    others.insert(others.begin(), main);
    return others;
}

std::unique_ptr<TextTable> TextTableFile::LoadAll() {
    std::unique_ptr<TextTable> table;
    // Where each id was first seen, so a repeated id is reported once per file with both names
    // (the table's own index names only the id, once per row).
    std::map<std::string, std::string, std::less<>> firstFile;
    for (const std::string& path : DefaultPaths()) {
        std::unique_ptr<TextTable> part = Load(path);
        std::map<std::string, std::vector<std::string>> repeated;  // earlier file -> ids
        for (int i = 0; i < part->Count(); ++i) {
            const std::string& id = part->IndexOf(i)->m_id;
            // emplace leaves the first file in place, so later repeats name the file whose text is
            // shown. A repeat inside one file finds its own path, which the message words as "this
            // file".
            const auto [it, isNew] = firstFile.emplace(id, path);
            if (!isNew) repeated[it->second].push_back(id);
        }
        for (const auto& [earlier, ids] : repeated) {
            std::string list;
            // Keeps the message short: with seven repeated ids it lists five and ends in ", ...",
            // while the count still says 7.
            for (size_t i = 0; i < ids.size() && i < 5; ++i) list += (i ? ", " : "") + ids[i];
            if (ids.size() > 5) list += ", ...";
            Log::Warning("Text table " + path + ": " + std::to_string(ids.size()) + (ids.size() == 1 ? " id is" : " ids are") +
                         " already in " + (earlier == path ? std::string("this file") : earlier) + " (" + list +
                         "); only the first of each is ever shown");
        }
        // The first file's table becomes the result. DefaultPaths returns at least the main path,
        // so the table is set by the time the loop ends.
        if (!table) {
            table = std::move(part);
            continue;
        }
        for (int i = 0; i < part->Count(); ++i) table->AddElement(*part->IndexOf(i));
    }
    return table;
}

}  // namespace Orvix::Table
