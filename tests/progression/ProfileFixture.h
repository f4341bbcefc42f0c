/*
 * Points the process-wide profile, clock and log at one test's own state for as long as that test
 * runs. SetUp installs callbacks that capture the fixture, so they read its members live and
 * TearDown has to take them out before it is destroyed. The file helpers work by name inside the
 * temporary directory and default to the profile that CreateRich uses.
 */
#pragma once
// A temporary data directory, a captured log and a fixed wall clock for profile tests; the
// current profile, the clock and the economy settings are put back after each test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game/progression/EconomySettings.h"
#include "game/progression/Player.h"
#include "game/progression/PlayerClock.h"
#include "platform/core/Debug.h"
#include "platform/services/AtomicFile.h"
#include "platform/services/SaveFailures.h"

namespace ProfileTest {

class Fixture : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X characters, so this must be a writable array.
        char pattern[] = "/tmp/tavrin-profile-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_dir = pattern;
        m_sink = Platform::Debug::AddSink([this](Platform::Debug::Severity severity, std::string_view line) {
            // The line is only a view, so its text is copied to outlive the call.
            m_log.emplace_back(severity, std::string(line));
        });
        Platform::Debug::SetStderrEnabled(false);
        Platform::SaveFailures::Reset();
        Tavrin::PlayerClock::Set([this] { return m_now; }, [this] { return m_day; });
    }
    void TearDown() override {
        Tavrin::Player::ResetInstance();
        Tavrin::PlayerClock::UseDevice();
        Tavrin::EconomySettings::ResetCurrent();
        Platform::Debug::RemoveSink(m_sink);
        Platform::Debug::SetStderrEnabled(true);
        // With an error code, a failed removal neither throws nor fails the test.
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

    std::string Path(const std::string& name = "player.dat") const { return m_dir + "/" + name; }
    std::string ReadFile(const std::string& name = "player.dat") const {
        const Platform::FileRead file = Platform::ReadWholeFile(Path(name), 1 << 24);
        // Any failed read gives this marker, not just an absent file.
        return file.Ok() ? file.bytes : "<missing>";
    }
    void WriteFile(const std::string& bytes, const std::string& name = "player.dat") const {
        // A failed assertion leaves only this helper; the calling test goes on.
        ASSERT_TRUE(Platform::WriteFileAtomically(Path(name), bytes));
    }
    bool Logged(Platform::Debug::Severity severity, const std::string& part) const {
        for (const auto& [s, line] : m_log) {
            if (s == severity && line.find(part) != std::string::npos) return true;
        }
        return false;
    }
    int CountLogged(const std::string& part) const {
        int n = 0;
        // Counts matching lines at any severity, once each however often the text occurs in them.
        for (const auto& entry : m_log) n += entry.second.find(part) != std::string::npos;
        return n;
    }

    // A profile with every field away from its fresh value, made current and not saved.
    Tavrin::Player* CreateRich() {
        using Tavrin::MissionType;
        Tavrin::Player* p = Tavrin::Player::Create(Path());
        p->AddGamePoints(1234);
        for (int id : {3, 5, 7, 9}) p->AddSkin(id);
        p->AddPet(2);
        p->AddPet(4);
        // Items are added before they are equipped, and equipped before the rounds, so the scores
        // go to skin 5 and pet 4.
        p->SetSkin(5);
        p->SetPet(4);
        // 77 then 41 makes the totals differ: highest 77, recent 41, cumulative 118.
        p->UpdateScore(77);
        p->UpdateScore(41);
        p->IncPerfect(12);
        p->IncFeverValue(20);
        p->DailyCheck();
        p->UpdateMissionPoint(MissionType::Cumulative, 33);
        p->UpdateMissionPoint(MissionType::Normal, 4);
        return p;
    }

    std::string m_dir;
    std::vector<std::pair<Platform::Debug::Severity, std::string>> m_log;
    int m_sink = 0;
    int64_t m_now = 1245073530;  // 2009-06-15 13:45:30 UTC
    // Independent of m_now: moving one does not move the other.
    int m_day = 15;
};

}  // namespace ProfileTest
