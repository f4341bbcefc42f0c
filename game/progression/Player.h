#pragma once
// The persistent player profile: game points, records, the fever gauge carried between rounds,
// the daily bonus day, both mission tracks, owned and equipped skins and pets. One profile is
// current (Player::Instance()); it lives in "player.dat" in the data directory as the runtime's
// binary object graph (see PlayerSerializer). Code that changes it calls Save() when the change
// must survive; only RateCompleted, MissionCompleted, ClaimMissionReward and UnlockMission save
// by themselves.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/progression/Mission.h"

namespace Tavrin {

class Player {
public:
    static constexpr int32_t VERSION = 1;
    static constexpr int32_t DEFAULT_SKIN = 0;
    static constexpr const char* FILE_NAME = "player.dat";

    // One owned skin or pet and the best round played with it equipped.
    struct Asset {
        int32_t m_id = 0;
        int32_t m_score = 0;
    };
    using AssetPtr = std::shared_ptr<Asset>;

    // The owned items in the order acquired. Grows and counts changes like the runtime's generic
    // list (capacity 0, then 4, then doubling; one version step per Add), so the file carries
    // the capacity and version that list would have.
    class AssetList {
    public:
        // Spelled out: a nested class with member initialisers is not yet default-constructible
        // where the enclosing class's own members are initialised.
        AssetList() : m_capacity(0), m_version(0) {}
        void Add(AssetPtr asset);
        size_t Count() const { return m_items.size(); }
        const AssetPtr& operator[](size_t i) const { return m_items[i]; }
        std::vector<AssetPtr>::const_iterator begin() const { return m_items.begin(); }
        std::vector<AssetPtr>::const_iterator end() const { return m_items.end(); }
        int32_t Capacity() const { return m_capacity; }
        int32_t Version() const { return m_version; }
        // The first entry with that id, or none.
        Asset* Find(int32_t id) const;
        // A list as a file holds it; the capacity is at least the count.
        void Restore(std::vector<AssetPtr> items, int32_t capacity, int32_t version);

    private:
        std::vector<AssetPtr> m_items;
        int32_t m_capacity;
        int32_t m_version;
    };

    // --- lifetime and storage ---------------------------------------------------------------------
    // The current profile, or none.
    static Player* Instance();
    // A fresh profile for `filePath`, made current. It is not saved.
    static Player* Create(const std::string& filePath);
    // The profile in `filePath` (repaired by VerifyData), made current; none when the file is
    // missing or unreadable. An unreadable file (also one that is not a regular file, or larger
    // than any profile) logs a warning with the reason, also put in `error` when given; for a
    // missing file `error` is left empty.
    static Player* Load(const std::string& filePath, std::string* error = nullptr);
    // Start-up: removes a temporary left by an interrupted save, loads the profile, and when
    // there is none creates and saves a fresh one. An unreadable file is first kept beside the
    // profile ("player.dat.bad", then ".bad.1", ... never replacing an earlier one); if it
    // cannot be kept, the fresh profile lives in memory and every save first tries again to
    // move the unreadable file aside, never writing over it.
    static Player* LoadOrCreate(const std::string& filePath);
    // "player.dat" in the application data directory.
    static std::string DefaultFilePath();
    // Forgets the current profile (tests and tools).
    static void ResetInstance();

    // Writes the profile to its file atomically. On failure the old file stays whole, the reason
    // is reported (SaveFailures: once on standard error until a save works again) and returned in
    // `error`, and false is returned; the profile in memory is unchanged, for the next save.
    bool Save(std::string* error = nullptr);
    void Initialize();
    void VerifyData();

    // --- currency and records -------------------------------------------------------------------
    int32_t AddGamePoints(int32_t value);
    bool ConsumeGamePoints(int32_t cost);
    // True only for a new highest score. Rounds up to the minimum floor count do not count.
    bool UpdateScore(int32_t score);
    bool IncPerfect(int32_t perfect);
    void RateCompleted();

    // --- fever ----------------------------------------------------------------------------------
    bool IncFeverValue(int32_t value = 1);
    bool IsFullFever() const;
    void ResetFever() { m_feverValue = 0; }

    // --- daily bonus ----------------------------------------------------------------------------
    bool IsNewDailyCheck() const;
    void DailyCheck();
    int32_t LatestRewardedDay() const { return m_latestCheckDay; }

    // --- owned items ----------------------------------------------------------------------------
    bool HasPet(int32_t id) const { return FindOwnedPet(id) != nullptr; }
    bool HasSkin(int32_t id) const { return FindOwnedSkin(id) != nullptr; }
    void AddPet(int32_t id);
    void AddSkin(int32_t id);
    void SetPet(int32_t id);
    void SetSkin(int32_t id);
    Asset* FindOwnedPet(int32_t id) const;
    Asset* FindOwnedSkin(int32_t id) const;

    // --- missions -------------------------------------------------------------------------------
    // Whole seconds until the mission unlocks: 60 x (id + 1) after the claim that started the
    // wait. A claim time ahead of the clock (the clock was set back) is moved to now, so the
    // wait is never longer than one whole wait from now and goes on counting down.
    int32_t GetWaitingSecondsToUnlock(MissionType type, const Mission& mission) const;
    bool IsUnlockedMission(MissionType type, const Mission& mission) const;
    bool IsCompletedMission(MissionType type, const Mission& mission) const;
    bool IsAvailableMission(MissionType type, const Mission& mission) const;
    void UpdateMissionPoint(MissionType type, int32_t points);
    void IncMissionPoint(MissionType type, int32_t points);
    void MissionCompleted(MissionType type, const Mission& mission);
    // Moves the track on (MissionManager::NextIdAfterClaim), starts the wait, pays the
    // economy's reward for the track, saves.
    void ClaimMissionReward(MissionType type, const Mission& mission);
    void UnlockMission(MissionType type, const Mission& mission);

    // --- read-only properties -------------------------------------------------------------------
    int32_t Version() const { return m_version; }
    int32_t GamePoints() const { return m_gamePoints; }
    int32_t HighestScore() const { return m_highestScore; }
    int32_t HighestPerfect() const { return m_highestPerfect; }
    int32_t RecentScore() const { return m_recentScore; }
    int32_t CumulativeScore() const { return m_cumulativeScore; }
    int32_t CumulativePerfect() const { return m_cumulativePerfect; }
    int32_t FeverValue() const { return m_feverValue; }
    bool IsRated() const { return m_isRated; }
    int32_t Pet() const { return m_pet; }
    int32_t Skin() const { return m_skin; }
    const AssetList& PetList() const;
    const AssetList& SkinList() const;
    // A file may lack a list; VerifyData puts it back.
    bool HasPetList() const { return m_petAssets.has_value(); }
    bool HasSkinList() const { return m_skinAssets.has_value(); }
    int32_t NormalMission() const { return m_normalMission; }
    int32_t NormalMissionPoint() const { return m_normalMissionPoint; }
    int32_t CumulativeMission() const { return m_cumulativeMission; }
    int32_t CumulativeMissionPoint() const { return m_cumulativeMissionPoint; }
    // The track's start text (none: no wait).
    const std::optional<std::string>& MissionStart(MissionType type) const;
    const std::string& FilePathName() const;
    const std::optional<std::string>& FilePathNameIfAny() const { return m_filePathName; }
    const Asset* CurPetAsset() const { return m_curPetAsset.get(); }
    const Asset* CurSkinAsset() const { return m_curSkinAsset.get(); }

private:
    friend class PlayerSerializer;

    int32_t& TrackId(MissionType type) { return type == MissionType::Normal ? m_normalMission : m_cumulativeMission; }
    int32_t& TrackPoint(MissionType type) { return type == MissionType::Normal ? m_normalMissionPoint : m_cumulativeMissionPoint; }
    int32_t TrackPoint(MissionType type) const { return type == MissionType::Normal ? m_normalMissionPoint : m_cumulativeMissionPoint; }
    // For setting the track's start: the text becomes an object of its own (see m_textObjects).
    std::optional<std::string>& TrackStart(MissionType type) const;
    void SetFilePathName(const std::string& path);
    static AssetPtr FindShared(const std::optional<AssetList>& list, int32_t id);
    void ReportSaveFailure(const std::string& reason);

    // Fields in the order of the file.
    int32_t m_version = 0;
    int32_t m_gamePoints = 0;
    int32_t m_highestScore = 0;
    int32_t m_highestPerfect = 0;
    int32_t m_recentScore = 0;
    int32_t m_cumulativeScore = 0;
    int32_t m_cumulativePerfect = 0;
    int32_t m_latestCheckDay = 0;
    int32_t m_feverValue = 0;
    int32_t m_normalMission = 0;
    int32_t m_normalMissionPoint = 0;
    // Mutable: reading a wait after the clock was set back moves a claim time that lies ahead.
    mutable std::optional<std::string> m_normalMissionStart;
    int32_t m_cumulativeMission = 0;
    int32_t m_cumulativeMissionPoint = 0;
    mutable std::optional<std::string> m_cumulativeMissionStart;
    bool m_isRated = false;
    int32_t m_pet = 0;
    int32_t m_skin = 0;
    // Missing only in a file that lacks them, until VerifyData.
    std::optional<AssetList> m_skinAssets = AssetList();
    std::optional<AssetList> m_petAssets = AssetList();
    std::optional<std::string> m_filePathName;
    AssetPtr m_curPetAsset;
    AssetPtr m_curSkinAsset;

    // Which texts the file held as one string object, in the order normal start, cumulative
    // start, file path: members with the same number were one object. The runtime writes such a
    // text once and refers to it after, so a profile saved again lays its file out as it was
    // read. A text the game sets is an object of its own. Not part of the profile's values.
    static constexpr uint8_t TEXT_MEMBERS = 3;
    mutable std::array<uint8_t, TEXT_MEMBERS> m_textObjects = {0, 1, 2};

    // A start text that could not be read is reported once, not on every frame that asks.
    mutable std::string m_reportedBadStart;
    // Not part of the file: an unreadable profile could not be moved aside at start, so no save
    // may replace it until it has been.
    bool m_unreadableFileInPlace = false;
};

}  // namespace Tavrin
