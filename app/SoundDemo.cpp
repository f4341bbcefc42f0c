// tavrin --demo sound: every named effect, the perfect-drop notes, then each music loop in turn.
// With --headless it runs the same sequence on the frame clock without a sound card.
#include <cstdio>

#include "app/Registry.h"
#include "app/Run.h"
#include "framework/services/SoundManager.h"
#include "game/audio/SoundBank.h"
#include "game/audio/SoundTable.h"
#include "platform/core/Application.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

namespace {

using namespace Tavrin::App;
using Orvix::Sound::SoundManager;
using Tavrin::Audio::SoundBank;
using Tavrin::Audio::SoundTable;

constexpr float GAP = 0.3f;           // seconds between two effects
constexpr float MUSIC_SECONDS = 8.f;  // of each loop
constexpr float MUSIC_FADE = 1.f;

class SoundTour : public Platform::Behaviour {
public:
    SoundTable table;

    void OnStart() override {
        Behaviour::OnStart();
        StartRoutine(Tour());
    }

private:
    Platform::Routine Tour() {
        SoundManager* sound = SoundManager::Instance();
        const SoundBank& bank = SoundBank::Shared();
        for (const Orvix::Sound::UISfx& sfx : sound->m_uiSfx) {
            std::printf("effect %-18s %.2f s\n", sfx.m_name.c_str(), sfx.m_clip->Length());
            std::fflush(stdout);
            sound->Play(sfx.m_name);
            co_await Platform::WaitSeconds(sfx.m_clip->Length() + GAP);
        }
        std::printf("perfect drops in a row: %zu rising notes\n", bank.ComboClips().size());
        std::fflush(stdout);
        for (const auto& clip : bank.ComboClips()) {
            sound->Play(clip, table.comboVolume);
            co_await Platform::WaitSeconds(0.28f);
        }
        co_await Platform::WaitSeconds(0.6f);
        for (const auto& [scene, track] : table.music) {
            std::printf("music %-6s (track %s)\n", scene.c_str(), track.c_str());
            std::fflush(stdout);
            sound->PlayMusic(bank.MusicFor(table, scene), MUSIC_FADE);
            co_await Platform::WaitSeconds(MUSIC_SECONDS);
        }
        sound->StopMusic(MUSIC_FADE);
        co_await Platform::WaitSeconds(MUSIC_FADE + 0.2f);
        std::printf("sound demo finished\n");
        Platform::Application::Quit();
    }
};

TAVRIN_DEMO({"sound", "every sound effect, the combo notes and the three music loops", [](const GlobalOptions& options) {
    return RunInHost(options, [](Platform::Engine&) {
        const SoundTable table = SoundTable::Load(SoundTable::DefaultPath());
        Platform::Object* root = Platform::Object::Create("Sound");
        auto* sound = root->AddComponent<SoundManager>();
        SoundBank::Shared().Configure(*sound, table);
        sound->Initialize(nullptr);
        root->AddComponent<SoundTour>()->table = table;
    });
}});

}  // namespace
