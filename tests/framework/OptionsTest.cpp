/*
 * Checks the player options: what they read, how they are stored and which side effects a switch
 * sets off. Most tests walk one table of getters, setters and defaults, so a rule is applied to
 * each option in turn. A double takes the place of the sound and notification managers and writes
 * its calls to a list owned by the fixture. It receives calls only after Connect() has registered
 * it, which lets tests cover the time before a manager exists.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "framework/core/OptionEffects.h"
#include "framework/core/Options.h"
#include "platform/core/Behaviour.h"
#include "platform/core/HeadlessHost.h"
#include "platform/services/PreferenceStore.h"
#include "tests/framework/LogCapture.h"
#include "tests/framework/TempDir.h"

using Orvix::OptionEffects;
using Orvix::Options;
using Platform::PreferenceStore;
using TestSupport::LogCapture;
using TestSupport::TempDir;

namespace {

// Stands in for the sound and notification managers; writes what reaches it, and what the
// option read at that moment.
class ManagerDouble : public Platform::Behaviour, public Orvix::ISoundMute, public Orvix::INotificationScheduler {
public:
    // Keeps a reference, so the list has to outlive any call made to this object.
    explicit ManagerDouble(std::vector<std::string>& log) : m_log(log) {}
    // The option is read back during the call. "mute (sound off)" therefore proves that the new
    // value was stored before the manager was told.
    void Mute(bool mute) override {
        m_log.push_back(std::string(mute ? "mute" : "unmute") + (Options::SoundOn() ? " (sound on)" : " (sound off)"));
    }
    void RegisterNotifications() override { m_log.push_back("register"); }
    void UnregisterNotifications() override { m_log.push_back("unregister"); }

private:
    std::vector<std::string>& m_log;
};

// Plain function pointers suffice because the getters and setters are static.
struct Option {
    const char* key;
    bool (*get)();
    void (*set)(bool);
    bool defaultValue;
};

// The keys are written out as text, so renaming one in the code, which would orphan values players
// already have on disk, fails here. Agreement to the terms is the one option that starts off.
const Option OPTIONS[] = {
    {"kestrova.options.terms", &Options::TermsAndPrivacyAgreed, &Options::SetTermsAndPrivacyAgreed, false},
    {"kestrova.options.sound", &Options::SoundOn, &Options::SetSoundOn, true},
    {"kestrova.options.quality", &Options::QualityOn, &Options::SetQualityOn, true},
    {"kestrova.options.notification", &Options::AllowNotification, &Options::SetAllowNotification, true},
    {"kestrova.options.auto_signin", &Options::AudoSignIn, &Options::SetAudoSignIn, true},
    {"kestrova.options.vibration", &Options::Vibration, &Options::SetVibration, true},
};

Platform::HeadlessConfig InDirectory(const std::string& dir) {
    Platform::HeadlessConfig config;
    config.dataDir = dir;
    return config;
}

class OptionsTest : public ::testing::Test {
protected:
    // Needs dir to be declared before host, since members are built in that order.
    OptionsTest() : host(InDirectory(dir.Path())) {
        // The store is static. Closing it drops what an earlier test loaded, so the next access
        // opens the file in this test's directory.
        PreferenceStore::Close();
        // Created but not registered yet; tests that want its effects call Connect().
        manager = Platform::Object::Create("Managers")->AddComponent<ManagerDouble>(effects);
    }
    // The registrations are static too and would outlast the fixture, so they are withdrawn while
    // the manager and its list still exist.
    ~OptionsTest() override {
        OptionEffects::ClearSoundMute(manager);
        OptionEffects::ClearNotificationScheduler(manager);
        PreferenceStore::Close();
    }
    void Connect() {
        // One object fills both roles: the component whose lifetime the registration follows and
        // the interface that gets called.
        OptionEffects::SetSoundMute(manager, manager);
        OptionEffects::SetNotificationScheduler(manager, manager);
    }

    LogCapture capture;
    TempDir dir;
    Platform::HeadlessHost host;
    std::vector<std::string> effects;
    ManagerDouble* manager = nullptr;
};

TEST_F(OptionsTest, FreshInstallReadsTheDefaults) {
    for (const Option& o : OPTIONS) {
        EXPECT_EQ(o.get(), o.defaultValue) << o.key;
        // Reading a default must not write it, or a later change of the default could not reach
        // this player.
        EXPECT_FALSE(PreferenceStore::HasKey(o.key)) << o.key;
    }
}

// The rule is greater than zero, not nonzero and not equal to one: -1 reads as off and 2 reads as
// on.
TEST_F(OptionsTest, StoredIntegersReadAsOnExactlyWhenPositive) {
    const struct {
        int32_t stored;
        bool reads;
    } cases[] = {{0, false}, {-1, false}, {INT32_MIN, false}, {1, true}, {2, true}, {INT32_MAX, true}};
    for (const Option& o : OPTIONS) {
        for (const auto& c : cases) {
            // Goes straight to the store, past the setters, to plant values they would never
            // write.
            PreferenceStore::SetInt(o.key, c.stored);
            EXPECT_EQ(o.get(), c.reads) << o.key << " = " << c.stored;
        }
    }
}

TEST_F(OptionsTest, WritingStoresOneOrZeroAndSurvivesARestart) {
    Connect();
    for (const Option& o : OPTIONS) {
        // Flips to the opposite of the default, so a value lost in the restart cannot pass for a
        // stored one.
        o.set(!o.defaultValue);
        // The fallback of 99 exposes a missing key. Sound is on by default, so it is switched off
        // and stores 0; the terms store 1.
        EXPECT_EQ(PreferenceStore::GetInt(o.key, 99), o.defaultValue ? 0 : 1) << o.key;
    }
    PreferenceStore::Close();
    for (const Option& o : OPTIONS) EXPECT_EQ(o.get(), !o.defaultValue) << o.key;
    for (const Option& o : OPTIONS) {
        o.set(o.defaultValue);
        // Going back to the default still stores an explicit 0 or 1 rather than removing the key.
        EXPECT_EQ(PreferenceStore::GetInt(o.key, 99), o.defaultValue ? 1 : 0) << o.key;
    }
}

TEST_F(OptionsTest, SoundSwitchMutesAndUnmutesAtOnceAfterStoring) {
    Connect();
    Options::SetSoundOn(false);
    EXPECT_EQ(effects, (std::vector<std::string>{"mute (sound off)"}));
    Options::SetSoundOn(true);
    EXPECT_EQ(effects, (std::vector<std::string>{"mute (sound off)", "unmute (sound on)"}));
}

TEST_F(OptionsTest, NotificationSwitchRegistersOrCancelsWhenTheManagerExists) {
    Options::SetAllowNotification(false);  // no manager yet: only the value changes
    EXPECT_TRUE(effects.empty());
    EXPECT_FALSE(Options::AllowNotification());
    Connect();
    Options::SetAllowNotification(true);
    Options::SetAllowNotification(false);
    // Only the two switches made after Connect() appear; registering a manager does not replay the
    // earlier change.
    EXPECT_EQ(effects, (std::vector<std::string>{"register", "unregister"}));
}

TEST_F(OptionsTest, OnlySoundAndNotificationHaveEffects) {
    Connect();
    for (const Option& o : OPTIONS) {
        const std::string key = o.key;
        if (key == Options::KEY_SOUND || key == Options::KEY_NOTIFICATION) continue;
        // Both values are set, so an effect tied to either direction would show up.
        o.set(false);
        o.set(true);
    }
    EXPECT_TRUE(effects.empty());
}

TEST_F(OptionsTest, SoundSwitchWithoutASoundManagerStoresAndWarns) {
    Options::SetSoundOn(false);
    EXPECT_FALSE(Options::SoundOn());
    // Fatal on failure, because the next line dereferences what Find() returns.
    ASSERT_EQ(capture.Count("without a sound manager"), 1u);
    EXPECT_EQ(capture.Find("without a sound manager")->severity, Platform::Debug::Severity::Warning);
}

TEST_F(OptionsTest, RegistrationLapsesWithItsManager) {
    Connect();
    EXPECT_EQ(OptionEffects::SoundMute(), manager);
    // Nothing is withdrawn by hand here; the lookups have to come back null by themselves once the
    // manager's object is gone.
    Platform::Object::Destroy(&manager->GetObject());
    host.Step(1);
    EXPECT_EQ(OptionEffects::SoundMute(), nullptr);
    EXPECT_EQ(OptionEffects::NotificationScheduler(), nullptr);
    Options::SetAllowNotification(true);  // nothing dangling is called
    EXPECT_TRUE(effects.empty());
}

TEST_F(OptionsTest, OnlyTheRegisteredManagerCanWithdraw) {
    Connect();
    std::vector<std::string> otherLog;
    ManagerDouble* other = Platform::Object::Create("Inert copy")->AddComponent<ManagerDouble>(otherLog);
    // This one was never registered, so its request is ignored. Otherwise a duplicate manager
    // shutting down would cut off the one in use.
    OptionEffects::ClearSoundMute(other);
    OptionEffects::ClearNotificationScheduler(other);
    EXPECT_EQ(OptionEffects::SoundMute(), manager);
    EXPECT_EQ(OptionEffects::NotificationScheduler(), manager);
    OptionEffects::ClearSoundMute(manager);
    EXPECT_EQ(OptionEffects::SoundMute(), nullptr);
}

}  // namespace
