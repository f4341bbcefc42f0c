// The designer's sound table and the bank that turns it into the manager's effects.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "framework/services/SoundManager.h"
#include "game/audio/SoundBank.h"
#include "game/audio/SoundRecipes.h"
#include "game/audio/SoundTable.h"
#include "platform/core/HeadlessHost.h"
#include "platform/core/Object.h"
#include "tests/texts/LogRecorder.h"

using Tavrin::Audio::SoundBank;
using Tavrin::Audio::SoundTable;

namespace {

TEST(SoundTable, TheShippedTableSoundsEveryNameTheGamePlays) {
    TextsTest::LogRecorder log;
    const SoundTable table = SoundTable::Load(SoundTable::DefaultPath());
    // The streamed message is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;
    // Written out by hand instead of read from the table, so a name that disappears from the table
    // is noticed.
    const char* names[] = {"block_scaleup", "block_split", "box_drop", "box_open", "coin", "continue", "countdown",
                           "fever_ready", "fever_start", "jump", "mission_completed", "mission_suggest", "new_record",
                           "page_transitions", "reload_error", "split", "dialog_open", "dialog_close"};
    const std::vector<Orvix::Sound::UISfx> effects = SoundBank::Shared().NamedEffects(table);
    for (const char* name : names) {
        // This comparison is exact, so the table must use the same spelling and case as the list.
        // The ASSERT below stops the test before a missing entry is dereferenced.
        const auto it = std::find_if(effects.begin(), effects.end(), [&](const Orvix::Sound::UISfx& e) { return e.m_name == name; });
        ASSERT_NE(it, effects.end()) << name;
        EXPECT_NE(it->m_clip, nullptr) << name;
        EXPECT_GT(it->m_volume, 0.f) << name;
        EXPECT_LE(it->m_volume, 1.f) << name;
    }
    for (const char* scene : {"lobby", "play", "shop"}) {
        const auto clip = SoundBank::Shared().MusicFor(table, scene);
        ASSERT_NE(clip, nullptr) << scene;
        EXPECT_GT(clip->Length(), 10.f) << scene;
    }
    EXPECT_GT(table.musicVolume, 0.f);
    EXPECT_LT(table.musicVolume, table.effectsVolume);
    // The combo clips do not come from the table; there is one for each note the recipes define.
    EXPECT_EQ(SoundBank::Shared().ComboClips().size(), static_cast<size_t>(Tavrin::Audio::ComboNoteCount()));
}

TEST(SoundTable, BrokenTablesFallBackAndSayWhy) {
    TextsTest::LogRecorder log;
    const SoundTable defaults = SoundTable::Defaults();
    struct Case {
        const char* json;
        // Entries expected after reading. Text that is empty or not an object gives the full
        // defaults. In the third case the entry without a name and the bare 5 are dropped, while
        // coin stays despite its volume of 7. An empty list in a valid object is kept as 0
        // entries, not replaced by the defaults.
        size_t effects;
    } cases[] = {
        {"", defaults.effects.size()},
        {"[1, 2]", defaults.effects.size()},
        {R"({"effects": [{"name": "coin", "volume": 7}, {"volume": 1}, 5, {"name": "jump", "sound": "coin"}]})", 2},
        {R"({"musicVolume": "loud", "effects": []})", 0},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so every broken table has to log something of its own.
        log.Clear();
        const SoundTable table = SoundTable::Read(c.json, "sounds.json");
        EXPECT_EQ(table.effects.size(), c.effects) << c.json;
        EXPECT_FALSE(log.Lines().empty()) << c.json;
        for (const auto& e : table.effects) {
            // The volume of 7 must come out within 0 to 1, whatever the table said.
            EXPECT_GE(e.volume, 0.f);
            EXPECT_LE(e.volume, 1.f);
        }
        EXPECT_GE(table.musicVolume, 0.f);
        EXPECT_LE(table.musicVolume, 1.f);
    }
    EXPECT_EQ(SoundTable::Load("no/such/sounds.json").effects.size(), defaults.effects.size());
}

TEST(SoundBank, SoundsOutsideTheSoundFolderAreRefused) {
    TextsTest::LogRecorder log;
    // Paths with a parent, absolute or nested folder, a bare name no recipe knows, and an ending
    // that is not supported even though coin itself exists.
    const char* refused[] = {"../secret.wav", "/etc/passwd.wav", "sub/dir.ogg", "nothing", "coin.mp3"};
    for (const char* sound : refused) {
        EXPECT_EQ(SoundBank::Shared().Resolve(sound), nullptr) << sound;
    }
    // Bare names of generated sounds resolve, for effects and music loops alike.
    EXPECT_NE(SoundBank::Shared().Resolve("coin"), nullptr);
    EXPECT_NE(SoundBank::Shared().Resolve("lobby"), nullptr);
}

TEST(SoundBank, ConfiguresTheManager) {
    Platform::HeadlessHost host;
    auto* manager = Platform::Object::Create("Sound")->AddComponent<Orvix::Sound::SoundManager>();
    SoundTable table;
    table.musicVolume = 0.4f;
    table.effectsVolume = 0.9f;
    // Each entry is the name the game plays, the sound behind it and its own volume. The second
    // has no such sound, so only one effect reaches the manager.
    table.effects = {{"Coin", "coin", 0.5f}, {"missing", "no_such_sound", 1.f}};
    TextsTest::LogRecorder log;
    SoundBank::Shared().Configure(*manager, table);
    ASSERT_EQ(manager->m_uiSfx.size(), 1u);
    EXPECT_EQ(manager->m_uiSfx[0].m_name, "Coin");
    // The entry's volume arrives as written, 0.5 and not 0.5 x 0.9; the overall effects volume is
    // handed over separately in m_fxVolume.
    EXPECT_FLOAT_EQ(manager->m_uiSfx[0].m_volume, 0.5f);
    EXPECT_FLOAT_EQ(manager->m_bgmVolume, 0.4f);
    EXPECT_FLOAT_EQ(manager->m_fxVolume, 0.9f);
    EXPECT_EQ(log.Count(Platform::Debug::Severity::Error,
                        "Sound 'no_such_sound' is neither a generated sound nor a .wav/.ogg file in the sound folder; it stays silent"),
              1);
}

TEST(SoundBank, EachMusicLoopIsMadeOnceWhicheverThreadAsksFirst) {
    // A fresh bank, because the shared one may already hold the loop from another test and nothing
    // would be left to race for.
    const SoundBank bank;
    // The intro's worker and the main thread may ask at the same moment.
    SoundBank::ClipPtr fromWorker;
    std::thread worker([&] { fromWorker = bank.Music("play"); });
    const SoundBank::ClipPtr fromMain = bank.Music("play");
    // The worker writes fromWorker, so it may be read only after the join.
    worker.join();
    ASSERT_NE(fromMain, nullptr);
    // Compares pointers, not contents: two separately rendered copies of the same loop would fail
    // here.
    EXPECT_EQ(fromWorker, fromMain);
    EXPECT_GT(fromMain->Length(), 10.f);
    // Preparing all loops afterwards must keep the clip already handed out instead of replacing
    // it.
    bank.PrepareMusic();
    EXPECT_EQ(bank.Music("play"), fromMain);
    EXPECT_NE(bank.Music("shop"), nullptr);
    EXPECT_NE(bank.Music("shop"), fromMain);
    EXPECT_EQ(bank.Music("coin"), nullptr) << "an effect is no music loop";
    EXPECT_EQ(bank.Music("nothing"), nullptr);
}

}  // namespace
