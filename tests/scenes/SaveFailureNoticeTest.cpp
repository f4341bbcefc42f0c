// A data directory the game cannot write to: the player is told once, over whatever screen is
// up, however many saves fail; the progress stays in memory and the next save that works writes
// it; after that a new failure is told again.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "framework/table/TextTable.h"
#include "framework/ui/UIManager.h"
#include "game/progression/Player.h"
#include "game/progression/PlayerSerializer.h"
#include "game/scenes/GameScene.h"
#include "game/screens/ConsentDialogs.h"
#include "game/screens/SaveFailureNotice.h"
#include "platform/core/HeadlessHost.h"
#include "platform/services/AtomicFile.h"
#include "platform/services/PreferenceStore.h"
#include "platform/services/SaveFailures.h"
#include "platform/ui/Label.h"
#include "tests/framework/LogCapture.h"
#include "tests/scenes/GameServicesFixture.h"
#include "tests/scenes/SceneTestKit.h"

using namespace Tavrin;

namespace {

// A directory the game cannot write into. Permissions do not stop root, so when the tests run
// as root a plain file stands where the directory belongs (every write under it fails alike).
class DataDirectory {
public:
    explicit DataDirectory(std::string path) : m_path(std::move(path)) { std::filesystem::create_directories(m_path); }
    ~DataDirectory() { Writable(); }
    const std::string& Path() const { return m_path; }

    void ReadOnly() {
        if (::geteuid() == 0) {
            std::filesystem::remove_all(m_path);
            std::ofstream(m_path) << "not a directory";
        } else {
            ::chmod(m_path.c_str(), 0555);
        }
    }
    void Writable() {
        std::error_code ec;
        if (std::filesystem::is_regular_file(m_path, ec)) {
            std::filesystem::remove(m_path, ec);
            std::filesystem::create_directory(m_path, ec);
        } else {
            ::chmod(m_path.c_str(), 0755);
        }
    }

private:
    std::string m_path;
};

class SaveFailureNoticeTest : public TestSupport::GameServicesFixture {
protected:
    void SetUp() override { Platform::SaveFailures::Reset(); }
    void TearDown() override {
        SaveFailureNotice::Uninstall();
        Platform::SaveFailures::Reset();
    }

    // Steps frames, counting the times the message box of the save failure came up.
    void Run(Platform::HeadlessHost& host, int frames) {
        for (int i = 0; i < frames; ++i) {
            host.Step(1);
            auto* ui = Orvix::UI::UIManager::IsValidInstance() ? Orvix::UI::UIManager::Instance() : nullptr;
            auto* box = ui ? dynamic_cast<UIMessageBox*>(ui->Find(UIMessageBox::LAYER_NAME)) : nullptr;
            const bool shown = box && box->m_messageText && box->m_messageText->Text() == Orvix::Table::TextTable::Localize("save_failed");
            if (shown && !wasShown) ++opened;
            if (shown) last = box;
            wasShown = shown;
        }
    }
    void Confirm(Platform::HeadlessHost& host) {
        ASSERT_NE(last, nullptr);
        last->OnButton();
        last = nullptr;
        Run(host, 60);
    }

    int opened = 0;  // times the box came up
    bool wasShown = false;
    UIMessageBox* last = nullptr;
};

TEST_F(SaveFailureNoticeTest, AReadOnlyDataDirectoryIsToldOnceAndAGoodSaveClearsIt) {
    TestSupport::LogCapture log;
    DataDirectory dir(data.Path() + "data");
    dir.ReadOnly();
    Platform::HeadlessConfig config;
    config.dataDir = dir.Path();
    config.seed = 5;
    Platform::HeadlessHost host(config);
    std::shared_ptr<GameScene> scene = std::make_shared<GameScene>();
    GameScene::StartGame({}, [&](GameScene& built) { *scene = built; });
    for (const SceneTest::LoadGuard guard; guard.Running() && !scene->main;) Run(host, 1);
    ASSERT_NE(scene->main, nullptr);
    Run(host, 120);

    // The fresh profile's first save failed at start, before any screen could say so.
    Player* player = Player::Instance();
    ASSERT_NE(player, nullptr);
    ASSERT_GE(Platform::SaveFailures::FailureCount(), 1);
    EXPECT_EQ(opened, 1) << "the player is told once the main scene's screens are up";
    Confirm(host);

    // More saves of every kind fail: nothing more is shown.
    player->AddGamePoints(25);
    EXPECT_FALSE(player->Save());
    EXPECT_FALSE(player->Save());
    Run(host, 60);
    EXPECT_EQ(opened, 1) << "told once, not at every failed save";
    EXPECT_TRUE(Platform::SaveFailures::Failing());

    // The next save that works writes what was kept in memory.
    dir.Writable();
    ASSERT_TRUE(player->Save());
    ASSERT_TRUE(Platform::PreferenceStore::Save());
    EXPECT_FALSE(Platform::SaveFailures::Failing()) << "both kinds that failed were saved since";
    std::string error;
    const Platform::FileRead file = Platform::ReadWholeFile(dir.Path() + "/player.dat", 1 << 20);
    ASSERT_TRUE(file.Ok()) << file.reason;
    std::unique_ptr<Player> stored = PlayerSerializer::Read(file.bytes, error);
    ASSERT_TRUE(stored) << error;
    EXPECT_EQ(stored->GamePoints(), 25);

    // A failure after that is told again.
    dir.ReadOnly();
    EXPECT_FALSE(player->Save());
    Run(host, 60);
    EXPECT_EQ(opened, 2);
}

}  // namespace
