/*
 * Turns a profile into JSON through its public getters, changing nothing. ToJson writes the fields
 * in order and leaves texts, owned lists and equipped items to three helpers.
 */
#include "game/progression/PlayerJson.h"

namespace Tavrin {
namespace {

nlohmann::ordered_json Text(const std::optional<std::string>& text) {
    // No text becomes null while an empty text stays an empty string, so the two remain distinct.
    return text ? nlohmann::ordered_json(*text) : nlohmann::ordered_json(nullptr);
}

nlohmann::ordered_json List(const Player::AssetList& list) {
    nlohmann::ordered_json entries = nlohmann::ordered_json::array();
    for (const Player::AssetPtr& a : list) entries.push_back({{"m_id", a->m_id}, {"m_score", a->m_score}});
    return {{"entries", entries}, {"capacity", list.Capacity()}, {"version", list.Version()}};
}

// Where the current asset is stored. A file from elsewhere may point the current pet at an entry
// of the skin list (the object graph allows it), so both lists are searched.
nlohmann::ordered_json Current(const Player::Asset* asset, const Player& p) {
    if (!asset) return nullptr;
    // Stays null when the asset is in neither list.
    nlohmann::ordered_json entry = nullptr;
    const std::pair<const Player::AssetList*, const char*> lists[] = {{&p.PetList(), "m_petAssets"}, {&p.SkinList(), "m_skinAssets"}};
    for (const auto& [list, name] : lists) {
        // The is_null test ends the search in both lists at the first match, so the pet list wins.
        for (size_t i = 0; i < list->Count() && entry.is_null(); ++i) {
            // Compares addresses, not ids, since separate entries can carry the same id. The
            // second skin gives list "m_skinAssets" and index 1.
            if ((*list)[i].get() == asset) entry = {{"list", name}, {"index", i}};
        }
    }
    return {{"m_id", asset->m_id}, {"m_score", asset->m_score}, {"entry", entry}};
}

}  // namespace

nlohmann::ordered_json PlayerJson::ToJson(const Player& p) {
    // ordered_json keeps insertion order, so the order of these assignments is the order of the
    // output.
    nlohmann::ordered_json j;
    j["m_version"] = p.Version();
    j["m_gamePoints"] = p.GamePoints();
    j["m_highestScore"] = p.HighestScore();
    j["m_highestPerfect"] = p.HighestPerfect();
    j["m_recentScore"] = p.RecentScore();
    j["m_cumulativeScore"] = p.CumulativeScore();
    j["m_cumulativePerfect"] = p.CumulativePerfect();
    j["m_latestCheckDay"] = p.LatestRewardedDay();
    j["m_feverValue"] = p.FeverValue();
    j["m_normalMission"] = p.NormalMission();
    j["m_normalMissionPoint"] = p.NormalMissionPoint();
    j["m_normalMissionStart"] = Text(p.MissionStart(MissionType::Normal));
    j["m_cumulativeMission"] = p.CumulativeMission();
    j["m_cumulativeMissionPoint"] = p.CumulativeMissionPoint();
    j["m_cumulativeMissionStart"] = Text(p.MissionStart(MissionType::Cumulative));
    j["m_isRated"] = p.IsRated();
    j["m_pet"] = p.Pet();
    j["m_skin"] = p.Skin();
    // Asks HasSkinList first because SkinList returns an empty list for a missing one, which would
    // hide the difference.
    j["m_skinAssets"] = p.HasSkinList() ? List(p.SkinList()) : nlohmann::ordered_json(nullptr);
    j["m_petAssets"] = p.HasPetList() ? List(p.PetList()) : nlohmann::ordered_json(nullptr);
    j["m_filePathName"] = Text(p.FilePathNameIfAny());
    j["m_curPetAsset"] = Current(p.CurPetAsset(), p);
    j["m_curSkinAsset"] = Current(p.CurSkinAsset(), p);
    return j;
}

}  // namespace Tavrin
