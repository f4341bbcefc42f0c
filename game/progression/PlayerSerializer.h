#pragma once
// The profile as the runtime's binary object graph ("player.dat"): the root class
// "Tavrin.Player" with its 23 members in declaration order, the two owned-item lists as the
// runtime's generic list over "Tavrin.Player+Asset" (_items as long as the capacity, _size,
// _version), and each asset written once however many members refer to it.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/progression/Player.h"
#include "platform/runtime/NrbfGraph.h"
#include "platform/runtime/NrbfWriter.h"

namespace Tavrin {

class PlayerSerializer {
public:
    // The display name of the game's code library in the file.
    static constexpr const char* LIBRARY_NAME = "Tavrin, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
    static constexpr const char* PLAYER_CLASS = "Tavrin.Player";
    static constexpr const char* ASSET_CLASS = "Tavrin.Player+Asset";
    // Larger than any profile could be; a bigger file is refused unread.
    static constexpr size_t MAX_FILE_BYTES = 1 << 20;

    // The file's bytes, appended to `out`. False (logged) only if the profile could not be laid
    // out, which would be a fault of this class; `out` is then not to be written anywhere.
    static bool Write(const Player& player, std::string& out);
    // The profile in `bytes`, exactly as stored (no repair); none with `error` set when the bytes
    // are not a profile: a format error, or a class or member layout other than the profile's.
    static std::unique_ptr<Player> Read(std::string_view bytes, std::string& error);

    // The graph Write lays out, and the profile a graph holds (the steps of Write and Read).
    static void ToGraph(const Player& player, Platform::Nrbf::Graph& graph);
    static std::unique_ptr<Player> FromGraph(const Platform::Nrbf::Graph& graph, std::string& error);

    // "System.Collections.Generic.List`1[[Tavrin.Player+Asset, <library>]]"
    static std::string ListClassName(std::string_view library);

    PlayerSerializer();
    // Write's bytes, for the saves of a running game: the graph, the writer's bookkeeping and
    // the bytes stay in this serializer for the next call, so a save once warm allocates
    // nothing. The bytes are valid until the next call; none (logged) where Write fails.
    const std::string* Serialize(const Player& player);

private:
    // The profile's objects, into a graph that holds its layouts already.
    void AddObjects(const Player& player, Platform::Nrbf::Graph& graph);

    Platform::Nrbf::Graph m_graph;
    Platform::Nrbf::GraphWriter m_writer;
    std::string m_bytes;
    Platform::Nrbf::TypeRef m_assetElement;
    // Each asset is one object however many members and elements refer to it.
    std::vector<std::pair<const Player::Asset*, uint32_t>> m_assetObjects;
    std::vector<Platform::Nrbf::Value> m_elements;
};

}  // namespace Tavrin
