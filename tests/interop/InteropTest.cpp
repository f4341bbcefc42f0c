/*
 * Passes profiles both ways between the C++ serializer and a C# program run under Mono, and
 * requires the two to agree on the values and on the bytes. The fixture compiles the C# program
 * into a fresh directory for each test and skips when mcs or mono is not on PATH. One test starts
 * from a profile saved here, the other from files the C# program writes. Both compare a text dump
 * of the values before the raw files, so a failure shows whether the meaning or just the layout
 * differs.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>

#include "game/progression/Player.h"
#include "game/progression/PlayerSerializer.h"
#include "platform/core/Debug.h"
#include "platform/services/AtomicFile.h"
#include "tests/progression/RunCommand.h"

using Tavrin::MissionType;
using Tavrin::Player;
using Tavrin::PlayerSerializer;

namespace {

// Tries the PATH entries in order and returns the first regular file of that name, or an empty
// string when there is none, which SetUp takes as not installed.
std::string FindProgram(const char* name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    // The comparison includes equality so that an empty last entry still gets its turn: for
    // "/usr/bin:" start becomes 9, the size, and the candidate is the bare name, relative to the
    // current directory. The next step sets start to 10 and ends the loop.
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        const std::filesystem::path candidate = std::filesystem::path(dirs.substr(start, end - start)) / name;
        // With an error code, a PATH entry that is missing or unreadable counts as no match
        // instead of throwing.
        std::error_code ec;
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate.string();
        start = end + 1;
    }
    return {};
}

using ProfileTest::CommandResult;
using ProfileTest::Quote;
using ProfileTest::RunCommand;

// The same text the C# program prints for a profile.
std::string Dump(const Player& p) {
    // Hex keeps line breaks and invalid UTF-8 out of the dump, so "A" prints as "41" in quotes. An
    // absent string prints null without quotes and stays distinct from an empty one.
    auto text = [](const std::optional<std::string>& s) {
        if (!s) return std::string("null");
        std::string hex = "\"";
        for (unsigned char c : *s) hex += fmt::format("{:02x}", c);
        return hex + "\"";
    };
    // Capacity and version are printed along with the items, so two lists with equal items still
    // differ when either of these does. A list that is absent prints null, an empty one prints
    // brackets.
    auto list = [](const char* name, const Player::AssetList& l, bool present) {
        if (!present) return fmt::format("{}=null\n", name);
        std::string o = fmt::format("{}=[", name);
        for (size_t i = 0; i < l.Count(); ++i) o += fmt::format("{}{}:{}", i == 0 ? "" : ",", l[i]->m_id, l[i]->m_score);
        return o + fmt::format("] capacity={} version={}\n", l.Capacity(), l.Version());
    };
    // Compares addresses, not ids: the position proves that the current asset is the very object
    // in the list. No asset gives -1, and one that is not an element of the list, such as an equal
    // copy, gives -2.
    auto index = [](const Player::AssetList& l, const Player::Asset* a) {
        if (!a) return -1;
        for (size_t i = 0; i < l.Count(); ++i) {
            if (l[i].get() == a) return static_cast<int>(i);
        }
        return -2;
    };
    // The labels and their order are a contract with the C# program's dump, since the tests
    // compare the whole text. A line changed here must change there too.
    std::string o;
    o += fmt::format("m_version={}\nm_gamePoints={}\nm_highestScore={}\nm_highestPerfect={}\n", p.Version(), p.GamePoints(),
                     p.HighestScore(), p.HighestPerfect());
    o += fmt::format("m_recentScore={}\nm_cumulativeScore={}\nm_cumulativePerfect={}\nm_latestCheckDay={}\n", p.RecentScore(),
                     p.CumulativeScore(), p.CumulativePerfect(), p.LatestRewardedDay());
    o += fmt::format("m_feverValue={}\nm_normalMission={}\nm_normalMissionPoint={}\nm_normalMissionStart={}\n", p.FeverValue(),
                     p.NormalMission(), p.NormalMissionPoint(), text(p.MissionStart(MissionType::Normal)));
    o += fmt::format("m_cumulativeMission={}\nm_cumulativeMissionPoint={}\nm_cumulativeMissionStart={}\n", p.CumulativeMission(),
                     p.CumulativeMissionPoint(), text(p.MissionStart(MissionType::Cumulative)));
    o += fmt::format("m_isRated={}\nm_pet={}\nm_skin={}\n", p.IsRated() ? "true" : "false", p.Pet(), p.Skin());
    o += list("m_skinAssets", p.SkinList(), p.HasSkinList());
    o += list("m_petAssets", p.PetList(), p.HasPetList());
    o += fmt::format("m_filePathName={}\n", text(p.FilePathNameIfAny()));
    o += fmt::format("m_curPetAsset={}\nm_curSkinAsset={}\n", index(p.PetList(), p.CurPetAsset()), index(p.SkinList(), p.CurSkinAsset()));
    return o;
}

class RuntimeInterop : public ::testing::Test {
protected:
    void SetUp() override {
        m_mcs = FindProgram("mcs");
        m_mono = FindProgram("mono");
        if (m_mcs.empty() || m_mono.empty()) GTEST_SKIP() << "Mono (mcs and mono) is not installed";
        // mkdtemp fills in the X characters in place, so the pattern has to be a writable array.
        char pattern[] = "/tmp/tavrin-interop-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        // Set after mkdtemp succeeds, so an empty m_dir tells TearDown that there is no directory
        // to remove.
        m_dir = pattern;
        // The assembly must be named "Tavrin": the library name in the files is the game's.
        const CommandResult built = RunCommand(fmt::format("{} -nologo -out:{} {}", Quote(m_mcs), Quote(m_dir + "/Tavrin.exe"),
                                             Quote(std::string(TAVRIN_SOURCE_DIR) + "/tests/interop/ProfileInterop.cs")));
        ASSERT_EQ(built.exitCode, 0) << built.out;
        Platform::Debug::SetStderrEnabled(false);
    }
    // GoogleTest calls this after a skipped or failed SetUp as well, so stderr is switched back on
    // and the player reset on those paths too.
    void TearDown() override {
        Player::ResetInstance();
        Platform::Debug::SetStderrEnabled(true);
        std::error_code ec;
        if (!m_dir.empty()) std::filesystem::remove_all(m_dir, ec);
    }

    // The arguments go into the command line as they are, so callers quote their own paths.
    CommandResult Mono(const std::string& args) { return RunCommand(fmt::format("{} {} {}", Quote(m_mono), Quote(m_dir + "/Tavrin.exe"), args)); }
    std::string At(const char* name) const { return m_dir + "/" + name; }

    std::string m_mcs, m_mono, m_dir;
};

TEST_F(RuntimeInterop, TheRuntimeReadsOurFileAndWritesItBackByteForByte) {
    Player* p = Player::Create(At("ours.dat"));
    p->AddGamePoints(98765);
    for (int id : {4, 8, 15, 16, 23}) p->AddSkin(id);
    p->AddPet(42);
    p->AddPet(7);
    p->SetSkin(16);
    p->SetPet(7);
    p->UpdateScore(300);
    p->IncPerfect(21);
    p->ClaimMissionReward(MissionType::Normal, Tavrin::Mission{1});
    ASSERT_TRUE(p->Save());

    const CommandResult dumped = Mono(fmt::format("dump {}", Quote(At("ours.dat"))));
    ASSERT_EQ(dumped.exitCode, 0) << dumped.out;
    EXPECT_EQ(dumped.out, Dump(*p));

    const CommandResult resaved = Mono(fmt::format("resave {} {}", Quote(At("ours.dat")), Quote(At("theirs.dat"))));
    ASSERT_EQ(resaved.exitCode, 0) << resaved.out;
    const std::string ours = Platform::ReadWholeFile(At("ours.dat"), 1 << 20).bytes;
    const std::string theirs = Platform::ReadWholeFile(At("theirs.dat"), 1 << 20).bytes;
    EXPECT_EQ(theirs, ours);

    std::string error;
    std::unique_ptr<Player> back = PlayerSerializer::Read(theirs, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(Dump(*back), Dump(*p));
    // These compare pointers, so the current assets must be the list's own elements after reading.
    // Pet 7 was added second and is expected at index 1; skin 16 was added fourth and is expected
    // at index 4, so the test counts on one more entry ahead of it.
    EXPECT_EQ(back->CurPetAsset(), back->PetList()[1].get());
    EXPECT_EQ(back->CurSkinAsset(), back->SkinList()[4].get());
}

TEST_F(RuntimeInterop, WeReadTheRuntimesFilesWithTheirSharedReferences) {
    const std::string set = At("set");
    std::filesystem::create_directory(set);
    const CommandResult written = Mono(fmt::format("write-set {}", Quote(set)));
    ASSERT_EQ(written.exitCode, 0) << written.out;
    size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(set)) {
        ++count;
        const std::string file = entry.path().string();
        const std::string name = entry.path().filename().string();
        const CommandResult dumped = Mono(fmt::format("dump {}", Quote(file)));
        ASSERT_EQ(dumped.exitCode, 0) << dumped.out;

        const std::string bytes = Platform::ReadWholeFile(file, 1 << 20).bytes;
        std::string error;
        std::unique_ptr<Player> p = PlayerSerializer::Read(bytes, error);
        ASSERT_TRUE(p) << name << ": " << error;
        EXPECT_EQ(Dump(*p), dumped.out) << name;
        // The checked-in copies the other tests and the fuzzer use are what the runtime writes.
        EXPECT_EQ(Platform::ReadWholeFile(std::string(TAVRIN_SOURCE_DIR) + "/tests/nrbf/data/" + name, 1 << 20).bytes, bytes) << name;
        // Our writer lays the same profile out exactly as the runtime did, and as the runtime
        // does when it reads and writes its own file again.
        std::string again;
        ASSERT_TRUE(PlayerSerializer::Write(*p, again));
        EXPECT_EQ(again, bytes) << name;
        // Each pass overwrites the same output, which lies beside the set directory and not in it,
        // so the iteration never meets it.
        const CommandResult resaved = Mono(fmt::format("resave {} {}", Quote(file), Quote(At("resaved.dat"))));
        ASSERT_EQ(resaved.exitCode, 0) << resaved.out;
        EXPECT_EQ(Platform::ReadWholeFile(At("resaved.dat"), 1 << 20).bytes, bytes) << name;
    }
    // Without the count, an empty directory would pass with nothing checked.
    EXPECT_EQ(count, 16u);
}

}  // namespace
