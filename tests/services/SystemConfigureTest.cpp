// The system configuration: the country rules, the pages, sharing, haptics and the start of the
// device services, through scripted device services.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ServicesFixture.h"
#include "framework/core/Options.h"
#include "framework/services/ProgressIndicator.h"
#include "framework/services/SystemConfigure.h"
#include "platform/core/Application.h"
#include "platform/services/DeviceCountry.h"
#include "platform/services/ScriptedSystemSdk.h"

namespace {

using Orvix::SystemConfigure;
using Platform::DeviceCountry;
using Platform::ScriptedSystemSdk;
using TestSupport::LogCapture;

// Sets the POSIX locale variables for the test and puts the old ones back.
class LocaleEnvironment {
public:
    // Keeps an unset variable apart from an empty one, since the two are restored differently. The
    // value is copied into a string because the pointer from getenv may no longer hold once the
    // environment is changed.
    LocaleEnvironment() {
        for (const char* name : NAMES) {
            const char* value = std::getenv(name);
            m_saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    // A variable that was unset before is removed again, so the LC_ALL written by Set does not
    // stay behind for later tests.
    ~LocaleEnvironment() {
        for (const auto& [name, value] : m_saved) {
            if (value) {
                ::setenv(name, value->c_str(), 1);
            } else {
                ::unsetenv(name);
            }
        }
    }
    // Clears all four names first, so the machine's own locale cannot mix with the tag under test.
    void Set(const char* tag) {
        for (const char* name : NAMES) ::unsetenv(name);
        ::setenv("LC_ALL", tag, 1);
    }

private:
    // m_saved keeps pointers to these names, which stay valid because they are string literals.
    static constexpr const char* NAMES[] = {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"};
    std::vector<std::pair<const char*, std::optional<std::string>>> m_saved;
};

// Gives each test a SystemConfigure that has been created but not initialized, with the scripted
// SDK it made. Tests set the addresses and keys directly on config, call it, and read what the SDK
// recorded; starting the services is left to those tests that call Initialize.
class SystemConfigureTest : public ServicesTest::ServicesFixture {
protected:
    SystemConfigureTest() {
        // The factory member is already constructed when this body runs, so the manager gets the
        // scripted SDK and twin is filled for the next line.
        config = AddManager<SystemConfigure>();
        sdk = factory.twin;
    }
    // The country override, the launch overrides and the log level are shared by the whole
    // process, so they are put back here even when a test stops early.
    ~SystemConfigureTest() override {
        DeviceCountry::SetOverride("");
        SystemConfigure::SetLaunchOverrides(std::nullopt, std::nullopt);
        Orvix::Log::SetLevel(Orvix::Log::Level::Trace);
    }

    ServicesTest::TwinFactory<SystemConfigure, ScriptedSystemSdk> factory;
    SystemConfigure* config = nullptr;
    ScriptedSystemSdk* sdk = nullptr;
};

TEST_F(SystemConfigureTest, TheCountryComesFromTheRegionOfTheSystemLocale) {
    struct Case {
        const char* locale;
        const char* country;
        bool eu;
        bool kr;
    };
    // The region alone decides: encodings and modifiers after it are ignored, and "ko" without a
    // region is not Korea. Britain counts as an EU country here, while Norway, Switzerland and
    // Iceland do not.
    const std::vector<Case> cases = {
        {"de_DE.UTF-8", "DE", true, false},   {"ko_KR.UTF-8", "KR", false, true}, {"en_GB", "GB", true, false},
        {"el_GR.UTF-8@euro", "GR", true, false}, {"hr_HR", "HR", true, false},   {"nb_NO.UTF-8", "NO", false, false},
        {"de_CH", "CH", false, false},        {"is_IS", "IS", false, false},      {"ko", "", false, false},
        {"en_US.UTF-8", "US", false, false},  {"pt_BR", "BR", false, false},      {"fr_FR", "FR", true, false},
        {"sr_RS@latin", "RS", false, false},  {"C", "", false, false},
    };
    // Declared outside the loop, so the old variables are saved once, before the first change, and
    // restored after the last case.
    LocaleEnvironment environment;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        // The locale changes while the process runs, so the country must be read anew on each
        // query; a value remembered from the first case would fail the second.
        environment.Set(c.locale);
        EXPECT_EQ(SystemConfigure::UserLocaleCountryCode(), c.country);
        EXPECT_EQ(SystemConfigure::IsLocaleInEU(), c.eu);
        EXPECT_EQ(SystemConfigure::IsLocaleInKR(), c.kr);
    }
}

TEST_F(SystemConfigureTest, LocaleTagsGiveTheirRegionAndCodesAreCheckedAgainstTheAssignedOnes) {
    struct Case {
        const char* tag;
        const char* region;
    };
    // The script part in "zh-Hant-TW" is passed over, a lower-case region comes back in capitals,
    // and the numeric region in "es-419" gives no country.
    for (const Case& c : std::vector<Case>{{"zh-Hant-TW", "TW"}, {"es-419", ""}, {"pt_br", "BR"}, {"ko", ""}, {"", ""}, {"x", ""}}) {
        EXPECT_EQ(DeviceCountry::FromLocaleTag(c.tag), c.region) << c.tag;
    }
    for (const char* known : {"DE", "kr", "gb", "Us"}) EXPECT_TRUE(DeviceCountry::IsKnown(known)) << known;
    // Two letters are not enough, as "EU" and "XX" show: the code must be an assigned one. The
    // others fail by length or by holding something other than plain letters.
    for (const char* unknown : {"XX", "EU", "D", "DEU", "", "1A", "ÄB"}) EXPECT_FALSE(DeviceCountry::IsKnown(unknown)) << unknown;
}

TEST_F(SystemConfigureTest, TheRulesReadTheCodeInAnyCaseAndOnlyTheTwentyEightCount) {
    struct Case {
        const char* code;
        bool eu;
        bool kr;
    };
    // Norway, Iceland and Liechtenstein belong to the wider economic area but not to the EU rule,
    // and KP must not pass for KR.
    const std::vector<Case> cases = {{"gb", true, false}, {"DE", true, false}, {"hu", true, false}, {"NO", false, false},
                                     {"IS", false, false}, {"LI", false, false}, {"CH", false, false}, {"kr", false, true},
                                     {"KP", false, false}, {"US", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // An assertion, because after a refused override the two rules would be tested against the
        // previous case's country.
        ASSERT_TRUE(DeviceCountry::SetOverride(c.code));
        EXPECT_EQ(SystemConfigure::IsLocaleInEU(), c.eu);
        EXPECT_EQ(SystemConfigure::IsLocaleInKR(), c.kr);
    }
    EXPECT_FALSE(SystemConfigure::IsEUCountry(""));
    // The loop ended with US, so that is the country which must still be in force after the
    // refusal.
    EXPECT_FALSE(DeviceCountry::SetOverride("ZZ"));
    EXPECT_EQ(SystemConfigure::UserLocaleCountryCode(), "US") << "a refused code changes nothing";
}

TEST_F(SystemConfigureTest, KoreaOpensTheKoreanPagesAndEveryOtherCountryTheInternationalOnes) {
    config->m_privacyPolocyKrUrl = "https://example.org/kr/privacy";
    config->m_privacyPolocyEnUrl = "https://example.org/privacy";
    config->m_termsOfServiceKrUrl = "https://example.org/kr/terms";
    config->m_termsOfServiceEnUrl = "https://example.org/terms";
    DeviceCountry::SetOverride("KR");
    config->OpenPrivacyPolicyPage();
    config->OpenTermsOfServicePage();
    // The country is looked up at each opening, so the same manager moves from the Korean pages to
    // the international ones.
    DeviceCountry::SetOverride("JP");
    config->OpenPrivacyPolicyPage();
    config->OpenTermsOfServicePage();
    // The four addresses differ, so the ordered list shows which page each call opened, and that
    // none opened twice.
    EXPECT_EQ(sdk->m_openedUrls, (std::vector<std::string>{"https://example.org/kr/privacy", "https://example.org/kr/terms",
                                                          "https://example.org/privacy", "https://example.org/terms"}));
}

TEST_F(SystemConfigureTest, EmptyAddressesOpenNothing) {
    config->OpenFanPage();
    config->OpenMarketPage();
    config->OpenMoreGames();
    config->OpenYoutube();
    // No settings were applied to this manager, so the addresses still have their initial values.
    EXPECT_TRUE(sdk->m_openedUrls.empty());
    config->m_androidMarketUrl = "https://example.org/store";
    // The same call now opens a page, so the address alone made the difference.
    config->OpenMarketPage();
    EXPECT_EQ(sdk->m_openedUrls, std::vector<std::string>{"https://example.org/store"});
    EXPECT_TRUE(log.Contains(LogCapture::Line("TRACE", "Open market page: https://example.org/store")));
}

TEST_F(SystemConfigureTest, HapticsFollowTheVibrationOption) {
    config->TriggerHaptics();
    config->TriggerHaptics(SystemConfigure::HapticTypes::HeavyImpact);
    Orvix::Options::SetVibration(false);
    config->TriggerHaptics();
    // Three triggers but two haptics: the call without an argument gives a light impact, and the
    // one after the option was switched off gives nothing.
    EXPECT_EQ(sdk->m_haptics, (std::vector<Platform::HapticType>{Platform::HapticType::LightImpact, Platform::HapticType::HeavyImpact}));
}

TEST_F(SystemConfigureTest, SharingAnExistingScreenshotOpensTheShareSheetWithTheQuotedSentence) {
    config->m_shareUrl = "https://example.org/get";
    // The name given to ShareApps is relative; the file must lie in the data directory, and the
    // SDK receives its full path.
    dir.Write("share.jpg", "\xff\xd8\xff\xe0 jpeg");
    int called = 0;
    config->ShareApps("share.jpg", [&] { ++called; });
    EXPECT_TRUE(Orvix::ProgressIndicator::IsShown());
    // At 1/60 s a frame, 29 frames are about 0.48 s, just short of the wait. Three more make 32
    // frames, about 0.53 s, just past it.
    Step(29);
    EXPECT_TRUE(sdk->m_shares.empty()) << "the share waits half a second first";
    Step(3);
    ASSERT_EQ(sdk->m_shares.size(), 1u);
    EXPECT_EQ(sdk->m_shares[0].filePath, dir.File("share.jpg"));
    EXPECT_EQ(sdk->m_shares[0].text, "\"It's my best score. Can you beat me?\"\nhttps://example.org/get");
    EXPECT_EQ(sdk->m_shares[0].title, "Tavrin");
    EXPECT_EQ(called, 1);
    EXPECT_FALSE(Orvix::ProgressIndicator::IsShown());
}

TEST_F(SystemConfigureTest, SharingAMissingScreenshotLogsThePathAndStillCallsBack) {
    int called = 0;
    config->ShareApps("share.jpg", [&] { ++called; });
    // 40 frames are about 0.67 s, well beyond the half second wait, so an empty share list means
    // that no share was made, not that it is still to come.
    Step(40);
    EXPECT_TRUE(sdk->m_shares.empty());
    EXPECT_TRUE(log.Contains(LogCapture::Line("TRACE", "File does not exist at path: " + dir.File("share.jpg"))));
    // The callback runs and the indicator goes away without a share too, so a caller that waits
    // for the end is not left hanging.
    EXPECT_EQ(called, 1);
    EXPECT_FALSE(Orvix::ProgressIndicator::IsShown());
}

TEST_F(SystemConfigureTest, StartingRunsTheSocialAnalyticsAndUsageServicesOnce) {
    config->m_iosUsageAnalyticsKey = "usage-key";
    // Initialize only begins the social and analytics starts. Each stays open until its Complete
    // call below, so the checks before those calls see the state in between.
    config->Initialize(nullptr);
    EXPECT_TRUE(config->IsStarted());
    EXPECT_EQ(sdk->m_socialStarts, 1);
    EXPECT_EQ(sdk->m_usageKey, "usage-key");
    EXPECT_FALSE(sdk->m_usageVerbose);
    EXPECT_EQ(sdk->m_appVersion, TAVRIN_VERSION);
    EXPECT_EQ(std::count(sdk->m_calls.begin(), sdk->m_calls.end(), "InitializeHaptics"), 1);

    sdk->CompleteSocial(true);
    // Success sends one app activated event but leaves IsSocialActivated false; that flag is set
    // by a return to the foreground.
    EXPECT_EQ(sdk->m_appActivated, 1);
    EXPECT_FALSE(config->IsSocialActivated()) << "the completion does not mark the activation";

    EXPECT_FALSE(config->IsAnalyticsInitialized());
    sdk->CompleteAnalytics(Platform::AnalyticsStatus::Available);
    EXPECT_TRUE(config->IsAnalyticsInitialized());
    // The timeout is in seconds: half an hour, 1800.
    EXPECT_EQ(sdk->m_sessionTimeout, 30 * 60);
    EXPECT_EQ(sdk->RemoteConfigValue("version_ios"), "1.0.0");
    EXPECT_EQ(sdk->RemoteConfigValue("version_android"), "1.0.0");
}

TEST_F(SystemConfigureTest, FailedStartsAreLoggedAndTheGameGoesOn) {
    config->Initialize(nullptr);
    // The two services fail independently: the social failure leaves one log line and no event,
    // and the analytics failure is logged as an error with its status.
    sdk->CompleteSocial(false);
    EXPECT_EQ(log.Count("Failed to Initialize the Scripted SDK"), 1u);
    EXPECT_EQ(sdk->m_appActivated, 0);
    sdk->CompleteAnalytics(Platform::AnalyticsStatus::UnavailableMissing);
    EXPECT_FALSE(config->IsAnalyticsInitialized());
    const TestSupport::LoggedLine* line = log.Find("UnavailableMissing");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->severity, Platform::Debug::Severity::Error);
}

TEST_F(SystemConfigureTest, EachReturnToTheForegroundSendsOneAppActivatedEvent) {
    // Losing and regaining focus before Initialize must not start or send anything; this first
    // visit is therefore missing from the total at the end.
    host.SetFocus(false);
    Step(1);
    EXPECT_TRUE(log.Contains(LogCapture::Line("TRACE", "Orvix.SystemConfigure - OnApplicationPause - True")));
    EXPECT_EQ(sdk->m_socialStarts, 0) << "before the start, pausing only logs";
    host.SetFocus(true);
    Step(1);
    config->Initialize(nullptr);
    sdk->CompleteSocial(true);
    // Each loss of focus clears the activated flag and each return sets it again, which allows one
    // event per visit.
    for (int visit = 0; visit < 3; ++visit) {
        host.SetFocus(false);
        Step(1);
        EXPECT_FALSE(config->IsSocialActivated());
        host.SetFocus(true);
        Step(1);
        EXPECT_TRUE(config->IsSocialActivated());
    }
    // One event from the completed social start and one from each of three visits make 4.
    EXPECT_EQ(sdk->m_appActivated, 4);
}

TEST_F(SystemConfigureTest, DebugModeLogsEverythingWhateverTheConfiguredLevel) {
    struct Case {
        std::optional<bool> debug;
        std::optional<Orvix::Log::Level> level;
        Orvix::Log::Level threshold;
    };
    // Debug mode wins over a configured Error level and gives Trace. Without it the configured
    // level holds, and with neither set the threshold is Trace. The last case follows Info, so its
    // Trace cannot be left over from the case before.
    const std::vector<Case> cases = {
        {true, Orvix::Log::Level::Error, Orvix::Log::Level::Trace},
        {false, Orvix::Log::Level::Warn, Orvix::Log::Level::Warn},
        {std::nullopt, Orvix::Log::Level::Info, Orvix::Log::Level::Info},
        {std::nullopt, std::nullopt, Orvix::Log::Level::Trace},
    };
    for (const Case& c : cases) {
        // The overrides take effect when a manager is created, so each case removes the old
        // manager, sets them, and only then adds a new one.
        Platform::Object::Destroy(&config->GetObject());
        Step(1);
        SystemConfigure::SetLaunchOverrides(c.debug, c.level);
        config = AddManager<SystemConfigure>();
        EXPECT_EQ(Orvix::Log::GetLevel(), c.threshold);
        // Without a debug override the mode is off.
        EXPECT_EQ(config->IsDebugMode(), c.debug.value_or(false));
    }
}

}  // namespace
