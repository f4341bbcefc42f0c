/*
 * Checks the text of a table file in stages and collects the problems as readable lines. Run first
 * turns away a NUL byte, broken JSON or a wrong outer shape, returning at once because the rows
 * could not be examined. After that it goes through the rows and carries on past problems, so one
 * run reports as much as it can. Placeholders supplies the items to compare with English, and
 * DisplayLength the length to hold against maxLength. The ids gathered on the way are finally
 * compared with RequiredIds.
 */
#include "framework/table/TextTableCheck.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <map>

#include "framework/table/TextTableFile.h"
#include "platform/runtime/Format.h"

namespace Orvix::Table {

namespace {

using Json = nlohmann::json;

constexpr size_t PLACEHOLDER_WIDTH = 5;

// Collects the first syntax error with its position instead of throwing.
class ErrorPosition : public nlohmann::json_sax<Json> {
public:
    size_t position = 0;
    std::string message;

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    // Returning false ends the parse and makes sax_parse return false; Run then reads the saved
    // position and message. The other handlers return true only to let the parser go on.
    bool parse_error(std::size_t at, const std::string&, const nlohmann::detail::exception& ex) override {
        position = at;
        message = ex.what();
        return false;
    }
};

// Walks the first `position` bytes and reports the character they end on, which is why one is
// taken off the column. For a position of 3 in "abc" the column has reached 4 and 3 is reported.
// Right after a line break the column is 1 and stays 1.
std::string Where(std::string_view text, size_t position) {
    size_t line = 1;
    size_t column = 1;
    for (size_t i = 0; i < position && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            // A byte of the form 10xxxxxx continues a UTF-8 character, so a letter of several
            // bytes moves the column only once.
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column > 1 ? column - 1 : 1);
}

std::string Joined(const std::vector<std::string>& items) {
    if (items.empty()) return "none";
    std::string out;
    for (const std::string& item : items) out += (out.empty() ? "" : " ") + item;
    return out;
}

bool IsBlank(std::string_view text) {
    for (char c : text) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return false;
    }
    return true;
}

// Accepts digits, then optionally a comma with a width that may be negative, then the end or a
// colon. "0", "1:n0" and "0,-8:n0" pass; an empty body, "name" and "0 " fail. What follows the
// colon is not looked at here; the trial formatting in Run deals with it.
bool IsPlaceholderBody(std::string_view body) {
    size_t i = 0;
    if (i >= body.size() || body[i] < '0' || body[i] > '9') return false;
    while (i < body.size() && body[i] >= '0' && body[i] <= '9') ++i;
    if (i < body.size() && body[i] == ',') {
        ++i;
        if (i < body.size() && body[i] == '-') ++i;
        if (i >= body.size() || body[i] < '0' || body[i] > '9') return false;
        while (i < body.size() && body[i] >= '0' && body[i] <= '9') ++i;
    }
    return i == body.size() || body[i] == ':';
}

}  // namespace

// Doubled braces are stepped over as a pair, so "{{0}} {0}" yields the single item "{0}". A
// closing brace met on its own marks the text as malformed, since the one ending a placeholder is
// consumed together with its opening brace.
std::vector<std::string> TextTableCheck::Placeholders(std::string_view text, bool& wellFormed) {
    std::vector<std::string> items;
    wellFormed = true;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '}') {
            if (i + 1 < text.size() && text[i + 1] == '}') {
                ++i;
            } else {
                wellFormed = false;
            }
            continue;
        }
        if (text[i] != '{') continue;
        if (i + 1 < text.size() && text[i + 1] == '{') {
            ++i;
            continue;
        }
        const size_t close = text.find('}', i + 1);
        const size_t nested = text.find('{', i + 1);
        // Only the opening brace is given up here and the scan resumes right after it. In "{0 {1}"
        // the second brace comes before the first closing one, so the text is malformed but "{1}"
        // is still collected.
        if (close == std::string_view::npos || (nested != std::string_view::npos && nested < close)) {
            wellFormed = false;
            continue;
        }
        const std::string_view body = text.substr(i + 1, close - i - 1);
        if (!IsPlaceholderBody(body)) wellFormed = false;
        items.emplace_back(text.substr(i, close - i + 1));
        i = close;
    }
    // Languages may order their placeholders differently: "{0} of {1}" and "{1} of {0}" give equal
    // lists. Repeats are kept, so using an item twice differs from using it once.
    std::sort(items.begin(), items.end());
    return items;
}

// Counts UTF-8 characters rather than bytes. "Score {0:n0}" gives 6 for "Score " and 5 for the
// placeholder, 11 in all, however long the format inside the braces is.
size_t TextTableCheck::DisplayLength(std::string_view text) {
    size_t length = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '{' && i + 1 < text.size() && text[i + 1] != '{') {
            const size_t close = text.find('}', i);
            if (close != std::string_view::npos) {
                length += PLACEHOLDER_WIDTH;
                i = close;
                continue;
            }
        }
        // For a doubled brace the first is skipped and the second counted, as the pair shows one
        // brace on screen.
        if ((text[i] == '{' || text[i] == '}') && i + 1 < text.size() && text[i + 1] == text[i]) ++i;
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++length;
    }
    return length;
}

const std::vector<std::string>& TextTableCheck::RequiredIds() {
    static const std::vector<std::string> s_ids = {
        "agreed_terms", "confirm", "highest_score", "mission_cumulative_score", "none", "noti", "ok",
        "recent_score", "mission_score", "mission_perfect", "mission_combo",
    };
    return s_ids;
}

std::vector<std::string> TextTableCheck::Run(std::string_view text, bool withRequiredIds) {
    std::vector<std::string> problems;
    // The parser takes a NUL for the end of the text, so whatever follows one would go unseen.
    if (const size_t nul = text.find('\0'); nul != std::string_view::npos) {
        problems.push_back(Where(text, nul) + ": not valid JSON (a NUL byte; nothing may follow the table)");
        return problems;
    }
    // The text is parsed twice: this pass gives the position of a syntax error, the next one
    // builds the document.
    ErrorPosition sax;
    if (!Json::sax_parse(text.begin(), text.end(), &sax)) {
        problems.push_back(Where(text, sax.position) + ": not valid JSON (" + sax.message + ")");
        return problems;
    }
    const Json doc = Json::parse(text.begin(), text.end(), nullptr, false);
    if (!doc.is_object() || !doc.contains("texts") || !doc["texts"].is_array()) {
        problems.push_back("the file must hold one object with a \"texts\" array of rows");
        return problems;
    }
    const std::vector<std::string>& codes = TextTableFile::LanguageCodes();
    std::string codeList;
    for (const std::string& c : codes) codeList += (codeList.empty() ? "" : ", ") + c;
    // Comparing whole arrays makes the order of the codes count as well. The field itself may be
    // left out.
    if (doc.contains("languages") && doc["languages"] != Json(codes)) {
        problems.push_back("\"languages\" must be [" + codeList + "]");
    }

    std::map<std::string, size_t> firstRow;
    size_t number = 0;
    for (const Json& row : doc["texts"]) {
        ++number;
        const std::string rowName = "row " + std::to_string(number);
        if (!row.is_object()) {
            problems.push_back(rowName + ": not an object");
            continue;
        }
        if (!row.contains("id") || !row["id"].is_string() || row["id"].get<std::string>().empty()) {
            problems.push_back(rowName + ": no \"id\"");
            continue;
        }
        const std::string id = row["id"].get<std::string>();
        // emplace keeps the existing entry, so a third use of an id is still reported against the
        // first row. A repeated row goes on through the checks below.
        const auto [first, isNew] = firstRow.emplace(id, number);
        if (!isNew) {
            problems.push_back(id + ": the id is used again in row " + std::to_string(number) + " (first in row " +
                               std::to_string(first->second) + "); the later row can never be found");
        }
        for (const auto& [key, value] : row.items()) {
            if (key == "id" || key == "context" || key == "maxLength") continue;
            // A mistyped language code is reported twice: "fn" for "fr" is an unknown field here,
            // and "fr" is missing below.
            if (std::find(codes.begin(), codes.end(), key) == codes.end()) {
                problems.push_back(id + ": unknown field \"" + key + "\" (the languages are " + codeList + ")");
            }
        }
        // -1 stands for no limit and stays in place when the field is absent or invalid, which
        // turns the length check off for this row.
        long maxLength = -1;
        if (row.contains("maxLength")) {
            if (row["maxLength"].is_number_integer() && row["maxLength"].get<long>() > 0) {
                maxLength = row["maxLength"].get<long>();
            } else {
                problems.push_back(id + ": \"maxLength\" must be a positive whole number");
            }
        }

        bool englishWellFormed = true;
        std::vector<std::string> english;
        // Read before the language loop because the other languages are compared with it. If
        // English's own braces are broken the comparison is skipped, so one mistake is not
        // repeated for the other languages.
        if (row.contains("en") && row["en"].is_string()) english = Placeholders(row["en"].get<std::string>(), englishWellFormed);
        for (const std::string& code : codes) {
            const std::string where = id + " [" + code + "]: ";
            if (!row.contains(code)) {
                problems.push_back(where + "missing");
                continue;
            }
            if (!row[code].is_string()) {
                problems.push_back(where + "not a text");
                continue;
            }
            const std::string value = row[code].get<std::string>();
            if (IsBlank(value)) {
                problems.push_back(where + "the text is empty");
                continue;
            }
            bool wellFormed = true;
            const std::vector<std::string> items = Placeholders(value, wellFormed);
            size_t needed = 0;
            // Formatting needs arguments up to the highest index, not one per item. The +1 on the
            // pointer skips the brace: "{2:n0}" reads 2, so 3 arguments are needed even if it is
            // the only placeholder.
            for (const std::string& item : items) needed = std::max<size_t>(needed, std::strtoul(item.c_str() + 1, nullptr, 10) + 1);
            // The cap keeps a huge index in a text from asking for a huge array. "{99}" needs 100
            // arguments and is tried; "{100}" needs 101 and is refused by the test below.
            std::vector<Platform::FormatArg> args(std::min<size_t>(needed, 100), Platform::FormatArg(1));
            std::string scratch;
            // The order matters: FormatTo runs only when the braces are well formed and the capped
            // array covers the highest index. The fixed culture keeps the result the same on
            // machines with other settings.
            if (!wellFormed || needed > 100 ||
                !Platform::FormatTo(scratch, Platform::Culture::Get("en-US"), value, args.data(), args.size())) {
                problems.push_back(where + "a brace does not belong to a placeholder; write {{ or }} for a brace itself");
            } else if (code != "en" && englishWellFormed && items != english) {
                problems.push_back(where + "placeholders " + Joined(items) + " differ from English's " + Joined(english));
            }
            const size_t length = DisplayLength(value);
            // A text of exactly maxLength characters still fits.
            if (maxLength > 0 && length > static_cast<size_t>(maxLength)) {
                problems.push_back(where + std::to_string(length) + " characters, longer than the " + std::to_string(maxLength) +
                                   " that fit");
            }
        }
    }
    for (const std::string& id : RequiredIds()) {
        // An id counts as present once a row carries it, even if that row has problems of its own.
        if (withRequiredIds && firstRow.count(id) == 0) problems.push_back(id + ": missing; the game asks for this id");
    }
    return problems;
}

}  // namespace Orvix::Table
