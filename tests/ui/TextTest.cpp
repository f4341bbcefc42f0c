// Labels: every text of the table in all eight languages fits its rectangle by best fit with no
// missing glyph; invalid UTF-8 shows replacement characters; a missing font falls back with one
// warning; an unchanged label is not rebuilt.
#include <gtest/gtest.h>

#include "framework/table/TextTable.h"
#include "framework/table/TextTableFile.h"
#include "tests/ui/UIFixture.h"

using namespace Platform;
using TestSupport::UIFixture;

namespace {

const char* const LANGUAGES[] = {"en", "ko", "es", "de", "fr", "it", "ru", "pt"};

}  // namespace

TEST(UIText, EveryTextFitsInEveryLanguageWithoutMissingGlyphs) {
    // Two labels serve all rows: each text is set, laid out by an explicit Rebuild without
    // stepping a frame, then measured against its box.
    for (const char* language : LANGUAGES) {
        // The table and the font library each keep their own language setting, so both are
        // switched, the table's before it is loaded.
        Orvix::Table::TextTable::SetLanguageOverride(language);
        std::unique_ptr<Orvix::Table::TextTable> table = Orvix::Table::TextTableFile::LoadAll();
        ASSERT_TRUE(table);
        Debug::SetStderrEnabled(false);
        table->Initialize();
        Debug::SetStderrEnabled(true);
        FontLibrary::Shared().SetLanguage(language);
        // 720x1280 is two thirds of the fixture's 1080x1920 reference on both axes, so width and
        // height agree on the scale whatever the match value.
        UIFixture ui(720, 1280);
        // A button-sized box (one line) and a dialog-body box (wrapped).
        Label* line = UI::CreateLabel(ui.Root(), "", 64.f, Vector2(420.f, 90.f));
        Label* body = UI::CreateLabel(ui.Root(), "", 44.f, Vector2(760.f, 260.f), FontStyle::Body);
        body->SetWrap(true);
        const float ppu = ui.canvas->ScaleFactor();
        for (int i = 0; i < table->Count(); ++i) {
            const auto* row = table->IndexOf(i);
            const std::string text = Orvix::Table::TextTable::Localize(row->m_id);
            for (Label* label : {line, body}) {
                label->SetText(text);
                label->Rebuild(ppu);
                const UIRect box = label->Rect().Rect();
                const UIRect bounds = label->TextBounds();
                EXPECT_TRUE(label->Fits()) << language << " " << row->m_id << ": " << text;
                // Half a unit of overhang is tolerated on each side. Height is compared by size
                // alone, so the text's vertical position is not checked here.
                EXPECT_GE(bounds.x, box.x - 0.5f) << language << " " << row->m_id;
                EXPECT_LE(bounds.x + bounds.width, box.x + box.width + 0.5f) << language << " " << row->m_id;
                EXPECT_LE(bounds.height, box.height + 0.5f) << language << " " << row->m_id;
                EXPECT_FALSE(label->HasMissingGlyphs()) << language << " " << row->m_id << ": " << text;
                // Rounding to whole pixels may lift the size above the requested one by up to a
                // pixel, which is 1/ppu units: 1.5 at a scale of two thirds.
                EXPECT_LE(label->ResolvedFontSize(), label->FontSize() + 1.f / ppu);  // whole pixels
            }
        }
    }
    // Both settings outlive this test, so they are put back for the tests that run after it.
    Orvix::Table::TextTable::SetLanguageOverride("");
    FontLibrary::Shared().SetLanguage("en");
}

TEST(UIText, BestFitShrinksOnlyWhatOverflowsAndWrapBreaksAtSpaces) {
    UIFixture ui;
    Label* label = UI::CreateLabel(ui.Root(), "Score", 60.f, Vector2(600.f, 100.f));
    label->Rebuild(1.f);
    EXPECT_EQ(label->ResolvedFontSize(), 60.f) << "a short text keeps its size";
    // 51 characters in 600 units leave under 12 units each, far too little at size 60, so best fit
    // has to shrink the text.
    label->SetText("A much longer title than this box can hold at sixty");
    label->Rebuild(1.f);
    EXPECT_LT(label->ResolvedFontSize(), 60.f);
    EXPECT_TRUE(label->Fits());
    label->SetWrap(true);
    // With best fit off, only wrapping can make the text fit; the box grows to 400 high to have
    // room for the extra lines.
    label->SetBestFit(false);
    label->Rect().SetSizeDelta(Vector2(600.f, 400.f));
    label->Rebuild(1.f);
    EXPECT_GE(label->LineCount(), 2);
    for (int l = 0; l < label->LineCount(); ++l) EXPECT_TRUE(label->Fits());
    // Two newlines give three lines, with wrapping still on.
    label->SetText("one\ntwo\nthree");
    label->Rebuild(1.f);
    EXPECT_EQ(label->LineCount(), 3);
}

TEST(UIText, AWrappedBestFitLabelBreaksAfterAHyphenAndShrinksAWordRatherThanSplitIt) {
    UIFixture ui;
    // At size 34 the whole text is too wide for 200 units, but two lines fit the height of 100, so
    // the hyphen's break spares it from shrinking.
    Label* label = UI::CreateLabel(ui.Root(), "Фан-страница", 34.f, Vector2(200.f, 100.f));
    label->SetWrap(true);
    label->Rebuild(1.f);
    EXPECT_EQ(label->LineCount(), 2) << "broken after the hyphen";
    EXPECT_EQ(label->ResolvedFontSize(), 34.f) << "at its own size";
    EXPECT_TRUE(label->Fits());
    // This word offers no place to break, so the size has to give way instead.
    label->SetText("Достопримечательность");
    label->Rebuild(1.f);
    EXPECT_EQ(label->LineCount(), 1) << "one word is never split while a smaller size holds it whole";
    EXPECT_LT(label->ResolvedFontSize(), 34.f);
    EXPECT_TRUE(label->Fits());
}

TEST(UIText, InvalidUtf8ShowsReplacementCharacters) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<uint32_t> expected;
    };
    const uint32_t R = 0xFFFD;
    // A sequence cut short yields one R for all its bytes, and the byte that broke it is decoded
    // afresh: E2 82 z gives R, z. C0 can never start a valid sequence, so C0 AF gives an R for
    // each byte. No case may hold a zero byte, because the conversion from the literal to
    // std::string stops there.
    const Case cases[] = {
        {"plain", "ab", {'a', 'b'}},
        {"two bytes", "\xc3\xa9", {0xE9}},
        {"hangul", "\xed\x95\x9c", {0xD55C}},
        {"four bytes", "\xf0\x9f\x98\x80", {0x1F600}},
        {"stray continuation", "a\x80z", {'a', R, 'z'}},
        {"cut short at the end", "a\xe2\x82", {'a', R}},
        {"cut short before ascii", "\xe2\x82z", {R, 'z'}},
        {"overlong slash", "\xc0\xaf", {R, R}},
        {"surrogate", "\xed\xa0\x80", {R}},
        {"beyond unicode", "\xf4\x90\x80\x80", {R}},
        {"impossible lead", "\xff\xfe", {R, R}},
    };
    // Shared by all cases and not cleared between them, so DecodeUtf8 must replace the old
    // contents rather than append.
    std::vector<uint32_t> out;
    for (const Case& c : cases) {
        Label::DecodeUtf8(c.bytes, out);
        EXPECT_EQ(out, c.expected) << c.name;
    }
    // And it draws: the replacement glyph, from a real font.
    UIFixture ui;
    // The space after \xff also ends the hex escape; without it the letters of "bad" would be read
    // as further hex digits.
    Label* label = UI::CreateLabel(ui.Root(), "ok \xff bad", 40.f, Vector2(600.f, 100.f), FontStyle::Body);
    label->Rebuild(1.f);
    EXPECT_FALSE(label->Geometry(1.f).empty());
    EXPECT_FALSE(label->HasMissingGlyphs());
}

TEST(UIText, MissingFontFallsBackWithOneWarning) {
    // Listening starts before the first Configure, so warnings given there or later during layout
    // are both counted.
    TestSupport::LogLines log;
    FontConfig config = FontConfig::Default();
    auto& display = config.faces[static_cast<int>(FontStyle::Display)];
    // The two unusable entries go ahead of the default faces, so the search has to get past both
    // to reach a real font.
    display.insert(display.begin(), "no-such-font/Nowhere.ttf");
    display.insert(display.begin() + 1, "/dev/null");  // exists, but is no font
    FontLibrary::Shared().Configure(config);
    {
        UIFixture ui;
        Label* a = UI::CreateLabel(ui.Root(), "Fallback", 48.f);
        // A second label with the same style shows that the warnings come once, not once per label
        // or frame.
        Label* b = UI::CreateLabel(ui.Root(), "Again", 48.f);
        ui.host.Step(3);
        EXPECT_FALSE(a->Geometry(1.f).empty());
        EXPECT_FALSE(b->Geometry(1.f).empty());
    }
    EXPECT_EQ(log.Count("Nowhere.ttf"), 1u);
    EXPECT_EQ(log.Count("/dev/null"), 1u);
    // A style with no font at all stays blank, with one error, and lays out without a crash.
    FontConfig none;
    // A default-constructed config, unlike FontConfig::Default(), leaves the display style without
    // a font.
    FontLibrary::Shared().Configure(none);
    {
        UIFixture ui;
        Label* blank = UI::CreateLabel(ui.Root(), "Nothing", 48.f);
        ui.host.Step(3);
        EXPECT_TRUE(blank->Geometry(1.f).empty());
        // With nothing drawn there is nothing to overflow, so a blank label counts as fitting.
        EXPECT_TRUE(blank->Fits());
    }
    EXPECT_EQ(log.Count("No font for display text"), 1u);
    // The library is shared by the whole process, so the default fonts must be restored for later
    // tests.
    FontLibrary::Shared().Configure(FontConfig::Default());
}

TEST(UIText, UnchangedLabelIsNotRebuilt) {
    UIFixture ui;
    ui.UI().KeepStatistics();  // frames plan their quads, as drawn frames do
    Label* label = UI::CreateLabel(ui.Root(), "1234", 60.f);
    ui.host.Step(2);
    // Taken after two frames, so the first build is already in the count.
    const uint32_t built = label->RebuildCount();
    for (int i = 0; i < 10; ++i) {
        // Setting an equal text must not mark the label as changed, even when repeated before
        // every frame.
        label->SetText("1234");
        ui.host.Step();
    }
    EXPECT_EQ(label->RebuildCount(), built);
    label->SetText("1235");
    ui.host.Step();
    EXPECT_EQ(label->RebuildCount(), built + 1);
}
