// Music requests that overlap: neither queued nor cancelled, each routine runs to its own end.
#include <gtest/gtest.h>

#include "framework/services/SoundManager.h"
#include "platform/core/HeadlessHost.h"
#include "platform/core/Object.h"

using Orvix::Sound::SoundManager;

namespace {

std::shared_ptr<Platform::AudioClip> Clip(const char* name) {
    return Platform::AudioClip::FromSamples(name, std::vector<float>(8000 * 30, 0.f), 1, 8000);
}

Platform::HeadlessConfig ExactFrames() {
    Platform::HeadlessConfig config;
    config.frameSeconds = 1.0 / 64.0;  // a 2 s fade is exactly 128 frames
    return config;
}

struct OverlapFixture : ::testing::Test {
    void SetUp() override {
        SoundManager::SetSoundOptionQuery([] { return true; });
        SoundManager::SetDebugModeQuery([] { return false; });
        host.Step(1);
        manager = Platform::Object::Create("Sound")->AddComponent<SoundManager>();
        manager->m_bgmVolume = 0.8f;
        manager->Initialize(nullptr);
    }
    void TearDown() override {
        SoundManager::SetSoundOptionQuery(nullptr);
        SoundManager::SetDebugModeQuery(nullptr);
    }
    Platform::AudioSource& Music() { return *manager->m_bgmAudioSource.Get(); }

    Platform::HeadlessHost host{ExactFrames()};
    SoundManager* manager = nullptr;
};

TEST_F(OverlapFixture, ARequestDuringAFadeRunsAlongsideAndTheLastToFinishWins) {
    const auto a = Clip("a");
    const auto b = Clip("b");
    const auto c = Clip("c");
    manager->PlayMusic(a, 0.f);
    manager->PlayMusic(b, 2.f);
    host.Step(64);
    EXPECT_NEAR(Music().Volume(), 0.4f, 0.01f);
    // The first routine has not switched yet, so the second also fades the first track out.
    manager->PlayMusic(c, 2.f);
    EXPECT_EQ(manager->CurrentMusic(), a);
    host.Step(70);  // the first routine has switched to its track; the second still fades
    EXPECT_EQ(manager->CurrentMusic(), b);
    EXPECT_EQ(Music().Clip(), b);
    host.Step(70);  // the second routine has switched to its own track in turn
    EXPECT_EQ(manager->CurrentMusic(), c);
    EXPECT_EQ(Music().Clip(), c);
    host.Step(200);
    EXPECT_EQ(Music().Clip(), c);
    EXPECT_TRUE(Music().IsPlaying());
    EXPECT_FLOAT_EQ(Music().Volume(), 0.8f);
}

TEST_F(OverlapFixture, StoppingWithNothingCurrentLeavesSilence) {
    manager->StopMusic(1.f);
    host.Step(80);
    EXPECT_EQ(manager->CurrentMusic(), nullptr);
    EXPECT_EQ(Music().Clip(), nullptr);
    EXPECT_FALSE(Music().IsPlaying());
    EXPECT_FLOAT_EQ(Music().Volume(), 0.f);
}

}  // namespace
