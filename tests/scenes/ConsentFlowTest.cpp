/*
 * Starts the game headless under a chosen device country, lets a bot answer the dialogs up to the
 * lobby, and checks which consent dialog came up, when the sign-in happened and what was stored.
 * Each case makes two starts over one data directory, so the second knows the first only through
 * its files. The country override, preference store and player are process-wide, so they are set,
 * closed or reset around each start.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/Options.h"
#include "framework/services/PlatformService.h"
#include "framework/ui/UIManager.h"
#include "game/scenes/GameBot.h"
#include "game/scenes/GameScene.h"
#include "game/scenes/MainScene.h"
#include "platform/core/HeadlessHost.h"
#include "platform/services/DeviceCountry.h"
#include "platform/services/PreferenceStore.h"
#include "tests/scenes/GameServicesFixture.h"
#include "tests/scenes/SceneTestKit.h"

using namespace Tavrin;

namespace {

class ConsentFlowTest : public TestSupport::GameServicesFixture {
protected:
    // The override is static and outlives the fixture; replacing it here also covers a test that a
    // failed ASSERT ended early.
    ~ConsentFlowTest() override { Platform::DeviceCountry::SetOverride(""); }

    struct Start {
        std::vector<std::string> dialogsSeen;  // consent dialogs open at some frame of the intro
        std::vector<std::string> answers;      // what the bot pressed
        bool reachedLobby = false;
        bool signedInWhileAsked = false;  // signed in to the game services with a consent dialog up
        bool signedIn = false;
    };

    // The consent as the player's preference file holds it.
    static bool StoredConsent(const TestSupport::TempDir& dir) {
        // Opening replaces the process-wide store, so call this only between starts. The answer is
        // read before Close, while the file is still behind Options.
        Platform::PreferenceStore::Open(dir.File(Platform::PreferenceStore::FILE_NAME));
        const bool agreed = Orvix::Options::TermsAndPrivacyAgreed();
        Platform::PreferenceStore::Close();
        return agreed;
    }

    // One start of the game from its intro to the lobby, the bot answering what comes.
    static Start RunOnce(const std::string& dataDir) {
        // What the previous start stored is read back from its file, as a new process would.
        Platform::PreferenceStore::Close();
        Player::ResetInstance();
        Platform::HeadlessConfig config;
        config.dataDir = dataDir;
        Platform::HeadlessHost host(config);
        auto scene = std::make_shared<GameScene>();
        GameBot bot(*scene, AutoplayMix{6.f, 3.f, 1.f}, 3);
        Start start;
        bot.onAnswer = [&start](const std::string& layer, const char* control) { start.answers.push_back(layer + "." + control); };
        // The built scene is copied into the object the bot already refers to, so the bot and the
        // loop below both see main appear there.
        GameScene::StartGame({}, [&](GameScene& built) { *scene = built; });
        for (const SceneTest::LoadGuard guard; guard.Running() && !scene->main;) {
            host.Step(1);
            bot.Update();
            auto* ui = Orvix::UI::UIManager::IsValidInstance() ? Orvix::UI::UIManager::Instance() : nullptr;
            const bool signedIn = Orvix::PlatformService::IsValidInstance() && Orvix::PlatformService::Instance()->IsAuthenticated();
            // Sticky over the whole start, while the local signedIn is this frame's alone and is
            // what gets matched against an open dialog.
            start.signedIn = start.signedIn || signedIn;
            for (const char* dialog : {"EUStipulation", "KRStipulation"}) {
                if (!ui || !ui->IsOpen(dialog)) continue;
                start.signedInWhileAsked = start.signedInWhileAsked || signedIn;
                // A dialog stays open for many frames but is listed once, in order of first
                // appearance.
                if (std::find(start.dialogsSeen.begin(), start.dialogsSeen.end(), dialog) == start.dialogsSeen.end()) {
                    start.dialogsSeen.push_back(dialog);
                }
            }
        }
        host.Step(2);
        // If the guard ended the loop first, main is still null and this gives false.
        start.reachedLobby = scene->main && MainScene::Instance() == scene->main;
        Player::ResetInstance();
        return start;
    }
};

TEST_F(ConsentFlowTest, TheCountryDecidesTheDialogItsAnswerIsRecordedAndTheNextStartAsksNoMore) {
    struct Case {
        const char* country;
        const char* dialog;       // empty: none
        const char* lastPress;    // the press that gives the consent
        bool recorded;
    };
    // Korea's consent ends on a MessageBox, which RunOnce does not watch for, so dialogsSeen still
    // holds KRStipulation alone.
    const Case cases[] = {
        {"DE", "EUStipulation", "EUStipulation.ConfirmButton", true},
        {"KR", "KRStipulation", "MessageBox.ConfirmButton", true},
        {"US", "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.country);
        TestSupport::TempDir dir;
        ASSERT_TRUE(Platform::DeviceCountry::SetOverride(c.country));
        ASSERT_FALSE(StoredConsent(dir));

        const Start first = RunOnce(dir.Path());
        EXPECT_TRUE(first.reachedLobby);
        EXPECT_TRUE(first.signedIn);
        EXPECT_FALSE(first.signedInWhileAsked) << "the sign-in waits for the consent";
        // An empty name's first character is the terminator, so US expects an empty list and DE
        // expects one entry.
        const std::vector<std::string> expected = *c.dialog ? std::vector<std::string>{c.dialog} : std::vector<std::string>{};
        EXPECT_EQ(first.dialogsSeen, expected);
        if (*c.lastPress) {
            // Stops the test here, since back() on an empty vector is undefined.
            ASSERT_FALSE(first.answers.empty());
            EXPECT_EQ(first.answers.back(), c.lastPress) << "the consent was given by pointer";
        }
        EXPECT_EQ(StoredConsent(dir), c.recorded);

        const Start second = RunOnce(dir.Path());
        EXPECT_TRUE(second.reachedLobby);
        EXPECT_TRUE(second.dialogsSeen.empty()) << "no dialog on the next start";
        EXPECT_EQ(StoredConsent(dir), c.recorded) << "a country that needs none records nothing";
    }
}

}  // namespace
