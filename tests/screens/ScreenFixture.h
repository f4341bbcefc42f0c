/*
 * Runs a game screen without a window and takes its global setup down again after each test. SetUp
 * opens the store and sets the clocks before it creates the player and the UI manager. Input is
 * queued on the host and takes effect when frames are stepped, so Open and Tap step by themselves,
 * while TapTogether leaves its releases for the caller's next step. The game's time comes from
 * `now` and `day`, read afresh on each call, so a test moves time by assigning them and not by
 * running frames.
 */
#pragma once
// A headless game screen: the UI manager with the game's dialogs registered, the text table in a
// chosen language, a fresh profile and preference store in a temporary directory, and taps on
// controls found by name (in screen pixels at the controls' centres, as a player would).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/table/TextTable.h"
#include "framework/table/TextTableFile.h"
#include "game/progression/Player.h"
#include "game/progression/PlayerClock.h"
#include "game/screens/SaveFailureNotice.h"
#include "game/screens/Screens.h"
#include "framework/ui/UIManager.h"
#include "platform/core/Debug.h"
#include "platform/core/HeadlessHost.h"
#include "platform/core/Object.h"
#include "platform/services/PreferenceStore.h"
#include "platform/services/SaveFailures.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"

namespace ScreenTest {

inline Platform::HeadlessConfig Portrait() {
    Platform::HeadlessConfig c;
    c.screenWidth = 540;
    c.screenHeight = 960;
    return c;
}

// Searches depth first, starting with `from` itself, and returns the first exact match, so of
// several controls with one name only the first is reached. Inactive objects are found too, and a
// null start gives null.
inline Platform::Transform* FindDeep(Platform::Transform* from, const std::string& name) {
    if (!from) return nullptr;
    if (from->GetObject().Name() == name) return from;
    for (size_t i = 0; i < from->ChildCount(); ++i) {
        if (Platform::Transform* found = FindDeep(from->GetChild(i), name)) return found;
    }
    return nullptr;
}

// `host` is declared first, so it is built before the other members and destroyed after them. `ui`
// and `player` are plain pointers that the fixture does not own; a test that replaces the player
// must set `player` again.
class Fixture : public ::testing::Test {
protected:
    Fixture() : host(Portrait()) {}

    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/tavrin-screens-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
        // The line arrives as a view, so it is copied into `log`, where Logged can search it
        // later.
        m_sink = Platform::Debug::AddSink([this](Platform::Debug::Severity, std::string_view line) { log.emplace_back(line); });
        Platform::Debug::SetStderrEnabled(false);
        Platform::PreferenceStore::Open(dir + "/preferences");
        Tavrin::PlayerClock::Set([this] { return now; }, [this] { return day; });
        UseLanguage("en");
        player = Tavrin::Player::Create(dir + "/player.dat");
        Platform::Object* managers = Platform::Object::Create("Managers");
        ui = managers->AddComponent<Orvix::UI::UIManager>();
        Tavrin::Screens::RegisterTemplates();
        // A failed save is told as in the game.
        Platform::SaveFailures::Reset();
        Tavrin::SaveFailureNotice::Install();
        host.Step();
    }
    void TearDown() override {
        Tavrin::SaveFailureNotice::Uninstall();
        Platform::SaveFailures::Reset();
        Platform::Engine::Current().SetTimeScale(1.f);
        // The player goes while its clock and the preference store are still in place; those are
        // taken down after it.
        Tavrin::Player::ResetInstance();
        Tavrin::PlayerClock::UseDevice();
        Platform::PreferenceStore::Close();
        Orvix::Table::TextTable::SetLanguageOverride("");
        Platform::FontLibrary::Shared().SetLanguage("en");
        // The sink captures this fixture, so it must be removed before the fixture is destroyed.
        // Doing it late keeps the messages of the teardown in `log`.
        Platform::Debug::RemoveSink(m_sink);
        Platform::Debug::SetStderrEnabled(true);
        std::error_code ec;
        // The overload with an error code does not throw, so a directory that cannot be removed
        // does not fail the test.
        std::filesystem::remove_all(dir, ec);
    }

    void UseLanguage(const char* language) {
        Orvix::Table::TextTable::SetLanguageOverride(language);
        // May be called again within a test to change the language: the new table is loaded in
        // full before the assignment frees the old one.
        table = Orvix::Table::TextTableFile::LoadAll();
        ASSERT_TRUE(table);
        table->Initialize();
        Platform::FontLibrary::Shared().SetLanguage(language);
    }

    template <class T = Orvix::UI::UILayer>
    T* Open(const char* name) {
        T* layer = ui->Open<T>(name);
        host.Step();
        return layer;
    }

    Platform::Transform* Control(Orvix::UI::UILayer* layer, const std::string& name) {
        Platform::Transform* found = FindDeep(layer ? &layer->GetTransform() : nullptr, name);
        // EXPECT and not ASSERT, since ASSERT cannot be used in a function that returns a value.
        // The caller gets null and has to check it, as Tap does; Centre needs a real control.
        EXPECT_NE(found, nullptr) << "no control " << name;
        return found;
    }
    Platform::Vector2 Centre(Platform::Transform* control) {
        // Brings the layout up to date before the corners are read; a control that has just moved
        // would otherwise be tapped at its old place.
        host.GetEngine().System<Platform::UISystem>().Refresh();
        Platform::Vector3 c[4];
        control->GetObject().GetComponent<Platform::RectTransform>()->GetWorldCorners(c);
        // Corners 0 and 2 are opposite, so their mean is the centre: (100, 200) and (300, 260)
        // give (200, 230).
        return {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
    }
    // A tap and the frames it takes to land: pressed, released, the click's work done.
    void Tap(Orvix::UI::UILayer* layer, const std::string& name) {
        Platform::Transform* control = Control(layer, name);
        if (!control) return;
        const Platform::Vector2 at = Centre(control);
        // The tap goes to a point on the screen, not to the control, so a dialog lying over the
        // control receives it instead.
        host.Tap(at.x, at.y);
        host.Step(3);
    }
    // Two fingers down in one frame and up in the next: two taps that land together.
    void TapTogether(const Platform::Vector2& a, const Platform::Vector2& b) {
        host.Touch(1, a.x, a.y);
        host.Touch(2, b.x, b.y);
        host.Step();
        host.ReleaseTouch(1);
        host.ReleaseTouch(2);
    }
    // Lets dialog animations finish (real time).
    void Settle(float seconds = 1.f) { host.Step(static_cast<int>(seconds * 60.f) + 1); }
    size_t Logged(const std::string& part) const {
        size_t n = 0;
        // Counts lines that contain the text, so a line with it twice counts once.
        for (const std::string& line : log) n += line.find(part) != std::string::npos ? 1 : 0;
        return n;
    }

    Platform::HeadlessHost host;
    std::unique_ptr<Orvix::Table::TextTable> table;
    Orvix::UI::UIManager* ui = nullptr;
    Tavrin::Player* player = nullptr;
    std::string dir;
    std::vector<std::string> log;
    int64_t now = 1245073530;  // 2009-06-15 13:45:30 UTC
    // Not derived from `now`: a test that carries `now` over midnight has to set the day as well,
    // or the player stays on the old one.
    int day = 15;

private:
    int m_sink = 0;
};

}  // namespace ScreenTest
