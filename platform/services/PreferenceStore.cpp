#include "platform/services/PreferenceStore.h"

#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string_view>

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/services/AtomicFile.h"
#include "platform/services/SaveFailures.h"

namespace Platform {
namespace {

// The file: a header line, one "key=value" line per entry in key order, and an end line with the
// entry count and a checksum of everything before it, so a cut-off or damaged file is noticed.
constexpr std::string_view HEADER = "tavrin-preferences 1";
constexpr std::string_view END = "end ";

// Looked up by view: the switches are read every frame by some callers, with keys longer than
// a string keeps without the heap.
using Values = std::map<std::string, int32_t, std::less<>>;

struct Store {
    std::string path;        // empty: memory only
    bool loaded = false;
    bool explicitPath = false;
    bool warnedMemoryOnly = false;
    Values values;
};

Store& State() {
    static Store s_store;
    return s_store;
}

uint32_t Checksum(std::string_view bytes) {
    uint32_t hash = 2166136261u;  // FNV-1a
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 16777619u;
    }
    return hash;
}

std::string Serialize(const Values& values) {
    std::string text(HEADER);
    text += '\n';
    for (const auto& [key, value] : values) {
        text += key;
        text += '=';
        text += std::to_string(value);
        text += '\n';
    }
    char end[48];
    std::snprintf(end, sizeof end, "%.*s%zu %08" PRIx32 "\n", static_cast<int>(END.size()), END.data(), values.size(), Checksum(text));
    text += end;
    return text;
}

template <class T>
bool ParseNumber(std::string_view text, T& out, int base = 10) {
    if (text.empty()) return false;
    const char* last = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), last, out, base);
    return ec == std::errc() && ptr == last;
}

// A store opened and saved by an editor that writes CR LF line ends holds the same entries; the
// checksum was taken over the LF form, so it still matches once the CRs are gone.
std::string WithUnixLineEnds(const std::string& text) {
    if (text.find("\r\n") == std::string::npos) return text;
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
    }
    return out;
}

// Nothing is taken from a file that is not whole: the reason is returned instead.
std::optional<std::string> Parse(const std::string& text, Values& out) {
    out.clear();
    size_t pos = 0;
    auto nextLine = [&](std::string_view& line) {
        if (pos >= text.size()) return false;
        const size_t newline = text.find('\n', pos);
        if (newline == std::string::npos) return false;  // every line ends with a line break
        line = std::string_view(text).substr(pos, newline - pos);
        pos = newline + 1;
        return true;
    };
    std::string_view line;
    if (!nextLine(line) || line != HEADER) return std::string("it does not start with the store's header");
    int lineNumber = 1;
    for (;;) {
        const size_t lineStart = pos;
        if (!nextLine(line)) return std::string("it is cut short (no end line)");
        ++lineNumber;
        // Every entry line holds '=' and the end line never does, so a key that happens to
        // start like the end line is still read as an entry.
        if (line.substr(0, END.size()) == END && line.find('=') == std::string_view::npos) {
            const std::string_view rest = line.substr(END.size());
            const size_t space = rest.find(' ');
            size_t count = 0;
            uint32_t checksum = 0;
            if (space == std::string_view::npos || !ParseNumber(rest.substr(0, space), count) ||
                !ParseNumber(rest.substr(space + 1), checksum, 16)) {
                return "line " + std::to_string(lineNumber) + " is not a valid end line";
            }
            if (count != out.size()) return std::string("its entry count does not match");
            if (checksum != Checksum(std::string_view(text).substr(0, lineStart))) return std::string("its checksum does not match");
            if (pos != text.size()) return std::string("it has data after its end line");
            return std::nullopt;
        }
        const size_t equals = line.rfind('=');
        int32_t value = 0;
        if (equals == std::string_view::npos || equals == 0 || !ParseNumber(line.substr(equals + 1), value)) {
            return "line " + std::to_string(lineNumber) + " is not key=integer";
        }
        if (!out.emplace(std::string(line.substr(0, equals)), value).second) {
            return "line " + std::to_string(lineNumber) + " repeats a key";
        }
    }
}

void Load(Store& store) {
    store.loaded = true;
    store.values.clear();
    if (store.path.empty()) return;
    const FileRead file = ReadWholeFile(store.path, PreferenceStore::MAX_FILE_BYTES);
    if (file.status == ReadStatus::Missing) {
        Debug::Log("No preference store at " + store.path + " yet; every preference reads its default");
        return;
    }
    Values parsed;
    std::optional<std::string> fault;
    if (!file.Ok()) {
        // A FIFO, a device or a directory in its place is moved aside like a damaged file, so
        // the next save can write the store again.
        fault = file.reason;
    } else {
        fault = Parse(WithUnixLineEnds(file.bytes), parsed);
    }
    if (fault) {
        // Kept aside (never over an earlier one) so the next save cannot destroy it.
        std::string error;
        if (const std::optional<std::string> aside = KeepAside(store.path, &error)) {
            Debug::LogWarning("The preference store " + store.path + " is unreadable (" + *fault +
                              "); every preference reads its default. The damaged file is kept as " + *aside);
        } else {
            Debug::LogWarning("The preference store " + store.path + " is unreadable (" + *fault +
                              "); every preference reads its default. It could not be kept aside: " + error);
        }
        return;
    }
    store.values = std::move(parsed);
}

Store& Ready() {
    Store& store = State();
    if (store.explicitPath) {
        if (!store.loaded) Load(store);
        return store;
    }
    if (!Engine::HasCurrent()) {
        if (!store.loaded || !store.path.empty()) {
            store.path.clear();
            Load(store);
        }
        if (!store.warnedMemoryOnly) {
            Debug::LogWarning("No engine is running, so preferences are kept in memory only");
            store.warnedMemoryOnly = true;
        }
        return store;
    }
    // Each engine (a test's, the game's) may have its own data directory.
    const std::string& dataPath = Application::PersistentDataPath();
    const std::string_view fileName = PreferenceStore::FILE_NAME;
    const bool current = store.loaded && store.path.size() == dataPath.size() + fileName.size() &&
                         store.path.compare(0, dataPath.size(), dataPath) == 0;
    if (!current) {
        store.path = dataPath + PreferenceStore::FILE_NAME;
        Load(store);
    }
    return store;
}

bool ValidKey(const std::string& key) {
    return !key.empty() && key.find('\n') == std::string::npos && key.find('\r') == std::string::npos;
}

}  // namespace

int32_t PreferenceStore::GetInt(std::string_view key, int32_t defaultValue) {
    const Store& store = Ready();
    auto it = store.values.find(key);
    return it == store.values.end() ? defaultValue : it->second;
}

void PreferenceStore::SetInt(const std::string& key, int32_t value) {
    if (!ValidKey(key)) {
        Debug::LogError("Preference key '" + key + "' is refused: keys are non-empty and hold no line breaks");
        return;
    }
    Store& store = Ready();
    auto it = store.values.find(key);
    if (it != store.values.end() && it->second == value) return;
    store.values[key] = value;
    Save();
}

bool PreferenceStore::HasKey(std::string_view key) { return Ready().values.count(key) != 0; }

void PreferenceStore::DeleteKey(const std::string& key) {
    if (Ready().values.erase(key) != 0) Save();
}

void PreferenceStore::DeleteAll() {
    Store& store = Ready();
    store.values.clear();
    Save();
}

bool PreferenceStore::Save() {
    Store& store = Ready();
    if (store.path.empty()) return false;
    std::string error;
    if (!WriteFileAtomically(store.path, Serialize(store.values), &error)) {
        SaveFailures::Report("your settings", store.path, error);
        return false;
    }
    SaveFailures::Succeeded("your settings");
    return true;
}

void PreferenceStore::Open(const std::string& path) {
    Store& store = State();
    store.path = path;
    store.explicitPath = true;
    store.loaded = false;
    store.values.clear();
}

void PreferenceStore::Close() {
    Store& store = State();
    store.path.clear();
    store.explicitPath = false;
    store.loaded = false;
    store.values.clear();
}

const std::string& PreferenceStore::FilePath() { return Ready().path; }

}  // namespace Platform
