/*
 * Converts a profile to and from the binary object graph of its file. Reading parses the bytes
 * into a graph, checks the root class against the MEMBERS table, then turns each value into a
 * member through one GraphReader. Writing puts the class layouts into a graph, adds the profile's
 * objects and lets the graph writer produce the bytes. Both directions keep identity: an asset
 * shared by several members is one object in the file and one shared pointer in memory. The table,
 * the pointer arrays in FromGraph and the value list in AddObjects are matched by position, so a
 * change to one needs the others changed too.
 */
#include "game/progression/PlayerSerializer.h"

#include <fmt/format.h>
#include <unordered_map>

#include "framework/core/Log.h"
#include "platform/runtime/NrbfReader.h"
#include "platform/runtime/NrbfWriter.h"

namespace Tavrin {

using namespace Platform::Nrbf;

namespace {

// How a member is stored. Each kind needs a case in ExpectedType for writing, in TypeMatches for
// checking and in FromGraph for reading.
enum class Field : uint8_t { Int, Bool, Text, List, Asset };

struct MemberInfo {
    const char* name;
    Field kind;
};

// The members of the profile class, in declaration order.
const MemberInfo MEMBERS[] = {
    {"m_version", Field::Int},
    {"m_gamePoints", Field::Int},
    {"m_highestScore", Field::Int},
    {"m_highestPerfect", Field::Int},
    {"m_recentScore", Field::Int},
    {"m_cumulativeScore", Field::Int},
    {"m_cumulativePerfect", Field::Int},
    {"m_latestCheckDay", Field::Int},
    {"m_feverValue", Field::Int},
    {"m_normalMission", Field::Int},
    {"m_normalMissionPoint", Field::Int},
    {"m_normalMissionStart", Field::Text},
    {"m_cumulativeMission", Field::Int},
    {"m_cumulativeMissionPoint", Field::Int},
    {"m_cumulativeMissionStart", Field::Text},
    {"m_isRated", Field::Bool},
    {"m_pet", Field::Int},
    {"m_skin", Field::Int},
    {"m_skinAssets", Field::List},
    {"m_petAssets", Field::List},
    {"m_filePathName", Field::Text},
    {"m_curPetAsset", Field::Asset},
    {"m_curSkinAsset", Field::Asset},
};
constexpr size_t MEMBER_COUNT = sizeof(MEMBERS) / sizeof(MEMBERS[0]);
// Catches a member added or removed here alone. It can't catch a changed order, which would pair
// names with the wrong values in AddObjects and FromGraph.
static_assert(MEMBER_COUNT == 23);

// The list's class name up to its library name; ListClassName appends the library and the closing
// brackets, and IsListClass tests both ends.
constexpr std::string_view LIST_PREFIX = "System.Collections.Generic.List`1[[Tavrin.Player+Asset, ";

// The type written for a member. Only an asset member uses `library`, since a list carries the
// library's name inside its own class name.
TypeRef ExpectedType(Field kind, uint32_t library) {
    switch (kind) {
        case Field::Int: return TypeRef::Primitive(PrimitiveType::Int32);
        case Field::Bool: return TypeRef::Primitive(PrimitiveType::Boolean);
        case Field::Text: return TypeRef::Of(BinaryType::String);
        case Field::List: return TypeRef::SystemClass(PlayerSerializer::ListClassName(PlayerSerializer::LIBRARY_NAME));
        case Field::Asset: return TypeRef::Class(PlayerSerializer::ASSET_CLASS, library);
    }
    return {};
}

// The size must exceed the prefix and the two brackets together, so a name with nothing between
// them is refused and the prefix and suffix can't overlap.
bool IsListClass(std::string_view name) {
    return name.size() > LIST_PREFIX.size() + 2 && name.substr(0, LIST_PREFIX.size()) == LIST_PREFIX &&
           name.substr(name.size() - 2) == "]]";
}

// Checks a declared member type against the one the profile has; the library of a list's
// element type and of the asset class may be any name.
bool TypeMatches(const TypeRef& found, Field kind) {
    // A layout without declared types passes here, and the check then rests on the values, whose
    // kinds are tested as they are read.
    if (found.binaryType == BinaryType::Untyped) return true;
    switch (kind) {
        case Field::Int: return found.binaryType == BinaryType::Primitive && found.primitive == PrimitiveType::Int32;
        case Field::Bool: return found.binaryType == BinaryType::Primitive && found.primitive == PrimitiveType::Boolean;
        // A text may also be declared as a plain object, because GraphReader::Text still requires
        // the value to be a string.
        case Field::Text: return found.binaryType == BinaryType::String || found.binaryType == BinaryType::Object;
        case Field::List: return found.binaryType == BinaryType::SystemClass && IsListClass(found.className);
        case Field::Asset: return found.binaryType == BinaryType::Class && found.className == PlayerSerializer::ASSET_CLASS;
    }
    return false;
}

// Turns graph values into profile members. One reader has to serve the whole profile, because its
// map of assets is what makes two references to one object end as the same pointer. Asset, List
// and Text return false with the error set, and the caller stops at the first failure.
class GraphReader {
public:
    GraphReader(const Graph& graph, std::string& error) : m_graph(graph), m_error(error) {}

    // Returns false so that a check can set the error and leave in one statement.
    bool Fail(std::string what) {
        m_error = std::move(what);
        return false;
    }

    // The pointer leads into the graph and is not owned by the caller. It is null, with the error
    // set, when the value is anything but a class instance.
    const Object* ClassObject(const Value& v, const char* what) {
        if (!v.IsObject()) {
            Fail(fmt::format("{} is not an object", what));
            return nullptr;
        }
        const Object& o = m_graph.objects[v.object];
        if (o.kind != Object::Kind::Class) {
            Fail(fmt::format("{} is not a class instance", what));
            return nullptr;
        }
        return &o;
    }

    // An asset object, shared with every other member or element that refers to it.
    bool Asset(const Value& v, const char* what, Player::AssetPtr& out) {
        if (v.IsNull()) {
            out.reset();
            return true;
        }
        // A value that is no object is looked up as UINT32_MAX, which is not stored as a key, so
        // it misses and ClassObject reports it. An object found here passed the layout checks on
        // its first reading.
        auto known = m_assets.find(v.IsObject() ? v.object : UINT32_MAX);
        if (known != m_assets.end()) {
            out = known->second;
            return true;
        }
        const Object* o = ClassObject(v, what);
        if (!o) return false;
        const ClassLayout& layout = m_graph.LayoutOf(*o);
        if (layout.name != PlayerSerializer::ASSET_CLASS) {
            return Fail(fmt::format("{} is a {}, not a {}", what, layout.name, PlayerSerializer::ASSET_CLASS));
        }
        static const char* const NAMES[] = {"m_id", "m_score"};
        if (layout.memberNames.size() != 2) return Fail(fmt::format("class {} has {} members, not 2", layout.name, layout.memberNames.size()));
        for (size_t i = 0; i < 2; ++i) {
            const TypeRef& t = layout.memberTypes[i];
            // Names are compared by position because the values are taken by index below. The
            // value is tested besides the declared type, since an untyped member passes
            // TypeMatches.
            if (layout.memberNames[i] != NAMES[i] || !TypeMatches(t, Field::Int) || !o->values[i].IsInt32()) {
                return Fail(fmt::format("class {} member {} is not the 32-bit integer {}", layout.name, i, NAMES[i]));
            }
        }
        auto asset = std::make_shared<Player::Asset>();
        asset->m_id = static_cast<int32_t>(o->values[0].i);
        asset->m_score = static_cast<int32_t>(o->values[1].i);
        // The map takes its own copy of the pointer before the move below empties `asset`; later
        // references to this object then get the same instance.
        m_assets.emplace(v.object, asset);
        out = std::move(asset);
        return true;
    }

    // A null value leaves `out` without a list, which is kept apart from a list that exists and
    // has no entries. AddObjects writes the two differently.
    bool List(const Value& v, const char* what, std::optional<Player::AssetList>& out) {
        if (v.IsNull()) {
            out.reset();
            return true;
        }
        const Object* o = ClassObject(v, what);
        if (!o) return false;
        const ClassLayout& layout = m_graph.LayoutOf(*o);
        if (!IsListClass(layout.name)) return Fail(fmt::format("{} is a {}, not a list of {}", what, layout.name, PlayerSerializer::ASSET_CLASS));
        if (layout.memberNames.size() != 3) return Fail(fmt::format("the list class has {} members, not 3", layout.memberNames.size()));
        // These members are found by name, so their order is free, unlike the order of an asset's
        // members. With exactly three members and all three names found, no other member can be
        // present.
        const int items = layout.Find("_items");
        const int size = layout.Find("_size");
        const int version = layout.Find("_version");
        if (items < 0 || size < 0 || version < 0) return Fail("the list class lacks one of _items, _size and _version");
        if (!o->values[size].IsInt32() || !o->values[version].IsInt32()) return Fail("the list's _size or _version is not a 32-bit integer");
        const Value& itemsValue = o->values[items];
        // The kind is tested before the array's shape, element type and length are relied on.
        if (!itemsValue.IsObject() || m_graph.objects[itemsValue.object].kind != Object::Kind::Array) {
            return Fail(fmt::format("the _items of {} is not an array", what));
        }
        const Object& array = m_graph.objects[itemsValue.object];
        if (array.shape != ArrayShape::Single || array.elementType.binaryType != BinaryType::Class ||
            array.elementType.className != PlayerSerializer::ASSET_CLASS) {
            return Fail(fmt::format("the _items of {} is not a one-dimensional array of {}", what, PlayerSerializer::ASSET_CLASS));
        }
        const int64_t count = o->values[size].i;
        // With an array of length 4, a size of 3 or 4 is accepted, and 5 or -1 is refused. This
        // must come before the casts to size_t, where a negative count would become a huge one.
        if (count < 0 || count > static_cast<int64_t>(array.length)) {
            return Fail(fmt::format("the list {} holds {} entries in an array of {}", what, count, array.length));
        }
        std::vector<Player::AssetPtr> entries;
        entries.reserve(static_cast<size_t>(count));
        // Starts at the full count and drops by one for each element met. A count of 3 with
        // elements in slots 0 and 2 ends at 1, the one empty entry.
        size_t nulls = static_cast<size_t>(count);
        for (const Value& element : array.values) {
            // Stopping at the first such slot relies on elements in ascending slot order, which is
            // how AddObjects lays them out.
            if (element.slot >= count) break;  // slots beyond the count are unused capacity
            Player::AssetPtr asset;
            if (!Asset(element, what, asset)) return false;
            entries.push_back(std::move(asset));
            --nulls;
        }
        if (nulls > 0) Orvix::Log::Warning(fmt::format("Profile list {} held {} empty entries; they were dropped", what, nulls));
        out.emplace();
        // The capacity passed on is the array's length, not the number of entries kept, because
        // AddObjects writes the capacity back as the length of _items.
        out->Restore(std::move(entries), static_cast<int32_t>(array.length), static_cast<int32_t>(o->values[version].i));
        return true;
    }

    // `object` is the string's object in the graph (UINT32_MAX for none).
    bool Text(const Value& v, const char* what, std::optional<std::string>& out, uint32_t& object) {
        // Set before any return, so a null text never looks like it shares an object with another
        // one when FromGraph compares them.
        object = UINT32_MAX;
        if (v.IsNull()) {
            out.reset();
            return true;
        }
        if (!v.IsObject() || m_graph.objects[v.object].kind != Object::Kind::String) return Fail(fmt::format("{} is not a string", what));
        // The text is copied, so the profile does not depend on the graph afterwards.
        out = m_graph.objects[v.object].text;
        object = v.object;
        return true;
    }

private:
    // The graph and the error string belong to the caller and must outlive the reader.
    const Graph& m_graph;
    std::string& m_error;
    // Assets already built, by their index in the graph's objects.
    std::unordered_map<uint32_t, Player::AssetPtr> m_assets;
};

}  // namespace

std::string PlayerSerializer::ListClassName(std::string_view library) {
    return fmt::format("{}{}]]", LIST_PREFIX, library);
}

namespace {
// The library and the layouts AddLayouts puts in an empty graph, in this order.
constexpr uint32_t LIBRARY = 0;
constexpr uint32_t ASSET_LAYOUT = 0;
constexpr uint32_t LIST_LAYOUT = 1;
constexpr uint32_t PLAYER_LAYOUT = 2;

// Empties the graph first, so the indices above hold whatever it contained. Moving an AddLayout
// call without changing those constants would make objects use the wrong class.
void AddLayouts(Graph& graph) {
    graph.Clear();
    graph.AddLibrary(PlayerSerializer::LIBRARY_NAME);

    ClassLayout asset;
    asset.name = PlayerSerializer::ASSET_CLASS;
    asset.library = LIBRARY;
    asset.memberNames = {"m_id", "m_score"};
    asset.memberTypes = {TypeRef::Primitive(PrimitiveType::Int32), TypeRef::Primitive(PrimitiveType::Int32)};
    graph.AddLayout(std::move(asset));

    ClassLayout list;
    // No library index is set for the list, as its type is a system class; the game's library
    // appears only inside the name.
    list.name = PlayerSerializer::ListClassName(PlayerSerializer::LIBRARY_NAME);
    list.memberNames = {"_items", "_size", "_version"};
    list.memberTypes = {TypeRef::Class(std::string(PlayerSerializer::ASSET_CLASS) + "[]", LIBRARY),
                        TypeRef::Primitive(PrimitiveType::Int32), TypeRef::Primitive(PrimitiveType::Int32)};
    graph.AddLayout(std::move(list));

    ClassLayout root;
    root.name = PlayerSerializer::PLAYER_CLASS;
    root.library = LIBRARY;
    // Names and types come from the table that FromGraph checks against, so the written layout is
    // one that reading accepts.
    for (const MemberInfo& m : MEMBERS) {
        root.memberNames.push_back(m.name);
        root.memberTypes.push_back(ExpectedType(m.kind, LIBRARY));
    }
    graph.AddLayout(std::move(root));
}
}  // namespace

// The element type is built once and reused for every array this serializer adds.
PlayerSerializer::PlayerSerializer() : m_assetElement(TypeRef::Class(ASSET_CLASS, LIBRARY)) {}

// The temporary serializer only lends its scratch lists; the layouts and objects go into the
// caller's graph.
void PlayerSerializer::ToGraph(const Player& player, Graph& graph) {
    AddLayouts(graph);
    PlayerSerializer().AddObjects(player, graph);
}

// Expects the layouts of AddLayouts and no objects from an earlier profile. Objects are added
// before whatever refers to them: assets, then their array, then the list, and the root last.
void PlayerSerializer::AddObjects(const Player& player, Graph& graph) {
    // The indices noted for the previous profile mean nothing in this graph, and an old address
    // could be in use again for another asset.
    m_assetObjects.clear();
    auto assetValue = [&](const Player::AssetPtr& a) {
        if (!a) return Value::Null();
        // Compared by address, so two assets with equal ids and scores stay two objects.
        for (const auto& [known, index] : m_assetObjects) {
            if (known == a.get()) return Value::Ref(index);
        }
        const uint32_t index = graph.AddClass(ASSET_LAYOUT, {Value::Int32(a->m_id), Value::Int32(a->m_score)});
        m_assetObjects.emplace_back(a.get(), index);
        return Value::Ref(index);
    };
    // A list never grown shares the runtime's one empty array, so two such lists refer to it.
    uint32_t emptyArray = UINT32_MAX;
    auto listValue = [&](const std::optional<Player::AssetList>& l) {
        if (!l) return Value::Null();
        uint32_t array;
        if (l->Capacity() == 0) {
            if (emptyArray == UINT32_MAX) emptyArray = graph.AddArray(m_assetElement, 0, {});
            array = emptyArray;
        } else {
            m_elements.clear();
            for (size_t i = 0; i < l->Count(); ++i) {
                Value v = assetValue((*l)[i]);
                // The slot is the entry's position, so a null entry leaves a gap: an asset, a null
                // and another asset give two elements in slots 0 and 2.
                v.slot = static_cast<uint32_t>(i);
                if (!v.IsNull()) m_elements.push_back(v);
            }
            // The array is as long as the capacity. Two entries with a capacity of 4 give length 4
            // with slots 0 and 1 filled.
            array = graph.AddArray(m_assetElement, static_cast<uint32_t>(l->Capacity()), m_elements);
        }
        return Value::Ref(graph.AddClass(LIST_LAYOUT, {Value::Ref(array), Value::Int32(static_cast<int32_t>(l->Count())), Value::Int32(l->Version())}));
    };
    // The runtime reads every empty text as its one empty string, so it writes them once; other
    // texts are shared only where the file they were read from shared them.
    const Player& p = player;
    const std::optional<std::string>* const texts[Player::TEXT_MEMBERS] = {&p.m_normalMissionStart, &p.m_cumulativeMissionStart,
                                                                          &p.m_filePathName};
    uint32_t textObjects[Player::TEXT_MEMBERS] = {};
    uint32_t emptyText = UINT32_MAX;
    // Has to run for the members in ascending order, since a later text can take over the object
    // noted for an earlier one.
    auto textValue = [&](uint8_t member) {
        const std::optional<std::string>& t = *texts[member];
        if (!t) return Value::Null();
        uint32_t& object = textObjects[member];
        if (t->empty()) {
            if (emptyText == UINT32_MAX) emptyText = graph.AddString(std::string_view());
            object = emptyText;
            return Value::Ref(object);
        }
        for (uint8_t earlier = 0; earlier < member; ++earlier) {
            // Texts must have been shared when read and still be equal now. If the first and third
            // came from one object and one has since changed, each gets a string of its own.
            // Equality also means the earlier text is not null, so its object index has been
            // filled in.
            if (p.m_textObjects[earlier] == p.m_textObjects[member] && *texts[earlier] == t) {
                object = textObjects[earlier];
                return Value::Ref(object);
            }
        }
        object = graph.AddString(*t);
        return Value::Ref(object);
    };

    // The list's elements are evaluated in order, so objects are added member by member.
    graph.root = graph.AddClass(PLAYER_LAYOUT, {
        Value::Int32(p.m_version), Value::Int32(p.m_gamePoints), Value::Int32(p.m_highestScore),
        Value::Int32(p.m_highestPerfect), Value::Int32(p.m_recentScore), Value::Int32(p.m_cumulativeScore),
        Value::Int32(p.m_cumulativePerfect), Value::Int32(p.m_latestCheckDay), Value::Int32(p.m_feverValue),
        Value::Int32(p.m_normalMission), Value::Int32(p.m_normalMissionPoint), textValue(0),
        Value::Int32(p.m_cumulativeMission), Value::Int32(p.m_cumulativeMissionPoint), textValue(1),
        Value::Boolean(p.m_isRated), Value::Int32(p.m_pet), Value::Int32(p.m_skin),
        listValue(p.m_skinAssets), listValue(p.m_petAssets), textValue(2),
        assetValue(p.m_curPetAsset), assetValue(p.m_curSkinAsset),
    });
}

// The whole layout is checked before a value is read. The graph must have a root object, as its
// index is used directly. A failure part way through discards the half-filled profile, so the
// caller gets a complete one or none.
std::unique_ptr<Player> PlayerSerializer::FromGraph(const Graph& graph, std::string& error) {
    GraphReader in(graph, error);
    const Object& root = graph.objects[graph.root];
    if (root.kind != Object::Kind::Class) {
        error = fmt::format("the file holds a {}, not a {}", root.kind == Object::Kind::String ? "string" : "array", PLAYER_CLASS);
        return nullptr;
    }
    const ClassLayout& layout = graph.LayoutOf(root);
    if (layout.name != PLAYER_CLASS) {
        error = fmt::format("the file holds a {}, not a {}", layout.name, PLAYER_CLASS);
        return nullptr;
    }
    // The count goes first, because the loop below indexes the layout's names and types up to
    // MEMBER_COUNT.
    if (layout.memberNames.size() != MEMBER_COUNT) {
        error = fmt::format("class {} has {} members, not {}", PLAYER_CLASS, layout.memberNames.size(), MEMBER_COUNT);
        return nullptr;
    }
    for (size_t i = 0; i < MEMBER_COUNT; ++i) {
        if (layout.memberNames[i] != MEMBERS[i].name) {
            error = fmt::format("class {} has member {} where {} belongs", PLAYER_CLASS, layout.memberNames[i], MEMBERS[i].name);
            return nullptr;
        }
        if (!TypeMatches(layout.memberTypes[i], MEMBERS[i].kind)) {
            error = fmt::format("member {} of {} has another type than the profile's", MEMBERS[i].name, PLAYER_CLASS);
            return nullptr;
        }
    }

    auto player = std::make_unique<Player>();
    Player& p = *player;
    // The integer members in table order with the other kinds left out, so positions differ from
    // the table's: m_cumulativeMission is entry 12 there and 11 here. An integer added to the
    // table needs its address at the matching place.
    int32_t* const ints[] = {&p.m_version, &p.m_gamePoints, &p.m_highestScore, &p.m_highestPerfect, &p.m_recentScore,
                             &p.m_cumulativeScore, &p.m_cumulativePerfect, &p.m_latestCheckDay, &p.m_feverValue,
                             &p.m_normalMission, &p.m_normalMissionPoint, &p.m_cumulativeMission,
                             &p.m_cumulativeMissionPoint, &p.m_pet, &p.m_skin};
    size_t nextInt = 0;
    int lists = 0, assets = 0;
    std::optional<std::string>* const texts[Player::TEXT_MEMBERS] = {&p.m_normalMissionStart, &p.m_cumulativeMissionStart,
                                                                    &p.m_filePathName};
    uint32_t textObjects[Player::TEXT_MEMBERS] = {};
    uint8_t nextText = 0;
    for (size_t i = 0; i < MEMBER_COUNT; ++i) {
        const Value& v = root.values[i];
        const char* name = MEMBERS[i].name;
        bool ok = true;
        switch (MEMBERS[i].kind) {
            case Field::Int:
                if (!v.IsInt32()) ok = in.Fail(fmt::format("member {} is not a 32-bit integer", name));
                else *ints[nextInt++] = static_cast<int32_t>(v.i);
                break;
            case Field::Bool:
                if (!v.IsBoolean()) ok = in.Fail(fmt::format("member {} is not a boolean", name));
                else p.m_isRated = v.i != 0;
                break;
            case Field::Text:
                ok = in.Text(v, name, *texts[nextText], textObjects[nextText]);
                ++nextText;
                break;
            // Told apart by order alone: the table has the skin list before the pet list, but the
            // current pet before the current skin.
            case Field::List: ok = in.List(v, name, lists++ == 0 ? p.m_skinAssets : p.m_petAssets); break;
            case Field::Asset: ok = in.Asset(v, name, assets++ == 0 ? p.m_curPetAsset : p.m_curSkinAsset); break;
        }
        if (!ok) return nullptr;
    }
    // Each text starts as its own group and joins that of the first earlier text read from the
    // same object. Objects 7, 9 and 7 give groups 0, 1 and 0; null texts stay on their own.
    for (uint8_t member = 0; member < Player::TEXT_MEMBERS; ++member) {
        p.m_textObjects[member] = member;
        for (uint8_t earlier = 0; earlier < member; ++earlier) {
            if (textObjects[member] != UINT32_MAX && textObjects[earlier] == textObjects[member]) {
                p.m_textObjects[member] = p.m_textObjects[earlier];
                break;
            }
        }
    }
    return player;
}

const std::string* PlayerSerializer::Serialize(const Player& player) {
    // The layouts are the same for every profile, so they are built on the first call and later
    // calls replace just the objects.
    if (m_graph.layouts.empty()) {
        AddLayouts(m_graph);
    } else {
        m_graph.ClearObjects();
    }
    AddObjects(player, m_graph);
    m_bytes.clear();
    std::string error;
    if (m_writer.Write(m_graph, m_bytes, &error)) return &m_bytes;
    Orvix::Log::Error("The profile could not be laid out for its file: " + error);
    return nullptr;
}

// Bytes are appended only after success, so a failure leaves `out` as it was.
bool PlayerSerializer::Write(const Player& player, std::string& out) {
    PlayerSerializer serializer;
    const std::string* bytes = serializer.Serialize(player);
    if (!bytes) return false;
    out += *bytes;
    return true;
}

std::unique_ptr<Player> PlayerSerializer::Read(std::string_view bytes, std::string& error) {
    // Checked before parsing, so an oversized file costs no graph; exactly 1048576 bytes is still
    // accepted.
    if (bytes.size() > MAX_FILE_BYTES) {
        error = fmt::format("the file is {} bytes, larger than any profile ({} at most)", bytes.size(), MAX_FILE_BYTES);
        return nullptr;
    }
    Graph graph;
    if (!ReadGraph(bytes, graph, error)) return nullptr;
    return FromGraph(graph, error);
}

}  // namespace Tavrin
