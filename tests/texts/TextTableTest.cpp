// The text table: language choice, lookups, formatted lookups, duplicates and positions.
#include <gtest/gtest.h>

#include "framework/core/Log.h"
#include "framework/table/TextTable.h"
#include "framework/table/TextTableFile.h"
#include "tests/texts/LogRecorder.h"

using Orvix::Table::TextData;
using Orvix::Table::TextTable;
using Platform::Debug::Severity;
using Platform::SystemLanguage;

namespace {

// Each column gets its own default text, so a lookup that reads the wrong column shows up in the
// comparison.
TextData Row(const char* id, const char* english, const char* korean = "ko", const char* french = "fr") {
    TextData row;
    row.m_id = id;
    row.English = english;
    row.Korean = korean;
    row.Spanish = "es";
    row.German = "de";
    row.French = french;
    row.Italian = "it";
    row.Russian = "ru";
    row.Portuguese = "pt";
    return row;
}

// SetUp only adds the rows. Each test calls InitializeIn itself, because the language is chosen
// while the table initializes.
class TextTableFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Orvix::Log::SetLevel(Orvix::Log::Level::Trace);
        m_table.AddElement(Row("ok", "OK", "확인", "OK"));
        // The French text is empty on purpose, to tell a row with an empty text from an id that
        // doesn't exist.
        m_table.AddElement(Row("empty_fr", "Empty in French", "비어 있음", ""));
        // English names {1} before {0} and Korean does the reverse, so the arguments have to be
        // placed by number and not by order of appearance.
        m_table.AddElement(Row("agreed_terms", "You agreed to the terms of {1} on {0}.", "{0}에 {1} 약관에 동의하셨습니다."));
        m_table.AddElement(Row("mission_score", "Reach floor {0:n0}"));
    }
    // The language override and the current culture are both static, so both are reset or they
    // would affect later tests.
    void TearDown() override {
        TextTable::SetLanguageOverride("");
        Platform::Culture::UseSystem();
    }
    // The override must be set first, since Initialize reads it to choose the language. A test may
    // call this repeatedly on the same table to change languages.
    void InitializeIn(const char* language) {
        TextTable::SetLanguageOverride(language);
        m_table.Initialize();
    }

    TextTable m_table;
    TextsTest::LogRecorder m_log;
};

// A device language, the language the table should settle on, and the one log line that reports
// it: Info when the language is supported, Warning when English takes its place.
struct LanguageCase {
    const char* device;
    SystemLanguage expected;
    Severity severity;
    const char* message;
};

TEST_F(TextTableFixture, ChoosesTheDevicesLanguageOrEnglish) {
    const LanguageCase cases[] = {
        {"ja-JP", SystemLanguage::English, Severity::Warning, "Japanese is not supported. Set to English, which is the default language"},
        {"af", SystemLanguage::English, Severity::Warning, "Afrikaans is not supported. Set to English, which is the default language"},
        {"zh-CN", SystemLanguage::English, Severity::Warning, "ChineseSimplified is not supported. Set to English, which is the default language"},
        {"ko-KR", SystemLanguage::Korean, Severity::Info, "Korean is set up."},
        {"pt-BR", SystemLanguage::Portuguese, Severity::Info, "Portuguese is set up."},
        {"fr", SystemLanguage::French, Severity::Info, "French is set up."},
        {"en-GB", SystemLanguage::English, Severity::Info, "English is set up."},
    };
    for (const LanguageCase& c : cases) {
        // The recorder collects over the whole test, so without clearing it the "Initialize table"
        // line would be counted once more with each case.
        m_log.Clear();
        InitializeIn(c.device);
        // Codes with a region, such as "pt-BR", and bare ones, such as "fr", must lead to the same
        // kind of result.
        EXPECT_EQ(TextTable::CurrentLanguage(), c.expected) << c.device;
        EXPECT_EQ(m_log.Count(c.severity, c.message), 1) << c.device;
        EXPECT_EQ(m_log.Count(Severity::Info, "Initialize table - TextTable"), 1) << c.device;
    }
}

TEST_F(TextTableFixture, JapaneseReadsTheEnglishColumn) {
    // Japanese has no column of its own. The lookup must give the English text and not the bare
    // id.
    InitializeIn("ja");
    EXPECT_EQ(TextTable::Localize("ok"), "OK");
    EXPECT_EQ(TextTable::Localize("empty_fr"), "Empty in French");
}

TEST_F(TextTableFixture, KoreanReadsTheKoreanColumn) {
    InitializeIn("ko");
    EXPECT_EQ(TextTable::Localize("ok"), "확인");
    // Initialize also makes this table the one behind the static lookups, which is why Localize
    // needs no table passed to it.
    EXPECT_EQ(TextTable::Instance(), &m_table);
    EXPECT_TRUE(TextTable::IsSupported(SystemLanguage::Korean));
    EXPECT_FALSE(TextTable::IsSupported(SystemLanguage::Japanese));
    const std::vector<SystemLanguage> order = {SystemLanguage::English, SystemLanguage::Korean, SystemLanguage::Spanish,
                                               SystemLanguage::German, SystemLanguage::French, SystemLanguage::Italian,
                                               SystemLanguage::Russian, SystemLanguage::Portuguese};
    // Vectors compare position by position, so moving a language fails here just as adding or
    // removing one does.
    EXPECT_EQ(TextTable::GetSupportList(), order);
}

TEST_F(TextTableFixture, LookupsOfMissingAndEmptyIds) {
    InitializeIn("en");
    struct Case {
        const char* id;
        const char* fallback;
        const char* expected;
    };
    // An id that isn't found gives the fallback, or the id itself when the fallback is empty. A
    // found row ignores the fallback, as "ok" with "x" gives "OK".
    const Case cases[] = {
        {"unknown", "", "unknown"}, {"unknown", "x", "x"}, {"", "", ""}, {"", "x", "x"}, {"ok", "x", "OK"},
    };
    for (const Case& c : cases) EXPECT_EQ(TextTable::Localize(c.id, c.fallback), c.expected) << c.id << "/" << c.fallback;
}

TEST_F(TextTableFixture, AnEmptyTextStaysEmpty) {
    InitializeIn("fr");
    // The row exists, so its empty text is the answer and the fallback is not used. Only an id
    // that isn't found leads to the fallback.
    EXPECT_EQ(TextTable::Localize("empty_fr", "fallback"), "");
}

TEST_F(TextTableFixture, FormattedLookupFillsTheArguments) {
    InitializeIn("en");
    // The language chooses the text and the culture chooses how numbers and dates look. They are
    // set separately: with English texts throughout, 1500 becomes 1,500 under en-US and 1.500
    // under de-DE.
    Platform::Culture::SetCurrent("en-US");
    const std::string date = Platform::Culture::Current().LongDate(Platform::CivilDate{2009, 6, 15});
    // The date is already formatted and goes in as plain text for {0}; the name fills {1}, which
    // comes first in the English sentence.
    EXPECT_EQ(TextTable::FormattedLocalize("agreed_terms", date, "Tavrin"), "You agreed to the terms of Tavrin on Monday, June 15, 2009.");
    EXPECT_EQ(TextTable::FormattedLocalize("mission_score", 1500), "Reach floor 1,500");
    Platform::Culture::SetCurrent("de-DE");
    EXPECT_EQ(TextTable::FormattedLocalize("mission_score", 1500), "Reach floor 1.500");
    // An unknown id comes back as it is. Its {0} stays in place although an argument was given.
    EXPECT_EQ(TextTable::FormattedLocalize("unknown_{0}", 5), "unknown_{0}");

    InitializeIn("ko");
    Platform::Culture::SetCurrent("ko-KR");
    // The arguments keep the order used for English, and the Korean text puts the date first by
    // itself.
    EXPECT_EQ(TextTable::FormattedLocalize("agreed_terms", Platform::Culture::Current().LongDate({2009, 6, 15}), "Tavrin"),
              "2009년 6월 15일 월요일에 Tavrin 약관에 동의하셨습니다.");
}

// Counts Update calls, to see which rows were indexed.
struct CountingRow : Orvix::Table::Element {
    // Points to a counter that the test owns. Update writes through it without a null check, so it
    // must be set before the row's table is initialized, and the counter must outlive the row.
    int* updates = nullptr;
    void Update() override { ++*updates; }
};

class CountingTable : public Orvix::Table::Table<CountingRow> {
public:
    // Copies through the derived class, so a copy made by way of the base pointer is still a
    // CountingTable.
    std::unique_ptr<Table<>> Clone() const override { return std::make_unique<CountingTable>(*this); }
    std::type_index Type() const override { return typeid(CountingTable); }
    // This name appears in the log line that Initialize writes, which the duplicate test looks
    // for.
    std::string TypeName() const override { return "CountingTable"; }
};

TEST(Table, ADuplicateIdIsLoggedAndTheFirstRowWins) {
    TextsTest::LogRecorder log;
    Orvix::Log::SetLevel(Orvix::Log::Level::Trace);
    // One counter per row, to see which of the two rows with the id "dup" was updated.
    int updates[3] = {0, 0, 0};
    CountingTable table;
    const char* ids[] = {"a", "dup", "dup"};
    for (int i = 0; i < 3; ++i) {
        CountingRow* row = table.AddElement();
        // The id can be set after the row was added, because the index is built only in
        // Initialize.
        row->m_id = ids[i];
        row->updates = &updates[i];
    }
    table.Initialize();
    EXPECT_EQ(log.Count(Severity::Info, "Initialize table - CountingTable"), 1);
    EXPECT_EQ(log.Count(Severity::Error, "An element with the same key already exists in the dictionary.\nKey: dup"), 1);
    // IndexOf takes a position and returns the row there, so this says that "dup" finds the second
    // row, the first one with that id.
    EXPECT_EQ(table.Find("dup"), table.IndexOf(1));
    // The refused row stays in the table and in its count. It only gets no index entry and no
    // Update call, which the three counters show as 1, 1 and 0.
    EXPECT_EQ(table.Count(), 3);
    EXPECT_EQ(updates[0], 1);
    EXPECT_EQ(updates[1], 1);
    EXPECT_EQ(updates[2], 0);
}

TEST(Table, PositionsOutsideTheRowsFindNothing) {
    CountingTable table;
    int updates = 0;
    for (int i = 0; i < 2; ++i) table.AddElement()->updates = &updates;
    // With two rows the valid positions are 0 and 1, so 2 is the first one past the end and -1 the
    // last one before the start.
    const int positions[] = {-1, 2, 100, -100};
    for (int p : positions) EXPECT_EQ(table.IndexOf(p), nullptr) << p;
    EXPECT_NE(table.IndexOf(0), nullptr);
    EXPECT_NE(table.IndexOf(table.Count() - 1), nullptr);
}

TEST(Table, DeleteRemovesOnlyItsOwnRows) {
    CountingTable table;
    CountingTable other;
    int updates = 0;
    CountingRow* mine = table.AddElement();
    mine->m_id = "mine";
    mine->updates = &updates;
    CountingRow* foreign = other.AddElement();
    foreign->updates = &updates;
    table.Initialize();
    // The row belongs to the other table, so Delete must return false and leave this table's rows
    // alone.
    EXPECT_FALSE(table.Delete(foreign));
    EXPECT_EQ(table.Count(), 1);
    EXPECT_TRUE(table.Delete(mine));
    EXPECT_EQ(table.Count(), 0);
    // Deleting also has to clear the index entry, or Find would return a row that is no longer in
    // the table.
    EXPECT_EQ(table.Find("mine"), nullptr);
    // The cast shows that CreateElement makes the table's own row class. The temporary lives until
    // the end of this expression, long enough to read its field.
    EXPECT_EQ(dynamic_cast<CountingRow*>(table.CreateElement().get())->updates, nullptr);
}

TEST(Table, AWorkingCopyHasTheRowsButNotTheIndex) {
    TextTable table;
    table.AddElement(Row("ok", "OK"));
    TextsTest::LogRecorder log;
    table.Initialize();
    std::unique_ptr<Orvix::Table::Table<>> copy = table.Clone();
    ASSERT_EQ(copy->Count(), 1);
    // The source was indexed before the cloning, yet the copy finds nothing until it is
    // initialized itself. An index carried over would point to the source's rows.
    EXPECT_EQ(copy->Find("ok"), nullptr);
    copy->Initialize();
    ASSERT_NE(copy->Find("ok"), nullptr);
    // The same id leads to different objects, so a change to the copy's row doesn't reach the
    // source.
    EXPECT_NE(copy->Find("ok"), table.Find("ok"));
    EXPECT_EQ(copy->Type(), typeid(TextTable));
}

// Languages with a column read their own text. Japanese, Traditional Chinese and Unknown stand for
// those without one and must fall back to English, not to an empty text.
TEST(TextData, EveryOtherLanguageReadsEnglish) {
    const TextData row = Row("x", "en", "ko", "fr");
    const std::pair<SystemLanguage, const char*> cases[] = {
        {SystemLanguage::Korean, "ko"}, {SystemLanguage::French, "fr"}, {SystemLanguage::German, "de"},
        {SystemLanguage::Spanish, "es"}, {SystemLanguage::Italian, "it"}, {SystemLanguage::Russian, "ru"},
        {SystemLanguage::Portuguese, "pt"}, {SystemLanguage::English, "en"}, {SystemLanguage::Japanese, "en"},
        {SystemLanguage::Unknown, "en"}, {SystemLanguage::ChineseTraditional, "en"},
    };
    for (const auto& [language, text] : cases) EXPECT_EQ(row.Text(language), text);
}

}  // namespace
