/*
 * Checks the store that keeps integer settings in a text file: defaults, persistence, refused
 * keys, damaged files and failed saves. The store is static and loads its file on first use, so
 * closing it makes the next read come from disk, which is how a restart is imitated. Damage is
 * tested by placing bytes in the file, reading through the normal calls and checking that defaults
 * come back and the bytes were set aside. The damaged samples are mostly derived from a store
 * written by the real code.
 */
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>

#include "platform/core/HeadlessHost.h"
#include "platform/services/AtomicFile.h"
#include "platform/services/PreferenceStore.h"
#include "platform/services/SaveFailures.h"
#include "tests/framework/LogCapture.h"
#include "tests/framework/TempDir.h"

using Platform::PreferenceStore;
using TestSupport::LogCapture;
using TestSupport::TempDir;

namespace {

Platform::HeadlessConfig InDirectory(const std::string& dir) {
    Platform::HeadlessConfig config;
    config.dataDir = dir;
    return config;
}

class PreferenceStoreTest : public ::testing::Test {
protected:
    // The directory member is declared before the host, so its path exists when the configuration
    // is built.
    PreferenceStoreTest() : host(InDirectory(dir.Path())) {
        PreferenceStore::Close();
        // Failure records are static as well; clearing them keeps a report in one test from
        // depending on an earlier one.
        Platform::SaveFailures::Reset();
    }
    // Runs before the members are destroyed, so the store is closed while its directory still
    // exists.
    ~PreferenceStoreTest() override { PreferenceStore::Close(); }

    // What a later run of the game reads.
    static void Restart() { PreferenceStore::Close(); }

    LogCapture capture;
    TempDir dir;
    Platform::HeadlessHost host;
};

TEST_F(PreferenceStoreTest, MissingFileReadsAsDefaultsAndReadingWritesNothing) {
    EXPECT_EQ(PreferenceStore::GetInt("a", 7), 7);
    EXPECT_EQ(PreferenceStore::GetInt("b"), 0);
    EXPECT_FALSE(PreferenceStore::HasKey("a"));
    EXPECT_EQ(PreferenceStore::FilePath(), dir.File("preferences"));
    EXPECT_FALSE(dir.Exists("preferences"));
    // Three lookups, one message: the missing file is noticed when the store loads, not on each
    // read.
    EXPECT_EQ(capture.Count("No preference store at"), 1u);
    // Informational only, since a first start without a file is normal.
    EXPECT_EQ(capture.Lines().back().severity, Platform::Debug::Severity::Info);
}

TEST_F(PreferenceStoreTest, ValuesSurviveARestart) {
    const struct {
        const char* key;
        // Entries are stored as key=value, so "with=equals" is written as with=equals=3 and has to
        // be split at the last equals sign.
        int32_t value;
    } values[] = {{"kestrova.options.sound", 0}, {"negative", -5}, {"min", INT32_MIN}, {"max", INT32_MAX},
                  {"with=equals", 3}, {"unicode ключ", 9}};
    for (const auto& v : values) PreferenceStore::SetInt(v.key, v.value);
    Restart();
    for (const auto& v : values) {
        EXPECT_TRUE(PreferenceStore::HasKey(v.key)) << v.key;
        // The fallback is none of the stored numbers, so a lost entry cannot match by chance.
        EXPECT_EQ(PreferenceStore::GetInt(v.key, 12345), v.value) << v.key;
    }
    EXPECT_EQ(capture.Count("unreadable"), 0u);
    // Saves leave no temporaries behind.
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        EXPECT_EQ(entry.path().string().find(Platform::ATOMIC_TEMP_SUFFIX), std::string::npos) << entry.path();
    }
}

TEST_F(PreferenceStoreTest, DeletingKeysPersists) {
    PreferenceStore::SetInt("a", 1);
    PreferenceStore::SetInt("b", 2);
    PreferenceStore::DeleteKey("a");
    // Deleting an unknown key is harmless and does not disturb the others.
    PreferenceStore::DeleteKey("missing");
    Restart();
    EXPECT_FALSE(PreferenceStore::HasKey("a"));
    EXPECT_EQ(PreferenceStore::GetInt("b"), 2);
    PreferenceStore::DeleteAll();
    Restart();
    EXPECT_FALSE(PreferenceStore::HasKey("b"));
}

TEST_F(PreferenceStoreTest, SettingTheSameValueDoesNotRewrite) {
    PreferenceStore::SetInt("a", 1);
    // Removed behind the store's back so that a write becomes visible: the file comes back only if
    // something is saved. The value 1 is still held in memory, so setting it again saves nothing,
    // while 2 does.
    std::filesystem::remove(dir.File("preferences"));
    PreferenceStore::SetInt("a", 1);
    EXPECT_FALSE(dir.Exists("preferences"));
    PreferenceStore::SetInt("a", 2);
    EXPECT_TRUE(dir.Exists("preferences"));
}

// One entry takes one line, so a line break inside a key would split it into two. A carriage
// return is refused too, as the reader accepts Windows line ends.
TEST_F(PreferenceStoreTest, KeysWithLineBreaksOrEmptyAreRefused) {
    for (const char* key : {"", "two\nlines", "carriage\rreturn"}) {
        capture.Clear();
        PreferenceStore::SetInt(key, 1);
        EXPECT_FALSE(PreferenceStore::HasKey(key));
        ASSERT_EQ(capture.Count("is refused"), 1u);
        EXPECT_EQ(capture.Find("is refused")->severity, Platform::Debug::Severity::Error);
    }
    Restart();
    EXPECT_EQ(capture.Count("unreadable"), 0u);
}

struct DamagedCase {
    const char* name;
    std::string bytes;
};

// GoogleTest picks this up by its name and parameter types and prints the case name in place of
// raw bytes.
void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.name; }

class DamagedStore : public PreferenceStoreTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedStore, ReadsAsDefaultsWarnsAndKeepsTheFileAside) {
    const std::string& bytes = GetParam().bytes;
    dir.Write("preferences", bytes);
    // The first read loads the file, rejects it and moves it away. The second read finds the store
    // already loaded, hence the single warning.
    EXPECT_EQ(PreferenceStore::GetInt("kestrova.options.sound", 1), 1);
    EXPECT_EQ(PreferenceStore::GetInt("a", -1), -1);
    EXPECT_EQ(capture.Count("is unreadable"), 1u);
    EXPECT_EQ(capture.Count("kept as " + dir.File("preferences.bad")), 1u);
    ASSERT_NE(capture.Find("is unreadable"), nullptr);
    EXPECT_EQ(capture.Find("is unreadable")->severity, Platform::Debug::Severity::Warning);
    EXPECT_EQ(dir.Read("preferences.bad"), bytes);
    // The file was moved, not copied, so the next save starts from nothing.
    EXPECT_FALSE(dir.Exists("preferences"));
    // The next change writes a sound store; the damaged one stays aside.
    PreferenceStore::SetInt("a", 4);
    Restart();
    EXPECT_EQ(PreferenceStore::GetInt("a"), 4);
    EXPECT_EQ(dir.Read("preferences.bad"), bytes);
}

// When the .bad name is taken a number is added, so the earlier evidence is not overwritten.
TEST_F(PreferenceStoreTest, ASecondDamagedStoreIsKeptBesideTheFirst) {
    dir.Write("preferences", "first damage");
    EXPECT_EQ(PreferenceStore::GetInt("a", -1), -1);
    Restart();
    dir.Write("preferences", "second damage");
    EXPECT_EQ(PreferenceStore::GetInt("a", -1), -1);
    EXPECT_EQ(dir.Read("preferences.bad"), "first damage");
    EXPECT_EQ(dir.Read("preferences.bad.1"), "second damage");
}

// Has the store itself write a small file and returns its bytes. It also runs while the parameter
// list is built, when no fixture or host exists, so it opens a path of its own. Closing at the end
// makes the next user load from its own place again.
std::string ValidStore() {
    TempDir scratch;
    PreferenceStore::Open(scratch.File("p"));
    PreferenceStore::SetInt("a", 1);
    PreferenceStore::SetInt("b", -20);
    const std::string bytes = scratch.Read("p");
    PreferenceStore::Close();
    return bytes;
}

std::string Replace(std::string s, const std::string& from, const std::string& to) {
    // The text to replace must occur in s; otherwise find() gives npos and replace() throws. Only
    // the first occurrence changes.
    s.replace(s.find(from), from.size(), to);
    return s;
}

// Some rows break the syntax, others only the contents. In ChangedValue, b=-21 is a well-formed
// entry, so only a check over the contents can reveal it. TooLarge holds 99999999999, beyond the
// 2147483647 a 32-bit integer can take. Binary passes its length of 13 explicitly, because the
// leading zero byte would otherwise end the string at once.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedStore, ::testing::Values(
    DamagedCase{"Empty", ""},
    DamagedCase{"HeaderOnly", "tavrin-preferences 1\n"},
    DamagedCase{"CutInAnEntry", ValidStore().substr(0, 25)},
    DamagedCase{"NoFinalLineBreak", ValidStore().substr(0, ValidStore().size() - 1)},
    DamagedCase{"OtherHeader", Replace(ValidStore(), "tavrin-preferences 1", "tavrin-preferences 2")},
    DamagedCase{"ChangedValue", Replace(ValidStore(), "b=-20", "b=-21")},
    DamagedCase{"NotANumber", Replace(ValidStore(), "a=1", "a=x")},
    DamagedCase{"TooLarge", "tavrin-preferences 1\na=99999999999\nend 1 00000000\n"},
    DamagedCase{"NoEquals", "tavrin-preferences 1\njunk\nend 1 00000000\n"},
    DamagedCase{"DataAfterEnd", ValidStore() + "a=2\n"},
    DamagedCase{"RepeatedKey", "tavrin-preferences 1\na=1\na=2\nend 2 00000000\n"},
    DamagedCase{"Binary", std::string("\x00\xff\x7f garbage\n\n", 13)}));

TEST_F(PreferenceStoreTest, AStoreCutAtAnyByteReadsAsAllDefaults) {
    const std::string bytes = ValidStore();
    // Covers each proper prefix, from zero bytes to one short of the whole. Both keys must read as
    // the default even when the cut comes after their lines: a damaged store is never used in
    // part.
    for (size_t length = 0; length < bytes.size(); ++length) {
        dir.Write("preferences", bytes.substr(0, length));
        Restart();
        EXPECT_EQ(PreferenceStore::GetInt("a", 9), 9) << "cut at " << length;
        EXPECT_EQ(PreferenceStore::GetInt("b", 9), 9) << "cut at " << length;
    }
    // The uncut bytes as a control: they load, so the failures above come from the cut alone.
    dir.Write("preferences", bytes);
    Restart();
    EXPECT_EQ(PreferenceStore::GetInt("b"), -20);
}

TEST_F(PreferenceStoreTest, EachDataDirectoryHasItsOwnStore) {
    PreferenceStore::SetInt("a", 1);
    {
        TempDir other;
        // A second host takes over as the current one until the block ends; the outer directory's
        // value must then be back, untouched by the 2 written here.
        Platform::HeadlessHost otherHost(InDirectory(other.Path()));
        EXPECT_EQ(PreferenceStore::GetInt("a", 5), 5);
        PreferenceStore::SetInt("a", 2);
        EXPECT_NE(other.Read("preferences").find("a=2"), std::string::npos);
    }
    EXPECT_EQ(PreferenceStore::GetInt("a"), 1);
}

TEST_F(PreferenceStoreTest, AStoreSavedWithWindowsLineEndsReadsTheSame) {
    PreferenceStore::SetInt("kestrova.options.sound", 0);
    PreferenceStore::SetInt("b", -7);
    std::string text = dir.Read(PreferenceStore::FILE_NAME);
    std::string crlf;
    // Puts a carriage return before each line break, as an editor on Windows might. The reader
    // must leave these extra bytes out when it checks the contents.
    for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    dir.Write(PreferenceStore::FILE_NAME, crlf);
    Restart();
    EXPECT_EQ(PreferenceStore::GetInt("kestrova.options.sound", 1), 0);
    EXPECT_EQ(PreferenceStore::GetInt("b"), -7);
    EXPECT_EQ(capture.Count("unreadable"), 0u);
}

TEST_F(PreferenceStoreTest, SomethingElseInTheStoresPlaceIsKeptAsideAndTheStoreWrittenAgain) {
    // Puts a non-empty directory where the file belongs. It has to be moved aside with its
    // contents, so that the later save can create a regular file under that name.
    std::filesystem::create_directories(dir.File(PreferenceStore::FILE_NAME) + "/inside");
    EXPECT_EQ(PreferenceStore::GetInt("a", 5), 5);
    EXPECT_EQ(capture.Count("is a directory, not a regular file"), 1u);
    EXPECT_TRUE(std::filesystem::is_directory(dir.File(std::string(PreferenceStore::FILE_NAME) + ".bad/inside")));
    PreferenceStore::SetInt("a", 2);
    Restart();
    EXPECT_EQ(PreferenceStore::GetInt("a"), 2);
}

TEST_F(PreferenceStoreTest, AFailedSaveIsReported) {
    // The store's folder is a file: nothing can be written below it.
    dir.Write("occupied", "x");
    // Opening an explicit path replaces the store of the host's directory.
    PreferenceStore::Open(dir.File("occupied") + "/preferences");
    PreferenceStore::SetInt("a", 1);  // kept in memory even though it cannot be written
    EXPECT_EQ(capture.Count("your settings could not be saved"), 1u);
    // The change is still unsaved, so another attempt fails and says so through its result, while
    // the value stays readable from memory.
    EXPECT_FALSE(PreferenceStore::Save());
    EXPECT_EQ(PreferenceStore::GetInt("a"), 1);
}

}  // namespace
