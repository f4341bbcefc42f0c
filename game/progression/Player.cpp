/*
 * Keeps the single current profile and applies the rules by which a game changes it. Load and
 * Create build a profile, run VerifyData on it, give it its path and only then make it current;
 * LoadOrCreate chooses between them at start-up. Currency, score, fever and mission methods change
 * fields in memory, and Save hands the whole profile to the serializer and writes the bytes
 * atomically. The equipped skin and pet are shared pointers to entries of the owned lists, so a
 * list must hold an item before it can be equipped with a score. Limits come from the scene's
 * configuration, the time from PlayerClock.
 */
#include "game/progression/Player.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fmt/format.h>

#include "framework/core/Log.h"
#include "game/progression/DateTimeText.h"
#include "game/progression/EconomySettings.h"
#include "game/progression/MissionManager.h"
#include "game/progression/PlayerClock.h"
#include "game/progression/PlayerSerializer.h"
#include "game/stacking/ContentConfigure.h"
#include "platform/core/Application.h"
#include "platform/services/AtomicFile.h"
#include "platform/services/SaveFailures.h"

namespace Tavrin {
namespace {

// Owns the current profile. Replacing or resetting it destroys the old one, so a pointer from
// Instance() must not be kept across Create, Load or ResetInstance.
std::unique_ptr<Player> s_instance;

// The tuning in force: the scene's configuration when there is one, else a new one's defaults.
struct Tuning {
    int minSaveFloor = 5;
    int feverMaxCount = 100;
    int initFever = 50;
};
// Read again on each call, so a limit follows the scene's configuration as it comes and goes.
Tuning CurrentTuning() {
    Tuning t;
    if (ContentConfigure::IsValidInstance()) {
        const ContentConfigure* c = ContentConfigure::Instance();
        t.minSaveFloor = c->m_minSaveFloor;
        t.feverMaxCount = c->m_feverMaxCount;
        t.initFever = c->m_initFever;
    }
    return t;
}

// The profile's counters are 32-bit like the file's; a sum past the limit stops there rather
// than wrapping round to a negative total (a long-lived or edited profile would lose it all).
int32_t ClampedSum(int64_t sum) {
    // Callers widen one operand to 64 bits before adding, so the sum itself cannot wrap:
    // 2147483000 + 1000 arrives here as 2147484000 and leaves as 2147483647.
    return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

const Player::AssetList& EmptyList() {
    // One static list, so PetList and SkinList can return a reference even when the profile lacks
    // the list.
    static const Player::AssetList s_empty;
    return s_empty;
}

// The profile remembers where it lives; a relative --data-dir would otherwise store a path that
// means something else from another working directory.
std::string AbsolutePath(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    // The error_code overload does not throw; on failure the path is kept as given. Normalising
    // works on the text alone: "/a/b/../player.dat" becomes "/a/player.dat" and symlinks are not
    // resolved.
    return ec ? path : absolute.lexically_normal().string();
}

std::string DirectoryOf(const std::string& path) {
    auto parent = std::filesystem::path(path).parent_path();
    // A bare "player.dat" has an empty parent, which here means the working directory.
    return parent.empty() ? std::string(".") : parent.string();
}

// Moves an unreadable profile aside before a fresh one takes its place.
bool KeepAside(const std::string& path) {
    std::string error;
    if (const std::optional<std::string> aside = Platform::KeepAside(path, &error)) {
        Orvix::Log::Warning(fmt::format("The unreadable profile was kept as {}", *aside));
        return true;
    }
    Orvix::Log::Error(fmt::format("Cannot keep the unreadable profile {}: {}", path, error));
    return false;
}

}  // namespace

// --- AssetList ------------------------------------------------------------------------------------

void Player::AssetList::Add(AssetPtr asset) {
    // Only the number for the file is worked out here; the vector manages its own storage. The
    // fifth Add finds 4 items at capacity 4 and makes it 8.
    if (static_cast<int32_t>(m_items.size()) == m_capacity) m_capacity = m_capacity == 0 ? 4 : m_capacity * 2;
    m_items.push_back(std::move(asset));
    ++m_version;
}

Player::Asset* Player::AssetList::Find(int32_t id) const {
    for (const AssetPtr& a : m_items) {
        if (a && a->m_id == id) return a.get();
    }
    return nullptr;
}

void Player::AssetList::Restore(std::vector<AssetPtr> items, int32_t capacity, int32_t version) {
    m_items = std::move(items);
    // Add grows the capacity only when it equals the count. A file giving capacity 2 for 3 items
    // would never meet that test again, so it is raised to 3.
    m_capacity = std::max(capacity, static_cast<int32_t>(m_items.size()));
    m_version = version;
}

// --- lifetime and storage -------------------------------------------------------------------------

Player* Player::Instance() { return s_instance.get(); }

void Player::ResetInstance() { s_instance.reset(); }

std::string Player::DefaultFilePath() { return Platform::Application::PersistentDataPath() + FILE_NAME; }

Player* Player::Create(const std::string& filePath) {
    auto player = std::make_unique<Player>();
    // Initialize supplies the first values and the default skin, then VerifyData stamps the
    // version and looks up the equipped items. The profile that was current stays so until the new
    // one is finished.
    player->Initialize();
    player->VerifyData();
    player->SetFilePathName(AbsolutePath(filePath));
    s_instance = std::move(player);
    return s_instance.get();
}

Player* Player::Load(const std::string& filePath, std::string* error) {
    if (error) error->clear();
    // Anything but a regular file of profile size is refused unread: a FIFO would block, a
    // symlink to /dev/zero would never end.
    const Platform::FileRead file = Platform::ReadWholeFile(filePath, PlayerSerializer::MAX_FILE_BYTES);
    // A missing file leaves `error` empty, which is how LoadOrCreate tells a first start from an
    // unreadable profile. The previous profile is dropped in both cases.
    if (file.status == Platform::ReadStatus::Missing) {
        s_instance.reset();
        return nullptr;
    }
    std::string reason = file.reason;
    std::unique_ptr<Player> player;
    if (file.Ok()) player = PlayerSerializer::Read(file.bytes, reason);
    if (!player) {
        Orvix::Log::Warning(fmt::format("The profile {} cannot be loaded: {}", filePath, reason));
        if (error) *error = reason;
        s_instance.reset();
        return nullptr;
    }
    player->VerifyData();
    // The path stored in the file gives way to the one just read from, so a profile copied
    // elsewhere saves to its new place.
    player->SetFilePathName(AbsolutePath(filePath));
    s_instance = std::move(player);
    return s_instance.get();
}

Player* Player::LoadOrCreate(const std::string& filePath) {
    Platform::RemoveStrayTemporaries(DirectoryOf(filePath));
    std::string error;
    if (Player* loaded = Load(filePath, &error)) return loaded;
    const bool unreadable = !error.empty();
    // The short circuit matters: KeepAside runs only for an unreadable file, and a missing one
    // needs no keeping.
    const bool keptAside = !unreadable || KeepAside(filePath);
    Player* fresh = Create(filePath);
    if (keptAside) {
        // The result is not needed here: Save reports a failure itself, and the fresh profile is
        // playable either way.
        fresh->Save();
    } else {
        // Until the unreadable file is out of the way, no save may replace it: the round's
        // progress lives in memory and each save tries to move the file aside first.
        fresh->m_unreadableFileInPlace = true;
        Orvix::Log::Error("This session plays on a fresh profile kept in memory, so the unreadable one is not overwritten");
    }
    return fresh;
}

void Player::ReportSaveFailure(const std::string& reason) {
    Platform::SaveFailures::Report("your profile", FilePathName(), reason);
}

bool Player::Save(std::string* error) {
    if (m_unreadableFileInPlace) {
        std::error_code ec;
        // symlink_status does not follow links, so a dangling link still counts as present. A
        // status that cannot be read is not not_found either, so the move is tried then too.
        const bool stillThere = std::filesystem::symlink_status(FilePathName(), ec).type() != std::filesystem::file_type::not_found;
        if (stillThere && !KeepAside(FilePathName())) {
            const std::string reason = "the unreadable profile there could not be moved aside first";
            ReportSaveFailure(reason);
            if (error) *error = reason;
            return false;
        }
        // Cleared before the write: once the old file is out of the way, later saves need no check
        // even if this write fails.
        m_unreadableFileInPlace = false;
    }
    // The game saves while a round is played (each collected point), so the one serializer keeps
    // its buffers from save to save. Saves happen on the main thread only.
    static PlayerSerializer s_serializer;
    std::string reason;
    const std::string* bytes = s_serializer.Serialize(*this);
    if (!bytes) {
        reason = "the profile could not be laid out";
    } else if (Platform::WriteFileAtomically(FilePathName(), *bytes, &reason)) {
        Platform::SaveFailures::Succeeded("your profile");
        return true;
    }
    ReportSaveFailure(reason);
    if (error) *error = reason;
    return false;
}


// Meant for a new object: a second call would append the default skin again.
void Player::Initialize() {
    m_pet = -1;
    m_feverValue = CurrentTuning().initFever;
    AddSkin(DEFAULT_SKIN);
    m_skin = DEFAULT_SKIN;
    // The lookup must follow AddSkin, as it shares the list's own entry. Scores written through
    // m_curSkinAsset thus appear in the skin list.
    m_curSkinAsset = FindShared(m_skinAssets, DEFAULT_SKIN);
    // A new profile's fields are 0, so both tracks begin at mission 1.
    if (m_normalMission == 0) m_normalMission = 1;
    if (m_cumulativeMission == 0) m_cumulativeMission = 1;
}

void Player::VerifyData() {
    m_version = VERSION;
    if (!m_petAssets) {
        m_petAssets.emplace();
        // The equipped pet goes back into a rebuilt list with a best score of 0; a negative id
        // means no pet.
        if (m_pet >= 0) AddPet(m_pet);
    }
    if (!m_skinAssets) {
        m_skinAssets.emplace();
        AddSkin(DEFAULT_SKIN);
    }
    // Done last, when both lists exist. The equipped ids decide, whatever entries the file pointed
    // at, and an id that is not owned gives null.
    m_curPetAsset = FindShared(m_petAssets, m_pet);
    m_curSkinAsset = FindShared(m_skinAssets, m_skin);
}

// --- currency and records -------------------------------------------------------------------------

int32_t Player::AddGamePoints(int32_t value) {
    m_gamePoints = ClampedSum(static_cast<int64_t>(m_gamePoints) + value);
    return m_gamePoints;
}

bool Player::ConsumeGamePoints(int32_t cost) {
    // Tested before subtracting, so a refused purchase leaves the total alone: 50 points pay a
    // cost of 50 but not 80.
    if (m_gamePoints < cost) return false;
    m_gamePoints = ClampedSum(static_cast<int64_t>(m_gamePoints) - cost);
    return true;
}

bool Player::UpdateScore(int32_t score) {
    // With the default floor of 5, a score of 5 changes nothing and 6 is the first to count.
    if (score <= CurrentTuning().minSaveFloor) return false;
    m_recentScore = score;
    m_cumulativeScore = ClampedSum(static_cast<int64_t>(m_cumulativeScore) + score);
    // Item records are updated before the overall record can end the method. With a record of 40
    // and a skin's best of 10, a score of 20 sets the skin to 20 and still returns false.
    if (m_curPetAsset && m_curPetAsset->m_score < score) m_curPetAsset->m_score = score;
    if (m_curSkinAsset && m_curSkinAsset->m_score < score) m_curSkinAsset->m_score = score;
    if (m_highestScore >= score) return false;
    m_highestScore = score;
    return true;
}

bool Player::IncPerfect(int32_t perfect) {
    m_cumulativePerfect = ClampedSum(static_cast<int64_t>(m_cumulativePerfect) + perfect);
    // The record takes the count of one call, not the total: calls with 3 and then 4 add 7 to the
    // total but leave a highest of 4.
    if (perfect > m_highestPerfect) m_highestPerfect = perfect;
    return true;
}

void Player::RateCompleted() {
    m_isRated = true;
    Save();
}

// --- fever ----------------------------------------------------------------------------------------

bool Player::IncFeverValue(int32_t value) {
    const int32_t max = CurrentTuning().feverMaxCount;
    // With a limit of 100, a gauge at 98 raised by 5 stops at 100. Further increases keep
    // returning true until ResetFever.
    m_feverValue = std::min(max, ClampedSum(static_cast<int64_t>(m_feverValue) + value));
    return m_feverValue >= max;
}

bool Player::IsFullFever() const { return m_feverValue >= CurrentTuning().feverMaxCount; }

// --- daily bonus ----------------------------------------------------------------------------------

bool Player::IsNewDailyCheck() const { return m_latestCheckDay != PlayerClock::LocalDayOfMonth(); }

// A new profile holds 0, which is no day of the month, so its first check counts as new.
void Player::DailyCheck() { m_latestCheckDay = PlayerClock::LocalDayOfMonth(); }

// --- owned items ----------------------------------------------------------------------------------

const std::string& Player::FilePathName() const {
    static const std::string s_none;
    return m_filePathName ? *m_filePathName : s_none;
}

const Player::AssetList& Player::PetList() const { return m_petAssets ? *m_petAssets : EmptyList(); }
const Player::AssetList& Player::SkinList() const { return m_skinAssets ? *m_skinAssets : EmptyList(); }

// Does not look for an existing entry. Check HasPet first, since lookups by id stop at the first
// match and would not reach a second one.
void Player::AddPet(int32_t id) {
    if (!m_petAssets) m_petAssets.emplace();
    m_petAssets->Add(std::make_shared<Asset>(Asset{id, 0}));
}

void Player::AddSkin(int32_t id) {
    if (!m_skinAssets) m_skinAssets.emplace();
    m_skinAssets->Add(std::make_shared<Asset>(Asset{id, 0}));
}

// An id that is not owned is still stored, but the asset becomes null and UpdateScore then records
// nothing for the pet. Call AddPet before this.
void Player::SetPet(int32_t id) {
    m_pet = id;
    m_curPetAsset = FindShared(m_petAssets, id);
}

void Player::SetSkin(int32_t id) {
    m_skin = id;
    m_curSkinAsset = FindShared(m_skinAssets, id);
}

Player::Asset* Player::FindOwnedPet(int32_t id) const { return PetList().Find(id); }
Player::Asset* Player::FindOwnedSkin(int32_t id) const { return SkinList().Find(id); }

// Returns the list's own pointer rather than a copy of the asset; score updates and PlayerJson's
// search by address both depend on that.
Player::AssetPtr Player::FindShared(const std::optional<AssetList>& list, int32_t id) {
    if (!list) return nullptr;
    for (const AssetPtr& a : *list) {
        if (a && a->m_id == id) return a;
    }
    return nullptr;
}

// --- missions -------------------------------------------------------------------------------------

std::optional<std::string>& Player::TrackStart(MissionType type) const {
    const uint8_t member = type == MissionType::Normal ? 0 : 1;
    // Gives 3 or 4, and SetFilePathName gives 5, so a newly set text shares its number with no
    // other member. The call alone marks the text, so use MissionStart for reading.
    m_textObjects[member] = TEXT_MEMBERS + member;
    return type == MissionType::Normal ? m_normalMissionStart : m_cumulativeMissionStart;
}

void Player::SetFilePathName(const std::string& path) {
    m_filePathName = path;
    m_textObjects[2] = TEXT_MEMBERS + 2;
}

const std::optional<std::string>& Player::MissionStart(MissionType type) const {
    return type == MissionType::Normal ? m_normalMissionStart : m_cumulativeMissionStart;
}

int32_t Player::GetWaitingSecondsToUnlock(MissionType type, const Mission& mission) const {
    const std::optional<std::string>& start = MissionStart(type);
    if (!start || start->empty()) return 0;
    const std::optional<int64_t> claimed = DateTimeText::Parse(*start);
    if (!claimed) {
        if (m_reportedBadStart != *start) {
            m_reportedBadStart = *start;
            Orvix::Log::Warning(fmt::format("The mission start time \"{}\" cannot be read; the mission does not wait", *start));
        }
        return 0;
    }
    // Widened before the addition, so the largest id cannot overflow. Mission 4 waits 60 x 5 = 300
    // seconds.
    const int64_t wait = 60 * (static_cast<int64_t>(mission.m_id) + 1);
    const int64_t now = PlayerClock::UtcNowSeconds();
    int64_t from = *claimed;
    if (from > now) {
        // The clock was set back past the claim. Bounding the wait on every read instead would
        // show one whole wait for as long as the clock stays behind; moving the claim to now
        // lets it count down from there (and the next save keeps it).
        TrackStart(type) = DateTimeText::Write(now);
        // `start` refers to the text just replaced, so the rest works from `from` alone.
        from = now;
    }
    // A wait too long for the result is the longest one.
    const int64_t left = std::clamp<int64_t>(wait - (now - from), 0, std::max<int64_t>(wait, 0));
    // For a wait of 300, a claim 100 seconds ago leaves 200, and one 400 seconds ago gives -100,
    // clamped to 0.
    return static_cast<int32_t>(std::min<int64_t>(left, INT32_MAX));
}

bool Player::IsUnlockedMission(MissionType type, const Mission& mission) const {
    return GetWaitingSecondsToUnlock(type, mission) <= 0;
}

bool Player::IsCompletedMission(MissionType type, const Mission& mission) const {
    return TrackPoint(type) == mission.m_goalPoints;
}

bool Player::IsAvailableMission(MissionType type, const Mission& mission) const {
    return IsUnlockedMission(type, mission) && !IsCompletedMission(type, mission);
}

void Player::UpdateMissionPoint(MissionType type, int32_t points) { TrackPoint(type) = points; }

void Player::IncMissionPoint(MissionType type, int32_t points) {
    TrackPoint(type) = ClampedSum(static_cast<int64_t>(TrackPoint(type)) + points);
}

void Player::MissionCompleted(MissionType type, const Mission& mission) {
    // Exactly the goal, because IsCompletedMission tests for equality.
    TrackPoint(type) = mission.m_goalPoints;
    Save();
}

// Does not check that the mission is complete; the caller must. All changes are made in memory
// before the one Save, so the new mission, its wait and the reward reach the file together.
void Player::ClaimMissionReward(MissionType type, const Mission& mission) {
    const EconomySettings& economy = EconomySettings::Current();
    TrackId(type) = MissionManager::NextIdAfterClaim(type, TrackId(type));
    TrackPoint(type) = 0;
    TrackStart(type) = DateTimeText::Write(PlayerClock::UtcNowSeconds());
    AddGamePoints(type == MissionType::Normal ? economy.m_normalMissionReward : economy.m_cumulativeMissionReward);
    Save();
}

void Player::UnlockMission(MissionType type, const Mission& mission) {
    // With no start text the wait reads as 0 at once. The track's points stay, and the next claim
    // starts a new wait.
    TrackStart(type).reset();
    Save();
}

}  // namespace Tavrin
