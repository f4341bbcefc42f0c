// Cultures from locale tags, the system's choice, and long dates.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/runtime/Culture.h"
#include "platform/runtime/SystemLocale.h"

using Platform::CivilDate;
using Platform::Culture;
using Platform::SystemLanguage;
using Platform::SystemLocale;

namespace {

// Normalizing drops the encoding and the modifier, turns underscores into hyphens and sets the
// case of each part, so zh_hans_CN becomes zh-Hans-CN. C and POSIX name no language and give an
// empty tag, as does text that is not a tag: a path, a single letter, or one with a space in it.
TEST(SystemLocale, NormalizesTags) {
    const std::pair<const char*, const char*> cases[] = {
        {"de_DE.UTF-8@euro", "de-DE"}, {"pt_br", "pt-BR"}, {"ko", "ko"}, {"EN-us", "en-US"},
        {"zh_hans_CN", "zh-Hans-CN"}, {"C", ""}, {"POSIX", ""}, {"C.UTF-8", ""}, {"", ""},
        {"../../etc", ""}, {"d", ""}, {"de DE", ""},
    };
    for (const auto& [text, tag] : cases) EXPECT_EQ(SystemLocale::NormalizeTag(text), tag) << text;
}

TEST(SystemLocale, LanguagesFromTags) {
    // Chinese is split by script or region: Hant and TW give Traditional, CN gives Simplified. A
    // language's English name is accepted as well as its tag, and an unknown or empty text gives
    // Unknown.
    const std::pair<const char*, SystemLanguage> cases[] = {
        {"ja-JP", SystemLanguage::Japanese}, {"ko_KR", SystemLanguage::Korean}, {"af", SystemLanguage::Afrikaans},
        {"pt-BR", SystemLanguage::Portuguese}, {"zh-CN", SystemLanguage::ChineseSimplified},
        {"zh-Hant", SystemLanguage::ChineseTraditional}, {"zh-TW", SystemLanguage::ChineseTraditional},
        {"en", SystemLanguage::English}, {"Korean", SystemLanguage::Korean}, {"xx", SystemLanguage::Unknown},
        {"", SystemLanguage::Unknown},
    };
    for (const auto& [tag, language] : cases) EXPECT_EQ(SystemLocale::LanguageFromTag(tag), language) << tag;
    EXPECT_EQ(SystemLocale::LanguageName(SystemLanguage::Japanese), "Japanese");
    EXPECT_EQ(SystemLocale::LanguageName(SystemLanguage::ChineseSimplified), "ChineseSimplified");
}

// The environment is the process's; restore it whatever the test does.
class EnvironmentFixture : public ::testing::Test {
protected:
    // Tests set variables through this and not with setenv directly, or TearDown would not know
    // what to put back.
    void Set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        // The old value is copied before setenv, which may invalidate the pointer from getenv.
        // Whether the variable existed is kept apart, since unset and empty are different states.
        m_saved.push_back({name, old != nullptr, old != nullptr ? old : ""});
        setenv(name, value, 1);
    }
    void TearDown() override {
        // Undone newest first, so that a name set twice ends with the value it had before the
        // first Set.
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (it->had) setenv(it->name.c_str(), it->value.c_str(), 1);
            else unsetenv(it->name.c_str());
        }
        // The current culture is shared by the whole process too, and it is chosen again only once
        // the old variables are back.
        Culture::UseSystem();
    }
    struct Saved {
        std::string name;
        bool had;
        std::string value;
    };
    std::vector<Saved> m_saved;
};

TEST_F(EnvironmentFixture, TheSystemLocaleComesFromTheEnvironment) {
    // Where LANGUAGE is honoured it outranks the other variables, so it is emptied to keep the
    // machine's own setting out of the result.
    Set("LANGUAGE", "");
    Set("LC_ALL", "de_DE.UTF-8");
    Set("LC_MESSAGES", "de_DE.UTF-8");
    Set("LANG", "de_DE.UTF-8");
    const std::vector<std::string> preferred = SystemLocale::Preferred();
    ASSERT_FALSE(preferred.empty());
    EXPECT_EQ(preferred.front(), "de-DE");
    EXPECT_EQ(SystemLocale::Language(), SystemLanguage::German);
    Culture::UseSystem();
    EXPECT_EQ(Culture::Current().Name(), "de-DE");
}

TEST_F(EnvironmentFixture, APosixLocaleMeansEnglish) {
    Set("LANGUAGE", "");
    Set("LC_ALL", "C");
    Set("LC_MESSAGES", "C");
    Set("LANG", "C");
    Culture::UseSystem();
    // "C" normalizes to an empty tag, which names no culture, and en-US is used in its place.
    EXPECT_EQ(Culture::Current().Name(), "en-US");
}

TEST_F(EnvironmentFixture, AnUnknownTagLeavesTheCultureAndWarns) {
    // Starts from a culture other than the en-US fallback, so that a refused call which reset the
    // culture would show.
    ASSERT_TRUE(Culture::SetCurrent("fr-FR"));
    std::vector<std::string> warnings;
    Platform::Debug::SetStderrEnabled(false);
    // The sink writes into the local vector by reference, so it has to be removed before the
    // vector goes out of scope. Stderr is muted meanwhile because the warnings are expected.
    const int sink = Platform::Debug::AddSink([&](Platform::Debug::Severity s, std::string_view text) {
        if (s == Platform::Debug::Severity::Warning) warnings.emplace_back(text);
    });
    EXPECT_FALSE(Culture::SetCurrent("qq-ZZ"));
    EXPECT_FALSE(Culture::SetCurrent("not a locale"));
    Platform::Debug::RemoveSink(sink);
    Platform::Debug::SetStderrEnabled(true);
    EXPECT_EQ(Culture::Current().Name(), "fr-FR");
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].find("qq-ZZ"), std::string::npos);
    // Unlike SetCurrent, Get does not refuse an unknown tag: it returns the en-US culture itself,
    // which the equal addresses show.
    EXPECT_EQ(&Culture::Get("qq-ZZ"), &Culture::Get("en-US"));
}

TEST(Culture, SameTagSameCulture) {
    EXPECT_EQ(Culture::Find("de_DE"), Culture::Find("de-DE"));
    // Two failed lookups would also compare equal above, so this makes sure that a culture was
    // really found.
    EXPECT_NE(Culture::Find("de-DE"), nullptr);
    EXPECT_EQ(Culture::Find("xx-YY"), nullptr);
}

struct DateCase {
    const char* culture;
    const char* expected;
};

TEST(Culture, LongDates) {
    // The expected texts are UTF-8, with bytes outside ASCII written as escapes. The comparison is
    // exact to the byte, so word order, commas and letter case all count.
    const DateCase cases[] = {
        {"en-US", "Monday, June 15, 2009"},
        {"ko-KR", "2009\xeb\x85\x84 6\xec\x9b\x94 15\xec\x9d\xbc \xec\x9b\x94\xec\x9a\x94\xec\x9d\xbc"},
        {"es-ES", "lunes, 15 de junio de 2009"},
        {"de-DE", "Montag, 15. Juni 2009"},
        {"fr-FR", "lundi 15 juin 2009"},
        {"it-IT", "luned\xc3\xac 15 giugno 2009"},
        {"ru-RU", "\xd0\xbf\xd0\xbe\xd0\xbd\xd0\xb5\xd0\xb4\xd0\xb5\xd0\xbb\xd1\x8c\xd0\xbd\xd0\xb8\xd0\xba, 15 \xd0\xb8\xd1\x8e\xd0\xbd\xd1\x8f 2009\xe2\x80\xaf\xd0\xb3."},
        {"pt-BR", "segunda-feira, 15 de junho de 2009"},
    };
    for (const DateCase& c : cases) EXPECT_EQ(Culture::Get(c.culture).LongDate(CivilDate{2009, 6, 15}), c.expected) << c.culture;
    // The first and last days of a year, where a time-zone shift would show.
    EXPECT_EQ(Culture::Get("en-US").LongDate(CivilDate{2024, 1, 1}), "Monday, January 1, 2024");
    EXPECT_EQ(Culture::Get("en-US").LongDate(CivilDate{2023, 12, 31}), "Sunday, December 31, 2023");
}

TEST(Culture, TodayIsAPlausibleDate) {
    // The real date depends on the day of the run, so only its ranges can be checked. The lower
    // bound on the year would catch a year still counted from 1900, as struct tm does.
    const CivilDate today = Culture::Today();
    EXPECT_GE(today.year, 2024);
    EXPECT_GE(today.month, 1);
    EXPECT_LE(today.month, 12);
    EXPECT_GE(today.day, 1);
    EXPECT_LE(today.day, 31);
}

}  // namespace
