// The table manager's working copies, and the icon table's caches.
#include <gtest/gtest.h>

#include "framework/core/Log.h"
#include "framework/table/IconTable.h"
#include "framework/table/TableManager.h"
#include "framework/table/TextTable.h"
#include "platform/core/HeadlessHost.h"
#include "platform/core/Object.h"
#include "tests/texts/LogRecorder.h"

using Orvix::Table::IconTable;
using Orvix::Table::TableManager;
using Orvix::Table::TextData;
using Orvix::Table::TextTable;
using Platform::Debug::Severity;

namespace {

// Fills only the id and the English column, so a test has to read in English to get a text back.
// The table is returned without being initialized, and Find gives null until that is done.
std::shared_ptr<TextTable> OneRowTable(const char* id, const char* english) {
    auto table = std::make_shared<TextTable>();
    TextData row;
    row.m_id = id;
    row.English = english;
    table->AddElement(std::move(row));
    return table;
}

// Tests here look for Info lines as well as errors, so SetUp lowers the log level to Trace. The
// host is declared before the recorder, so it exists first and is destroyed last.
class ManagerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Orvix::Log::SetLevel(Orvix::Log::Level::Trace);
        TextTable::SetLanguageOverride("en");
    }
    // The override is static and outlives the fixture, so a language left set would carry into the
    // next test.
    void TearDown() override { TextTable::SetLanguageOverride(""); }

    Platform::HeadlessHost m_host;
    TextsTest::LogRecorder m_log;
};

TEST_F(ManagerFixture, LoadsAWorkingCopyOfEachTable) {
    auto* manager = Platform::Object::Create("Tables")->AddComponent<TableManager>();
    ASSERT_EQ(TableManager::Instance(), manager);
    const std::shared_ptr<TextTable> resource = OneRowTable("ok", "OK");
    // The manager makes its copies from m_tables during Initialize, so the list has to be filled
    // before that call.
    manager->m_tables.push_back(resource);
    manager->Initialize(nullptr);

    EXPECT_TRUE(manager->IsInitialized());
    TextTable* copy = manager->GetInstance<TextTable>();
    ASSERT_NE(copy, nullptr);
    // A different address shows that the manager cloned the table. The static TextTable lookups
    // must go to that clone, not to the resource.
    EXPECT_NE(copy, resource.get());
    EXPECT_EQ(TextTable::Instance(), copy);
    EXPECT_EQ(TextTable::Localize("ok"), "OK");
    // The resource itself was never indexed.
    EXPECT_EQ(resource->Find("ok"), nullptr);
    // A type that no loaded table has gives null instead of an error.
    EXPECT_EQ(manager->GetInstance(typeid(int)), nullptr);

    // Loading again does nothing.
    m_log.Clear();
    // The first load already wrote this Info line, hence the Clear above. A count of 0 then shows
    // that the second call returned before touching the table.
    manager->Initialize(nullptr);
    EXPECT_EQ(m_log.Count(Severity::Info, "Initialize table - TextTable"), 0);
}

TEST_F(ManagerFixture, ASecondTableOfTheSameClassStopsTheLoading) {
    auto* manager = Platform::Object::Create("Tables")->AddComponent<TableManager>();
    manager->m_tables = {OneRowTable("first", "1"), OneRowTable("second", "2")};
    manager->Initialize(nullptr);
    // The manager stays uninitialized although its first table did load.
    EXPECT_FALSE(manager->IsInitialized());
    EXPECT_EQ(m_log.Count(Severity::Error, "An item with the same key has already been added. Key: TextTable"), 1);
    // One line for two tables: the second is refused before its own Initialize runs. The first
    // remains usable, while "second" is an unknown id and comes back as itself.
    EXPECT_EQ(m_log.Count(Severity::Info, "Initialize table - TextTable"), 1);
    EXPECT_EQ(TextTable::Localize("first"), "1");
    EXPECT_EQ(TextTable::Localize("second"), "second");
}

// A sheet that counts how often it is asked.
class CountingAtlas : public IconTable::SpriteAtlas {
public:
    explicit CountingAtlas(IconTable::Image coin) : m_coin(std::move(coin)) {}
    IconTable::Image GetSprite(std::string_view name) const override {
        ++asked;
        // The comparison is exact, so asking for "CoIn" finds the coin only if IconTable lowers
        // the name before it asks the sheet.
        return name == "coin" ? m_coin : nullptr;
    }
    // Mutable because GetSprite is const and still has to count.
    mutable int asked = 0;

private:
    IconTable::Image m_coin;
};

TEST_F(ManagerFixture, IconsAreCachedByLowerCaseName) {
    auto* icons = Platform::Object::Create("Icons")->AddComponent<IconTable>();
    auto coin = std::make_shared<Platform::Texture>(4, 4);
    auto atlas = std::make_shared<CountingAtlas>(coin);
    icons->m_atlasInfos = {{IconTable::Category::Icon, atlas}};

    EXPECT_EQ(icons->GetIcon("CoIn"), coin);
    EXPECT_EQ(icons->GetIcon("coin"), coin);
    EXPECT_EQ(atlas->asked, 1);

    // A miss gives the white 2x2 placeholder, and is cached too.
    const IconTable::Image missing = icons->GetIcon("Gem");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing, icons->DefaultSprite());
    EXPECT_EQ(missing->Width(), 2);
    EXPECT_EQ(missing->Height(), 2);
    EXPECT_EQ(missing->GetPixel(1, 1), Platform::Color(1.f));
    EXPECT_EQ(icons->GetIcon("gem"), missing);
    // One question for the coin and one for "Gem". The later "gem" was answered from the cache,
    // otherwise this would be 3.
    EXPECT_EQ(atlas->asked, 2);

    // No sheet at the category's position.
    EXPECT_EQ(icons->GetIcon("coin", IconTable::Category::Shop), nullptr);
    // A category without an entry gives null, not the placeholder. The value -1 checks the lower
    // bound, which a test against the list's size alone could miss.
    EXPECT_EQ(icons->GetIcon("coin", static_cast<IconTable::Category>(-1)), nullptr);
}

TEST_F(ManagerFixture, ANamedSheetAndAMissingSheet) {
    auto* icons = Platform::Object::Create("Icons")->AddComponent<IconTable>();
    auto sheet = std::make_shared<IconTable::NamedSpriteAtlas>();
    auto star = std::make_shared<Platform::Texture>(8, 8);
    sheet->Add("star", star);
    // Shop has an entry here, but its sheet is null. That counts as a missing sprite and gives the
    // placeholder, unlike a category with no entry at all.
    icons->m_atlasInfos = {{IconTable::Category::Icon, sheet}, {IconTable::Category::Shop, nullptr}};
    EXPECT_EQ(icons->GetIcon("STAR"), star);
    EXPECT_EQ(icons->GetIcon("star", IconTable::Category::Shop), icons->DefaultSprite());
}

}  // namespace
