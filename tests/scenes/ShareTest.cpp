// The result dialog's share button, pressed where a finger would, with a real GL context (SDL's
// offscreen driver with Mesa, no display): the dialog's picture becomes "share.jpg" in the data
// folder and the share sheet is handed that file.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <vector>

#include "framework/ui/UIManager.h"
#include "game/progression/Player.h"
#include "game/scenes/GameScene.h"
#include "game/screens/RoundDialogs.h"
#include "platform/core/HeadlessHost.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "tests/framework/OffscreenGL.h"
#include "tests/scenes/GameServicesFixture.h"

using namespace Tavrin;

namespace {

class ShareTest : public TestSupport::GameServicesFixture {
protected:
    static constexpr int WIDTH = 270, HEIGHT = 480;

    TestSupport::OffscreenGL gl{WIDTH, HEIGHT};
};

TEST_F(ShareTest, TheShareButtonWritesTheResultAsAJpegAndHandsItToTheShareSheet) {
    ASSERT_TRUE(gl.error.empty()) << gl.error;
    Platform::HeadlessConfig config;
    config.dataDir = data.Path();
    config.screenWidth = WIDTH;
    config.screenHeight = HEIGHT;
    WriteReturningPlayer();
    Platform::HeadlessHost host(config);
    host.GetEngine().SetHasGraphics(true);
    GameScene::Build();
    host.Step(2);
    auto* ui = Orvix::UI::UIManager::Instance();
    auto* result = ui->Open<UIResult>(UIResult::LAYER_NAME);
    ASSERT_NE(result, nullptr);
    for (int frame = 0; frame < 120 && !result->IsShown(); ++frame) host.Step(1);
    ASSERT_TRUE(result->IsShown());

    std::vector<Platform::Button*> buttons;
    result->GetObject().GetComponentsInChildren(buttons);
    Platform::Button* share = nullptr;
    for (Platform::Button* b : buttons) {
        if (b->GetObject().Name() == "ShareButton") share = b;
    }
    ASSERT_NE(share, nullptr);
    Platform::Vector3 corners[4];
    share->Rect().GetWorldCorners(corners);
    ASSERT_FALSE(data.Exists(UIResult::SHARE_FILE));
    host.Tap((corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f);
    // The share sheet comes half a second after the picture.
    host.Step(45);

    ASSERT_TRUE(data.Exists(UIResult::SHARE_FILE)) << "the picture is written through the screenshot";
    const std::string jpeg = data.Read(UIResult::SHARE_FILE);
    ASSERT_GT(jpeg.size(), 3u);
    EXPECT_EQ(static_cast<unsigned char>(jpeg[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(jpeg[1]), 0xD8) << "a JPEG file";
    SDL_Surface* picture = IMG_Load(data.File(UIResult::SHARE_FILE).c_str());
    ASSERT_NE(picture, nullptr) << IMG_GetError();
    // The dialog's panel, not the whole screen.
    EXPECT_GT(picture->w, WIDTH / 2);
    EXPECT_LE(picture->w, WIDTH);
    EXPECT_GT(picture->h, HEIGHT / 3);
    SDL_FreeSurface(picture);

    ASSERT_NE(system, nullptr);
    ASSERT_EQ(system->m_shares.size(), 1u) << "one press, one share";
    EXPECT_EQ(system->m_shares.front().filePath, data.File(UIResult::SHARE_FILE));
    Player::ResetInstance();
}

}  // namespace
