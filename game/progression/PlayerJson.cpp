#include "game/progression/PlayerJson.h"

namespace Tavrin {
namespace {

nlohmann::ordered_json Text(const std::optional<std::string>& text) {
    return text ? nlohmann::ordered_json(*text) : nlohmann::ordered_json(nullptr);
}

nlohmann::ordered_json List(const Player::AssetList& list) {
    nlohmann::ordered_json entries = nlohmann::ordered_json::array();
    for (const Player::AssetPtr& a : list) entries.push_back({{"m_id", a->m_id}, {"m_score", a->m_score}});
    return {{"entries", entries}, {"capacity", list.Capacity()}, {"version", list.Version()}};
}

nlohmann::ordered_json Current(const Player::Asset* asset, const Player::AssetList& list, const char* listName) {
    if (!asset) return nullptr;
    nlohmann::ordered_json entry = nullptr;
    for (size_t i = 0; i < list.Count(); ++i) {
        if (list[i].get() == asset) {
            entry = {{"list", listName}, {"index", i}};
            break;
        }
    }
    return {{"m_id", asset->m_id}, {"m_score", asset->m_score}, {"entry", entry}};
}

}  // namespace

nlohmann::ordered_json PlayerJson::ToJson(const Player& p) {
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
    j["m_skinAssets"] = p.HasSkinList() ? List(p.SkinList()) : nlohmann::ordered_json(nullptr);
    j["m_petAssets"] = p.HasPetList() ? List(p.PetList()) : nlohmann::ordered_json(nullptr);
    j["m_filePathName"] = Text(p.FilePathNameIfAny());
    j["m_curPetAsset"] = Current(p.CurPetAsset(), p.PetList(), "m_petAssets");
    j["m_curSkinAsset"] = Current(p.CurSkinAsset(), p.SkinList(), "m_skinAssets");
    return j;
}

}  // namespace Tavrin
