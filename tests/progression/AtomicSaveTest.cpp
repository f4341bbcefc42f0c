/*
 * Checks that a profile save ends in either the old file or the new one, never in a mixture, and
 * that a failed save says so. The tests swap in their own file operations with
 * Platform::SetFileOps, run a save, hand control back with nullptr and then inspect the disk and
 * the log. One replacement stops after a chosen number of operations and rebuilds what a power cut
 * would leave, one refuses every write, and one records only names. The replacements live on the
 * test's stack, so each must be uninstalled before it goes out of scope.
 */
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <cstring>
#include <map>
#include <utility>
#include <vector>
#include <sys/mount.h>
#include <unistd.h>

#include "game/progression/PlayerJson.h"
#include "game/progression/PlayerSerializer.h"
#include "tests/progression/ProfileFixture.h"

using Tavrin::Player;
using Tavrin::PlayerJson;

namespace {

// Passes the writer's operations to the system until `cutAfter` of them have run, then behaves
// as a process that died there: every later operation fails and does nothing. It keeps what a
// power cut would keep: written data only once flushed, a rename only once its directory is.
class CrashingFileOps : public Platform::FileOps {
public:
    // A limit of 0 lets nothing through; a limit above the length of a save, such as the 1000 used
    // below, makes this a plain counter.
    explicit CrashingFileOps(int cutAfter) : m_cutAfter(cutAfter) {}

    int Open(const char* path, int flags, int mode) override {
        if (Crashed()) return Dead();
        int fd = Platform::SystemFileOps().Open(path, flags, mode);
        if (fd >= 0) {
            // The whole entry is replaced because the system reuses descriptor numbers: the
            // directory may get the number the closed temporary had, and must not inherit its kind
            // or its bytes.
            m_files[fd] = File{path, (flags & O_DIRECTORY) != 0, std::string()};
            // The writer is not asked for its temporary's name; the last file opened that is not a
            // directory is taken to be it.
            if ((flags & O_DIRECTORY) == 0) m_temp = path;
        }
        return fd;
    }
    long Write(int fd, const void* data, size_t size) override {
        if (Crashed()) return Dead();
        long n = Platform::SystemFileOps().Write(fd, data, size);
        // Only the bytes the system accepted are counted, so a short write of 10 out of 100 adds
        // 10 and a failed one adds nothing.
        if (n > 0) m_files[fd].unsynced.append(static_cast<const char*>(data), static_cast<size_t>(n));
        return n;
    }
    int Sync(int fd) override {
        if (Crashed()) return Dead();
        File& f = m_files[fd];
        if (f.directory) {
            // Flushing the directory covers only a rename already made; a flush that came before
            // the rename leaves this false.
            m_renameDurable = m_renamed;
        } else {
            // Bytes move from unsynced to durable here and nowhere else. Clearing them afterwards
            // keeps a second flush of the same file from adding them twice.
            m_tempDurable += f.unsynced;
            f.unsynced.clear();
        }
        return Platform::SystemFileOps().Sync(fd);
    }
    // Closing uses up one operation but makes nothing durable, so bytes that were written and
    // closed without a flush are still lost in PowerCut.
    int Close(int fd) override {
        if (Crashed()) return Dead();
        return Platform::SystemFileOps().Close(fd);
    }
    int Rename(const char* from, const char* to) override {
        if (Crashed()) return Dead();
        int r = Platform::SystemFileOps().Rename(from, to);
        if (r == 0) m_renamed = true;
        return r;
    }
    int Unlink(const char* path) override {
        if (Crashed()) return Dead();
        return Platform::SystemFileOps().Unlink(path);
    }

    // Refused calls are counted too, so this equals the length of a save only when the limit was
    // not reached.
    int Operations() const { return m_done; }

    // Lays out on disk what survives the power cut. A rename not yet flushed with its directory
    // may or may not have happened; `renameSurvives` picks which.
    void PowerCut(const std::string& target, const std::string& oldBytes, bool renameSurvives) const {
        if (m_temp.empty()) return;  // nothing was created
        // For a rename made but not flushed, the two values of renameSurvives give the two
        // possible disks; once the directory is flushed the argument no longer matters.
        const bool renamed = m_renameDurable || (m_renamed && renameSurvives);
        std::error_code ec;
        std::filesystem::remove(m_temp, ec);
        if (renamed) {
            // The target gets the flushed bytes and not those the system holds, so a writer that
            // renamed before flushing would leave an empty profile here and fail the test.
            Put(target, m_tempDurable);
        } else {
            // The real rename may already have replaced the target, so the old bytes are written
            // back to undo it.
            Put(target, oldBytes);
            Put(m_temp, m_tempDurable);  // the temporary, with only what was flushed
        }
    }

private:
    struct File {
        std::string path;
        bool directory = false;
        std::string unsynced;
    };
    // The test uses the count before the increment: with a limit of 2 the calls see 0, 1 and 2,
    // and the third is the first to fail.
    bool Crashed() { return m_done++ >= m_cutAfter; }
    static int Dead() {
        // Callers of system-style operations look in errno for the reason, so it is set along with
        // the -1.
        errno = EIO;
        return -1;
    }
    static void Put(const std::string& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    int m_cutAfter;
    int m_done = 0;
    std::map<int, File> m_files;
    std::string m_temp;
    // Open does not reset this, so one object can model one save only; a second would append its
    // bytes to the first's.
    std::string m_tempDurable;
    bool m_renamed = false;
    bool m_renameDurable = false;
};

class AtomicSave : public ProfileTest::Fixture {
protected:
    // An ASSERT that fails returns from the test at once, perhaps before its own
    // SetFileOps(nullptr); without this reset the next save would call an object that no longer
    // exists.
    void TearDown() override {
        Platform::SetFileOps(nullptr);
        ProfileTest::Fixture::TearDown();
    }
};

TEST_F(AtomicSave, ASaveCutAfterAnyOperationLeavesTheOldProfileOrTheNewOne) {
    // The old profile on disk, and the changed one a save is about to write.
    Player* p = CreateRich();
    ASSERT_TRUE(p->Save());
    const std::string oldBytes = ReadFile();
    const auto oldJson = PlayerJson::ToJson(*p);
    p->AddGamePoints(1000);
    p->AddSkin(11);
    const auto newJson = PlayerJson::ToJson(*p);

    // Count the operations of one whole save.
    CrashingFileOps counter(1000);
    Platform::SetFileOps(&counter);
    ASSERT_TRUE(p->Save());
    Platform::SetFileOps(nullptr);
    const int operations = counter.Operations();
    // Guards the loop below: a save that bypassed the replaced operations would count close to
    // none, and hardly any cut would be tried.
    ASSERT_GE(operations, 6);

    int oldSeen = 0, newSeen = 0;
    // The upper bound is included: at cut == operations the save finishes and the power fails just
    // after it. Ten operations would give 11 cuts and, with both rename outcomes, 22 rounds.
    for (int cut = 0; cut <= operations; ++cut) {
        for (bool renameSurvives : {false, true}) {
            // The counting save and the earlier rounds may have left the new profile on disk, so
            // every round puts the old one back first.
            WriteFile(oldBytes);
            CrashingFileOps ops(cut);
            Platform::SetFileOps(&ops);
            // The result is ignored on purpose, as it depends on the cut; what matters is the
            // profile that loads afterwards.
            p->Save();
            Platform::SetFileOps(nullptr);
            ops.PowerCut(Path(), oldBytes, renameSurvives);

            // The next start: the stray temporary goes, and what loads is one of the two.
            std::unique_ptr<Player> keep;
            Player* loaded = Player::LoadOrCreate(Path());
            ASSERT_NE(loaded, nullptr);
            const auto json = PlayerJson::ToJson(*loaded);
            const bool isOld = json == oldJson;
            const bool isNew = json == newJson;
            EXPECT_TRUE(isOld || isNew) << "cut after " << cut << " operations, rename survives " << renameSurvives;
            oldSeen += isOld;
            newSeen += isNew;
            EXPECT_FALSE(std::filesystem::exists(Path() + std::string(Platform::ATOMIC_TEMP_SUFFIX)));
            EXPECT_FALSE(std::filesystem::exists(Path("player.dat.bad"))) << "cut after " << cut;
            // LoadOrCreate made the loaded profile current; the next round saves `p` again.
            Player::ResetInstance();
            // Repeats the same changes, so that the next save again writes what newJson describes.
            p = CreateRich();
            p->AddGamePoints(1000);
            p->AddSkin(11);
        }
    }
    // Both outcomes must turn up, or a writer that never replaced the file would pass every round.
    EXPECT_GT(oldSeen, 0);
    EXPECT_GT(newSeen, 0);
}

// Fails every write as a full disk does.
class FullDiskOps : public Platform::FileOps {
public:
    int Open(const char* path, int flags, int mode) override { return Platform::SystemFileOps().Open(path, flags, mode); }
    long Write(int, const void*, size_t) override {
        // The system's message for ENOSPC is "No space left on device", which the test looks for
        // in the reported error.
        errno = ENOSPC;
        return -1;
    }
    int Sync(int fd) override { return Platform::SystemFileOps().Sync(fd); }
    int Close(int fd) override { return Platform::SystemFileOps().Close(fd); }
    int Rename(const char* from, const char* to) override { return Platform::SystemFileOps().Rename(from, to); }
    // Removal still reaches the system, so the test can see whether the writer really cleaned up
    // its temporary.
    int Unlink(const char* path) override { return Platform::SystemFileOps().Unlink(path); }
};

TEST_F(AtomicSave, AFailedWriteIsReportedAndTheOldBytesStay) {
    Player* p = CreateRich();
    ASSERT_TRUE(p->Save());
    const std::string oldBytes = ReadFile();
    p->AddGamePoints(5);
    FullDiskOps full;
    Platform::SetFileOps(&full);
    std::string error;
    EXPECT_FALSE(p->Save(&error));
    Platform::SetFileOps(nullptr);
    EXPECT_NE(error.find("No space left"), std::string::npos) << error;
    EXPECT_TRUE(Logged(Platform::Debug::Severity::Error, "your profile could not be saved"));
    EXPECT_EQ(ReadFile(), oldBytes);
    EXPECT_FALSE(std::filesystem::exists(Path() + std::string(Platform::ATOMIC_TEMP_SUFFIX)));
}

// The profile is kept by one serializer and the writer's names in buffers kept from save to
// save: after a failed save, and after a larger profile, the next file holds exactly its own.
TEST_F(AtomicSave, TheSaveAfterAFailedOneOrALargerProfileWritesOnlyItsOwnBytes) {
    Player* p = CreateRich();
    // Forty extra skins make the failed save's data longer than that of the fresh profile saved at
    // the end, so leftover bytes would show.
    for (int id = 20; id < 60; ++id) p->AddSkin(id);
    FullDiskOps full;
    Platform::SetFileOps(&full);
    EXPECT_FALSE(p->Save());
    Platform::SetFileOps(nullptr);
    p->AddGamePoints(1);
    ASSERT_TRUE(p->Save());
    std::string expected;
    // The expected bytes come straight from the serializer, without passing through the file
    // writer.
    ASSERT_TRUE(Tavrin::PlayerSerializer::Write(*p, expected));
    EXPECT_EQ(ReadFile(), expected);

    // Both the name and the profile are shorter than before, which would expose the tail of an
    // older path or an older body.
    Player* small = Player::Create(Path("p.dat"));
    ASSERT_TRUE(small->Save());
    expected.clear();
    ASSERT_TRUE(Tavrin::PlayerSerializer::Write(*small, expected));
    EXPECT_EQ(ReadFile("p.dat"), expected);
    EXPECT_FALSE(std::filesystem::exists(Path("p.dat") + std::string(Platform::ATOMIC_TEMP_SUFFIX)));
}

// Records the names the writer uses and succeeds without touching the disk.
class NamesOnlyOps : public Platform::FileOps {
public:
    int Open(const char* path, int flags, int) override {
        ((flags & O_DIRECTORY) ? directories : files).push_back(path);
        // One made-up descriptor serves for everything, since no other operation here looks at it.
        return 100;
    }
    // Claims the full size, so that the writer sees no short write to continue.
    long Write(int, const void*, size_t size) override { return static_cast<long>(size); }
    int Sync(int) override { return 0; }
    int Close(int) override { return 0; }
    int Rename(const char* from, const char* to) override {
        renames.emplace_back(from, to);
        return 0;
    }
    int Unlink(const char*) override { return 0; }

    std::vector<std::string> files, directories;
    std::vector<std::pair<std::string, std::string>> renames;
};

TEST_F(AtomicSave, EachSaveNamesItsOwnTemporaryAndFlushesItsOwnDirectory) {
    // Longest first, so a name left over from an earlier save would show in a later one's.
    const std::pair<std::string, std::string> cases[] = {
        {"/home/player/.local/share/tavrin/player.dat", "/home/player/.local/share/tavrin"},
        {"/data//records/high.dat", "/data//records"},
        {"saves//p.dat", "saves"},
        {"/p.dat", "/"},
        {"p.dat", "."},
    };
    // A new recorder for each path keeps the names apart, while whatever the writer itself keeps
    // between calls carries over, which is what is being tested.
    for (const auto& [path, directory] : cases) {
        NamesOnlyOps ops;
        Platform::SetFileOps(&ops);
        std::string error;
        EXPECT_TRUE(Platform::WriteFileAtomically(path, "bytes", &error)) << error;
        Platform::SetFileOps(nullptr);
        const std::string temp = path + std::string(Platform::ATOMIC_TEMP_SUFFIX);
        EXPECT_EQ(ops.files, std::vector<std::string>{temp}) << path;
        ASSERT_EQ(ops.renames.size(), 1u) << path;
        EXPECT_EQ(ops.renames[0].first, temp);
        EXPECT_EQ(ops.renames[0].second, path);
        // Slashes before the file name are dropped, so "saves//p.dat" gives "saves", but doubled
        // ones further up stay. The root keeps its single slash, and a bare name means the current
        // directory.
        EXPECT_EQ(ops.directories, std::vector<std::string>{directory}) << path;
    }
}

TEST_F(AtomicSave, OnAFullTmpfsTheSaveFailsAndTheOldBytesStay) {
    const std::string mount = Path("disk");
    std::filesystem::create_directory(mount);
    // Mounting needs privileges that a test run often lacks, so a refusal skips the test and does
    // not fail it.
    if (::mount("tmpfs", mount.c_str(), "tmpfs", 0, "size=64k") != 0) {
        GTEST_SKIP() << "cannot mount a tmpfs here (" << std::strerror(errno) << "); the full-disk seam test covers the logic";
    }
    // A destructor unmounts even when an ASSERT leaves the test early, and does so before
    // TearDown; MNT_DETACH works even if something there is still open.
    struct Unmount {
        std::string dir;
        ~Unmount() { ::umount2(dir.c_str(), MNT_DETACH); }
    } unmount{mount};

    const std::string path = mount + "/player.dat";
    Player* p = CreateRich();
    Player* onDisk = Player::Create(path);
    ASSERT_TRUE(onDisk->Save());
    const std::string oldBytes = Platform::ReadWholeFile(path, 1 << 20).bytes;
    {
        // Blocks are written until the stream fails; 64k has room for 16 blocks of 4096 less what
        // the profile takes, so this ends quickly. The inner scope closes the filler before the
        // save.
        std::ofstream filler(mount + "/filler", std::ios::binary);
        const std::string block(4096, 'x');
        while (filler.write(block.data(), block.size())) {
        }
    }
    (void)p;
    onDisk->AddGamePoints(77);
    // The larger profile differs from the one on disk, so a partial overwrite would show in the
    // byte comparison.
    for (int id = 0; id < 200; ++id) onDisk->AddSkin(id);
    std::string error;
    EXPECT_FALSE(onDisk->Save(&error));
    EXPECT_NE(error.find("No space left"), std::string::npos) << error;
    EXPECT_EQ(Platform::ReadWholeFile(path, 1 << 20).bytes, oldBytes);
    EXPECT_FALSE(std::filesystem::exists(path + std::string(Platform::ATOMIC_TEMP_SUFFIX)));
}

TEST_F(AtomicSave, AStrayTemporaryIsRemovedAtTheNextStart) {
    ASSERT_TRUE(CreateRich()->Save());
    // Taken before ResetInstance, which drops the current profile.
    const auto json = PlayerJson::ToJson(*Player::Instance());
    WriteFile("half a profile", std::string("player.dat") + std::string(Platform::ATOMIC_TEMP_SUFFIX));
    Player::ResetInstance();
    Player* p = Player::LoadOrCreate(Path());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(PlayerJson::ToJson(*p), json);
    EXPECT_FALSE(std::filesystem::exists(Path() + std::string(Platform::ATOMIC_TEMP_SUFFIX)));
}

TEST_F(AtomicSave, ASaveIntoAMissingDirectoryFailsLoudly) {
    // Creating the profile does not touch the absent directory; only the save fails, here with the
    // system's real operations.
    Player* p = Player::Create(Path("no/such/dir/player.dat"));
    std::string error;
    EXPECT_FALSE(p->Save(&error));
    EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
    EXPECT_TRUE(Logged(Platform::Debug::Severity::Error, "no/such/dir"));
}

}  // namespace
