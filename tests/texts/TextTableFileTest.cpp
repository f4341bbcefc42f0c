// The shipped text table and what the translators' check finds in broken ones.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "framework/table/TextTableCheck.h"
#include "framework/table/TextTableFile.h"
#include "tests/texts/LogRecorder.h"

using Orvix::Table::TextTable;
using Orvix::Table::TextTableCheck;
using Orvix::Table::TextTableFile;

namespace {

// Binary mode keeps the bytes as they are on disk, without line-ending conversion. If the file
// can't be opened nothing is copied and the result is empty, which the caller has to check.
std::string ReadShipped() {
    std::ifstream in(TextTableFile::DefaultPath(), std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

TEST(ShippedTexts, PassTheTranslatorsCheck) {
    const std::string text = ReadShipped();
    ASSERT_FALSE(text.empty());
    const std::vector<std::string> problems = TextTableCheck::Run(text);
    // Each problem becomes its own failure and none of them stops the test, so one run lists
    // everything there is to correct.
    for (const std::string& p : problems) ADD_FAILURE() << p;
}

// The side files of the table pass the check as the main one does (without the game's ids).
TEST(ShippedTexts, EveryFileOfTheTablePassesTheCheck) {
    for (const std::string& path : TextTableFile::DefaultPaths()) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        ASSERT_FALSE(content.str().empty()) << path;
        // The second argument says whether the game's required ids must be present. It is true for
        // the main file only, since a side file holds other texts.
        for (const std::string& p : TextTableCheck::Run(content.str(), path == TextTableFile::DefaultPath())) ADD_FAILURE() << path << ": " << p;
    }
}

TEST(ShippedTexts, HoldEveryIdTheGameUsesInEveryLanguage) {
    TextsTest::LogRecorder log;
    std::unique_ptr<TextTable> table = TextTableFile::Load(TextTableFile::DefaultPath());
    // Find works on the index that Initialize builds, so the lookups below would all give null
    // without this call.
    table->Initialize();
    EXPECT_TRUE(log.Lines().size() >= 2);
    std::vector<std::string> ids = TextTableCheck::RequiredIds();
    // Names of the game's content and the screens' texts that come from data.
    for (const char* id : {"pet_chick", "skin_classic", "speech_start_1", "speech_playing_1", "speech_result_1", "speech_record_1",
                           "noti_title", "noti_message_1", "tutorial_welcome", "play", "shop", "settings", "paused",
                           "quit_title", "quit_message", "eu_title", "kr_agree_terms", "withdraw_title"}) {
        ids.emplace_back(id);
    }
    for (const std::string& id : ids) {
        const Orvix::Table::TextData* row = table->Find(id);
        // An assertion, because the next line dereferences the row. The first missing id therefore
        // ends the test, whereas empty columns are all reported.
        ASSERT_NE(row, nullptr) << id;
        for (const std::string& code : TextTableFile::LanguageCodes()) EXPECT_FALSE(TextTableFile::Column(*row, code)->empty()) << id << " " << code;
    }
    EXPECT_GT(table->Count(), 100);
}

struct BrokenCase {
    const char* name;
    const char* json;
    const char* expected;  // a part of the one reported problem
};

// Every language except English, with no closing brace, so that callers can put the id, the
// English text and extra fields in front and close the object themselves.
const char* const FULL_ROW_TAIL = R"("ko": "k", "es": "s", "de": "d", "fr": "f", "it": "i", "ru": "r", "pt": "p")";

// Puts the given rows first and then adds one complete row for each required id. Without those,
// each case would also report missing ids and hide the mistake under test. Because the given rows
// lead, they are numbered from row 1, which the expected messages rely on. The argument must hold
// at least one object, since each added row begins with a comma.
std::string Table(const std::string& rows) {
    std::string all = R"({"texts": [)" + rows;
    for (const std::string& id : TextTableCheck::RequiredIds()) {
        all += std::string(R"(, {"id": ")") + id + R"(", "en": "e", )" + FULL_ROW_TAIL + "}";
    }
    return all + "]}";
}

// The extra fields go between the English text and the tail, so they have to bring their own
// trailing comma, as in "maxLength": 10 followed by a comma.
std::string FullRow(const std::string& id, const std::string& english, const std::string& extra = "") {
    return R"({"id": ")" + id + R"(", "en": ")" + english + R"(", )" + extra + FULL_ROW_TAIL + "}";
}

TEST(TextTableCheck, ReportsEachKindOfMistake) {
    const std::string ok = FullRow("x", "x");
    const struct {
        const char* name;
        std::string json;
        const char* expected;
    } cases[] = {
        {"syntax", "{\"texts\": [\n {\"id\": \"a\",, }]}", "line 2, column"},
        {"bare array", "[]", "one object with a \"texts\" array"},
        {"no id", Table(R"({"en": "x"})"), "row 1: no \"id\""},
        {"missing language", Table(R"({"id": "a", "en": "x", "ko": "k", "es": "s", "de": "d", "fr": "f", "it": "i", "ru": "r"})"), "a [pt]: missing"},
        {"empty", Table(R"({"id": "a", "en": "x", "ko": "  ", "es": "s", "de": "d", "fr": "f", "it": "i", "ru": "r", "pt": "p"})"), "a [ko]: the text is empty"},
        {"not text", Table(R"({"id": "a", "en": "x", "ko": 5, "es": "s", "de": "d", "fr": "f", "it": "i", "ru": "r", "pt": "p"})"), "a [ko]: not a text"},
        {"placeholders", Table(R"({"id": "a", "en": "{0:n0} floors", "ko": "{0}층", "es": "{0:n0}", "de": "{0:n0}", "fr": "{0:n0}", "it": "{0:n0}", "ru": "{0:n0}", "pt": "{0:n0}"})"),
         "a [ko]: placeholders {0} differ from English's {0:n0}"},
        {"brace", Table(R"({"id": "a", "en": "x", "ko": "{x}", "es": "s", "de": "d", "fr": "f", "it": "i", "ru": "r", "pt": "p"})"), "a [ko]: a brace"},
        {"duplicate", Table(ok + ", " + ok), "x: the id is used again in row 2 (first in row 1)"},
        {"unknown field", Table(FullRow("a", "x", R"("pt-BR": "p", )")), "a: unknown field \"pt-BR\""},
        {"too long", Table(FullRow("a", "a rather long text", R"("maxLength": 10, )")), "a [en]: 18 characters, longer than the 10 that fit"},
        {"bad limit", Table(FullRow("a", "x", R"("maxLength": "ten", )")), "a: \"maxLength\" must be a positive whole number"},
        {"required", R"({"texts": []})", "ok: missing; the game asks for this id"},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> problems = TextTableCheck::Run(c.json);
        ASSERT_FALSE(problems.empty()) << c.name;
        bool found = false;
        // The expected text is only a part of a message and may be in any of the reported
        // problems, because one mistake can lead to several.
        for (const std::string& p : problems) found = found || p.find(c.expected) != std::string::npos;
        EXPECT_TRUE(found) << c.name << ": " << problems.front();
    }
    // The counterpart of the cases: with a correct row in front, the rows added by Table() must
    // cause no problem themselves.
    EXPECT_TRUE(TextTableCheck::Run(Table(ok)).empty());
}

TEST(TextTableCheck, ASideFileNeedsNotRepeatTheGamesIds) {
    const std::string side = "{\"texts\": [" + FullRow("widgets_only", "x") + "]}";
    EXPECT_TRUE(TextTableCheck::Run(side, false).empty());
    // Leaving out the second argument means the strict check for the main file, so the same text
    // that passed above is now refused.
    const std::vector<std::string> asMain = TextTableCheck::Run(side);
    ASSERT_FALSE(asMain.empty());
    EXPECT_NE(asMain.front().find("missing; the game asks for this id"), std::string::npos);
    // Everything else is still checked in a side file.
    const std::vector<std::string> broken = TextTableCheck::Run("{\"texts\": [{\"id\": \"a\", \"en\": \"x\"}]}", false);
    ASSERT_FALSE(broken.empty());
    // The row lacks seven languages, so there must be a problem, but it may not be about the
    // game's ids.
    EXPECT_EQ(broken.front().find("the game asks"), std::string::npos);
}

TEST(TextTableCheck, PlaceholdersAndLengths) {
    bool wellFormed = false;
    // In the text {1:n0} comes first, yet {0} leads the list. An order independent of the position
    // lets a translation rearrange its words and still match English. The doubled braces are
    // literal text and are not listed.
    EXPECT_EQ(TextTableCheck::Placeholders("{1:n0} of {0} {{literal}}", wellFormed), (std::vector<std::string>{"{0}", "{1:n0}"}));
    EXPECT_TRUE(wellFormed);
    // The flag is still true from the call before, so the check below shows that the function
    // writes false for an unclosed brace.
    TextTableCheck::Placeholders("50% {", wellFormed);
    EXPECT_FALSE(wellFormed);
    TextTableCheck::Placeholders("a } b", wellFormed);
    EXPECT_FALSE(wellFormed);
    // "Reach floor " has 12 characters and the placeholder counts as 5 more, although it is
    // written with 6.
    EXPECT_EQ(TextTableCheck::DisplayLength("Reach floor {0:n0}"), 17u);
    // Characters are counted, not bytes: four Korean syllables and a space make 5, while they take
    // 13 bytes in UTF-8.
    EXPECT_EQ(TextTableCheck::DisplayLength("최고 기록"), 5u);
    // Each doubled brace shows as a single one, so this counts as {x}.
    EXPECT_EQ(TextTableCheck::DisplayLength("{{x}}"), 3u);
}

TEST(TextTableFile, ABrokenFileGivesAnEmptyTableAndAClearError) {
    TextsTest::LogRecorder log;
    // From unreadable to merely wrong: no text, an unclosed object, an array at the top, "texts"
    // that is no array, and an array whose rows are all unusable.
    const char* broken[] = {"", "{", "[1, 2]", R"({"texts": 5})", R"({"texts": [5, {"en": "no id"}]})"};
    for (const char* text : broken) {
        std::unique_ptr<TextTable> table = TextTableFile::Read(text, "broken.json");
        // Read never gives null for these texts. Callers get a table without rows and need no
        // separate error path.
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->Count(), 0) << text;
    }
    int errors = 0;
    // Searches the whole line, since LogRecorder::Count matches only the end of a line and the
    // file name can be anywhere. Each match adds 1, and the five texts must give five such errors
    // in total.
    for (const auto& line : log.Lines()) errors += line.severity == Platform::Debug::Severity::Error && line.text.find("broken.json") != std::string::npos;
    EXPECT_EQ(errors, 5);
    std::unique_ptr<TextTable> missing = TextTableFile::Load("no/such/texts.json");
    // A file that doesn't exist also gives an empty table, not null. It is loaded after the errors
    // were counted, so it can't change that sum.
    EXPECT_EQ(missing->Count(), 0);
}

TEST(TextTableFile, ReadsRowsAndSkipsBadFields) {
    TextsTest::LogRecorder log;
    // The Korean value is a number. Only that field is dropped: the row stays, its Korean text
    // remains empty, and the German field after it is still read.
    std::unique_ptr<TextTable> table = TextTableFile::Read(R"({"texts": [{"id": "a", "en": "A", "ko": 7, "de": "Ä"}]})", "t.json");
    table->Initialize();
    const Orvix::Table::TextData* row = table->Find("a");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->English, "A");
    EXPECT_EQ(row->German, "Ä");
    EXPECT_EQ(row->Korean, "");
}

}  // namespace
