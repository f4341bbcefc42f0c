// Every file the game reads, put in the way as something it must not read: a FIFO (which would
// block), /dev/zero (which never ends), a symlink loop, a directory, a file past the reader's
// limit, and valid text followed by a NUL and garbage. Each reader gives its fallback with one
// line naming the file and what it is; the player's own files are kept aside, never lost.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "framework/table/TextTableFile.h"
#include "game/audio/SoundTable.h"
#include "game/progression/Player.h"
#include "game/progression/PlayerSerializer.h"
#include "game/stacking/ColorController.h"
#include "game/stacking/ContentConfigure.h"
#include "game/stacking/StackAssets.h"
#include "game/stacking/StackData.h"
#include "game/stacking/StackSceneFile.h"
#include "platform/services/PreferenceStore.h"
#include "platform/services/SaveFailures.h"
#include "tests/framework/LogCapture.h"
#include "tests/framework/TempDir.h"

using namespace Tavrin;

namespace {

using TestSupport::LogCapture;
using TestSupport::TempDir;

struct Reader {
    const char* name;
    size_t maxBytes;
    const char* validText;  // what a sound file of this kind could begin with
    const char* trailing;   // what its line says of bytes after the text
    bool playerOwned;       // kept aside when refused
    // Reads the file at `path` the way the game does; returns whether the reader used it.
    std::function<bool(const std::string& path)> read;
};

const Reader READERS[] = {
    {"player.dat", PlayerSerializer::MAX_FILE_BYTES, nullptr, nullptr, true,
     [](const std::string& path) {
         Player* p = Player::LoadOrCreate(path);
         const bool fresh = p && p->GamePoints() == 0;
         Player::ResetInstance();
         return !fresh;
     }},
    {"highest.dat", StackRecordData::MAX_FILE_BYTES, R"({"m_stackData":[{"m_position":{"x":0,"y":0.5,"z":0}}]})", "NUL byte", true,
     [](const std::string& path) {
         // What the board does before it saves a record over the file.
         StackRecordData record;
         const bool used = record.LoadFile(path) == StackRecordData::ParseResult::Ok;
         return StackRecordData::KeepAsideIfUnreadable(path) && used;
     }},
    {"preferences", Platform::PreferenceStore::MAX_FILE_BYTES, "tavrin-preferences 1\nend 0 dc96e9f1\n", "data after its end line", true,
     [](const std::string& path) {
         Platform::PreferenceStore::Open(path);
         const bool has = Platform::PreferenceStore::HasKey("a");
         Platform::PreferenceStore::SetInt("a", 1);  // a save after a refused store must not fail
         Platform::PreferenceStore::Close();
         return has;
     }},
    {"tuning.json", StackAssets::MAX_FILE_BYTES, R"({"m_continueStep":3})", "NUL byte", false,
     [](const std::string& path) {
         ContentConfigure c;
         return c.LoadTuning(path);
     }},
    {"colors.json", StackAssets::MAX_FILE_BYTES, R"({"m_palettes":[]})", "NUL byte", false,
     [](const std::string& path) {
         ColorController c;
         return c.LoadColors(path);
     }},
    {"sounds.json", Audio::SoundTable::MAX_FILE_BYTES, R"({"effects":[]})", "NUL byte", false,
     [](const std::string& path) {
         return Audio::SoundTable::Load(path).effects.size() != Audio::SoundTable::Defaults().effects.size();
     }},
    {"board.json", StackAssets::MAX_FILE_BYTES, R"({"Piece":{"m_lifeTime":3}})", "NUL byte", false,
     [](const std::string& path) { return StackSceneValues::Read(path, path + ".none").pieceLifeTime == 3.f; }},
    {"camera.json", StackAssets::MAX_FILE_BYTES, R"({"camera":{"m_fieldOfView":60}})", "NUL byte", false,
     [](const std::string& path) { return StackSceneValues::Read(path + ".none", path).fieldOfView == 60.f; }},
    {"texts.json", Orvix::Table::TextTableFile::MAX_FILE_BYTES, R"({"texts":[{"id":"ok","en":"OK"}]})", "NUL byte", false,
     [](const std::string& path) { return Orvix::Table::TextTableFile::Load(path)->Count() > 0; }},
};

struct Kind {
    const char* name;
    const char* logged;  // the part of the line that says what stood there
    // Makes it at `path`; false when this machine cannot.
    std::function<bool(const TempDir&, const std::string& path, const Reader&)> make;
};

const Kind KINDS[] = {
    {"Fifo", "is a FIFO, not a regular file", [](const TempDir&, const std::string& p, const Reader&) { return ::mkfifo(p.c_str(), 0600) == 0; }},
    {"DevZero", "is a character device, not a regular file",
     [](const TempDir&, const std::string& p, const Reader&) { return ::symlink("/dev/zero", p.c_str()) == 0; }},
    {"SymlinkLoop", "is a symlink loop",
     [](const TempDir&, const std::string& p, const Reader&) {
         const std::string other = p + ".other";
         return ::symlink(other.c_str(), p.c_str()) == 0 && ::symlink(p.c_str(), other.c_str()) == 0;
     }},
    {"Directory", "is a directory, not a regular file",
     [](const TempDir&, const std::string& p, const Reader&) { return std::filesystem::create_directory(p); }},
    {"Oversized", "more than the",
     [](const TempDir& d, const std::string& p, const Reader& r) {
         d.Write(std::filesystem::path(p).filename().string(), std::string(r.maxBytes + 1, ' '));
         return true;
     }},
    {"NulTerminated", "NUL byte",
     [](const TempDir& d, const std::string& p, const Reader& r) {
         if (!r.validText) return false;  // a binary file has no text to end
         d.Write(std::filesystem::path(p).filename().string(), std::string(r.validText) + std::string("\0garbage", 8));
         return true;
     }},
};

struct Case {
    const Reader* reader;
    const Kind* kind;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.reader->name << " as " << c.kind->name; }

std::vector<Case> AllCases() {
    std::vector<Case> cases;
    for (const Reader& r : READERS) {
        for (const Kind& k : KINDS) cases.push_back({&r, &k});
    }
    return cases;
}

class HostileFiles : public ::testing::TestWithParam<Case> {
protected:
    HostileFiles() { Platform::SaveFailures::Reset(); }
};

TEST_P(HostileFiles, AreRefusedWithOneLineAndTheFallback) {
    const Reader& reader = *GetParam().reader;
    const Kind& kind = *GetParam().kind;
    TempDir dir;
    const std::string path = dir.File(reader.name);
    if (!kind.make(dir, path, reader)) GTEST_SKIP() << "not a case for this file";
    LogCapture log;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(reader.read(path)) << "the reader used what stood there";
    // Not a speed target: without the guards a FIFO blocks and /dev/zero never ends.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    const bool trailing = std::string(kind.name) == "NulTerminated";
    EXPECT_GE(log.Count(trailing ? reader.trailing : kind.logged), 1u) << "no line says what stood at " << path;
    EXPECT_GE(log.Count(path), 1u) << "no line names " << path;
    if (reader.playerOwned) {
        std::error_code ec;
        const auto kept = std::filesystem::symlink_status(path + ".bad", ec).type();
        EXPECT_NE(kept, std::filesystem::file_type::not_found) << "what stood at " << path << " was not kept aside";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryReader, HostileFiles, ::testing::ValuesIn(AllCases()), [](const ::testing::TestParamInfo<Case>& info) {
    std::string name = std::string(info.param.reader->name) + "_" + info.param.kind->name;
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
});

TEST(HostileValues, APaletteNameOfTheWrongTypeIsAWarningNotAnAbort) {
    TempDir dir;
    dir.Write("colors.json", R"({"m_palettes":[
        {"m_name":5,"m_backgroundTop":"#000000","m_backgroundBottom":"#ffffff"},
        {"m_name":"b","m_backgroundTop":"#-10000","m_backgroundBottom":"#ffffff"},
        {"m_name":"c","m_backgroundTop":[0,0,2],"m_backgroundBottom":"#ffffff"},
        {"m_name":"d","m_backgroundTop":"#101010","m_backgroundBottom":"#ffffff"}],
      "m_blockColors":["#ff0000","#00ff00"],"m_gradientTransitionSpeed":"fast"})");
    LogCapture log;
    ColorController c;
    EXPECT_TRUE(c.LoadColors(dir.File("colors.json")));
    EXPECT_EQ(log.Count("m_palettes[0]: \"m_name\" must be a string, not a whole number"), 1u);
    EXPECT_EQ(log.Count("palette 2 has no valid top and bottom colour"), 1u) << "a sign in a hex colour";
    EXPECT_EQ(log.Count("palette 3 has no valid top and bottom colour"), 1u) << "a channel past 1";
    EXPECT_EQ(log.Count("\"m_gradientTransitionSpeed\" must be a number, not a string"), 1u);
}

TEST(HostileValues, EveryTuningValueOutsideItsRangeIsClampedWithOneWarning) {
    for (const ContentConfigure::Range& range : ContentConfigure::Ranges()) {
        for (const char* value : {"-1e300", "1e300", "18446744073709551615", "-9223372036854775808"}) {
            SCOPED_TRACE(std::string(range.name) + " = " + value);
            LogCapture log;
            ContentConfigure c;
            c.ApplyTuning(std::string("{\"") + range.name + "\":" + value + "}", "tuning.json");
            const double used = range.i ? c.*range.i : c.*range.f;
            EXPECT_GE(used, range.min);
            EXPECT_LE(used, range.max);
            // One line for the value itself (a pair check may add one about its partner).
            const std::string member = std::string("tuning.json: \"") + range.name + "\" ";
            EXPECT_EQ(log.Count(member + "is ") + log.Count(member + "must be a whole number"), 1u);
        }
    }
}

TEST(HostileValues, TheRecordLimitKeepsTheBottomOfATallerTower) {
    std::string text = "{\"m_stackData\":[";
    for (size_t i = 0; i < StackRecordData::MAX_BLOCKS + 5; ++i) {
        text += (i ? "," : "") + std::string("{\"m_position\":{\"y\":") + std::to_string(i) + "}}";
    }
    text += "]}";
    StackRecordData record;
    size_t trimmed = 0;
    ASSERT_EQ(record.FromJson(text, &trimmed), StackRecordData::ParseResult::Ok);
    EXPECT_EQ(record.m_stackData.size(), StackRecordData::MAX_BLOCKS);
    EXPECT_EQ(trimmed, 5u);
    EXPECT_EQ(record.m_stackData.back().m_position.y, static_cast<float>(StackRecordData::MAX_BLOCKS - 1));
}

}  // namespace
