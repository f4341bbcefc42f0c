/*
 * Shows a saved tower as one merged mesh. Load paints the base, takes the record from the prefetch
 * list or straight from disk into m_scratch and hands it to Build; without a usable record,
 * BuildDefault fills the same m_scratch with a tapering tower. Build places pooled blocks under
 * the block anchor, combines their meshes into the anchor's own mesh and gives the blocks back.
 * Prefetch may run on another thread: it touches no stack, only the list behind the mutex. A skin
 * change swaps the texture of the material the merged tower wears.
 */
#include "game/stacking/RecordStack.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <optional>
#include <vector>

#include "framework/core/EventMessenger.h"
#include "framework/core/Log.h"
#include "game/progression/SkinManager.h"
#include "game/stacking/ColorController.h"
#include "game/stacking/Entity.h"
#include "platform/core/Application.h"
#include "platform/core/Object.h"
#include "platform/render/Mesh.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/services/AtomicFile.h"

namespace Tavrin {

using Platform::Vector3;

void RecordStack::OnCreate() {
    Stack::OnCreate();
    m_isUpdated = true;
    EventMessenger::AddListener(Message::UpdateSkin, MessengerAction::Bind<&RecordStack::OnUpdateSkin>(this));
}

void RecordStack::OnStart() {
    Stack::OnStart();
    // The listener hears only of later changes, so the skin equipped by now is fetched once here.
    OnUpdateSkin();
}

void RecordStack::OnDestroy() {
    Stack::OnDestroy();
    // The binding has to name the same method and object as in OnCreate to match; a binding left
    // behind would point at a destroyed stack.
    EventMessenger::RemoveListener(Message::UpdateSkin, MessengerAction::Bind<&RecordStack::OnUpdateSkin>(this));
}

void RecordStack::OnUpdateSkin() {
    const std::shared_ptr<Platform::Texture> skin = SkinManager::EquippedTexture();
    Platform::Object* anchor = m_blockAnchor.Get();
    Platform::MeshRenderer* renderer = anchor ? anchor->GetComponent<Platform::MeshRenderer>() : nullptr;
    if (!skin || !renderer || !renderer->SharedMaterial()) return;
    // The texture goes into the shared material, so whatever else wears that material changes with
    // it.
    renderer->SharedMaterial()->SetMainTexture(skin);
}

void RecordStack::Prepare() {
    const Platform::Color c = m_colorController ? m_colorController->BlockColor() : Platform::Color(1.f);
    PaintBase(c);
}

namespace {
// A record read ahead, with the file's size and time when it was read.
struct Prefetched {
    std::string path;
    std::filesystem::file_time_type time;
    std::uintmax_t size = 0;
    StackRecordData data;
    StackRecordData::ParseResult result = StackRecordData::ParseResult::Missing;
    std::string reason;
    size_t trimmed = 0;
};

// The one hand-over between the reading thread and the main thread.
std::mutex& PrefetchMutex() {
    static std::mutex s_mutex;
    return s_mutex;
}
// Callers hold PrefetchMutex for as long as they use the returned reference.
std::vector<Prefetched>& PrefetchList() {
    static std::vector<Prefetched> s_list;
    return s_list;
}

// Uses the error-code overloads, so a missing or unreadable file gives false instead of an
// exception.
bool Stamp(const std::string& path, std::filesystem::file_time_type& time, std::uintmax_t& size) {
    std::error_code error;
    time = std::filesystem::last_write_time(path, error);
    if (error) return false;
    size = std::filesystem::file_size(path, error);
    return !error;
}

// The prefetched record of `path` when the file is as it was read; it leaves the list either way.
std::optional<Prefetched> TakePrefetched(const std::string& path) {
    std::optional<Prefetched> taken;
    {
        // The lock covers only the list; it is released before the file is looked at below, so the
        // disk access does not hold up the reading thread.
        std::lock_guard<std::mutex> lock(PrefetchMutex());
        std::vector<Prefetched>& list = PrefetchList();
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (it->path != path) continue;
            taken = std::move(*it);
            list.erase(it);
            break;
        }
    }
    std::filesystem::file_time_type time;
    std::uintmax_t size = 0;
    // The file is stamped again: if a round was saved after the read, its time or size differs,
    // the parsed copy is dropped and Load reads the file itself.
    if (taken && (!Stamp(path, time, size) || time != taken->time || size != taken->size)) taken.reset();
    return taken;
}
}  // namespace

// No separator is put in between, so the data path has to end with one.
std::string RecordStack::FilePath(const std::string& fileName) { return Platform::Application::PersistentDataPath() + fileName + ".dat"; }

void RecordStack::Prefetch(const std::string& path) {
    Prefetched read;
    read.path = path;
    // Stamped before the read on purpose: a write that lands during the read then leaves an older
    // stamp here, and TakePrefetched rejects the copy. Stamped afterwards, old contents could pass
    // for new.
    if (!Stamp(path, read.time, read.size)) return;  // nothing to read ahead
    read.result = read.data.LoadFile(path, &read.reason, &read.trimmed);
    // Locked only after parsing, so a Load on the main thread does not wait for it. An earlier
    // entry for the same path is replaced, which keeps one per path.
    std::lock_guard<std::mutex> lock(PrefetchMutex());
    std::vector<Prefetched>& list = PrefetchList();
    list.erase(std::remove_if(list.begin(), list.end(), [&path](const Prefetched& p) { return p.path == path; }), list.end());
    list.push_back(std::move(read));
}

bool RecordStack::Load(const std::string& fileName) {
    Prepare();
    const std::string path = FilePath(fileName);
    std::string reason;
    size_t trimmed = 0;
    using Result = StackRecordData::ParseResult;
    Result result;
    if (std::optional<Prefetched> read = TakePrefetched(path)) {
        m_scratch = std::move(read->data);
        result = read->result;
        reason = std::move(read->reason);
        trimmed = read->trimmed;
    } else {
        result = m_scratch.LoadFile(path, &reason, &trimmed);
    }
    if (result == Result::Ok) {
        if (trimmed > 0) {
            Orvix::Log::Warning(fmt::format("Stack record {} holds more than {} blocks; the top {} are left out", path,
                                            StackRecordData::MAX_BLOCKS, trimmed));
        }
        Build(m_scratch);
        return true;
    }
    // A missing file goes to the demonstration tower without a log entry; the other failures are
    // reported with their reason.
    if (result != Result::Missing) {
        const std::string why = reason.empty() ? StackRecordData::Describe(result) : reason;
        // The player's file is moved out of the way now, so the next saved round cannot
        // replace it unseen; an empty file holds nothing to keep.
        std::string aside;
        if (result != Result::Empty) {
            std::string error;
            const std::optional<std::string> kept = Platform::KeepAside(path, &error);
            aside = kept ? "; it is kept as " + *kept : "; it could not be kept aside (" + error + ")";
        }
        Orvix::Log::Warning(fmt::format("Stack record {}: {}{}; showing the demonstration tower", path, why, aside));
    }
    BuildDefault();
    return false;
}

// The first block takes the start block's full scale and later ones shrink by 4 percent each. From
// a width of 2 the next are 1.92 and 1.8432, and the twentieth is about 0.92 wide with its centre
// at height 10.
void RecordStack::BuildDefault() {
    const int n = m_isHighestStack ? DEMO_HIGHEST_STACKS : DEMO_RECENT_STACKS;
    Vector3 position(0.f, 0.5f, 0.f);
    Vector3 scale = m_startBlock ? m_startBlock->GetTransform().LocalScale() : Vector3(2.f, 0.5f, 2.f);
    m_scratch.m_stackData.clear();
    for (int i = 0; i < n; ++i) {
        const Platform::Color color = m_colorController ? m_colorController->BlockColor() : Platform::Color(1.f);
        m_scratch.m_stackData.emplace_back(position, scale, color);
        position += Vector3(0.f, 0.5f, 0.f);
        scale = Vector3(scale.x * 0.96f, 0.5f, scale.z * 0.96f);
    }
    Build(m_scratch);
}

void RecordStack::Build(const StackRecordData& stackRecordData) {
    Platform::Object* anchor = m_blockAnchor.Get();
    if (!anchor) {
        Orvix::Log::Error("[" + GetObject().Name() + "] A record stack needs a block anchor");
        return;
    }
    Platform::Transform& t = anchor->GetTransform();
    const Vector3 keptPosition = t.Position();
    const Platform::Quaternion keptRotation = t.Rotation();
    // The blocks' matrices below lead to world space. With the anchor unrotated at the origin,
    // that matches the anchor's own space, so the tower follows when its pose is put back. Merged
    // in place at x = 5, it would be shifted twice and show at x = 10.
    t.SetPosition(Vector3(0.f));
    t.SetRotation(Platform::IdentityRotation());
    // Only an active hierarchy is merged, so a hidden stack is shown for its build.
    anchor->SetActive(true);

    for (const StackData& data : stackRecordData.m_stackData) {
        Entity* block = InstantiateBlock(data.m_scale, data.m_color);
        // InstantiateBlock has logged the failure; the blocks placed so far are still merged.
        if (!block) break;
        block->AdjustUVs(data.m_scale);
        block->SetPosition(data.m_position);
    }

    // The anchor's own mesh is left from an earlier build; it is emptied below and so
    // contributes nothing, which is why it is not in the list.
    std::vector<Platform::MeshFilter*> filters;
    anchor->GetComponentsInChildren(filters, false);
    std::vector<Platform::CombineInstance> instances;
    instances.reserve(filters.size());
    Platform::MeshFilter* own = anchor->GetComponent<Platform::MeshFilter>();
    for (Platform::MeshFilter* filter : filters) {
        if (filter == own || !filter->SharedMesh()) continue;
        instances.push_back({filter->SharedMesh().get(), filter->GetTransform().LocalToWorldMatrix()});
    }
    for (Platform::MeshFilter* filter : filters) {
        if (filter != own) filter->GetObject().SetActive(false);
    }
    if (!own) own = anchor->AddComponent<Platform::MeshFilter>();
    // A mesh that is not the filter's own is replaced, because clearing it below would empty it
    // for its other users.
    if (!own->HasOwnMesh() || !own->SharedMesh()) own->SetMesh(std::make_shared<Platform::Mesh>());
    Platform::Mesh* merged = own->GetMesh();
    merged->Clear();
    merged->SetName(GetObject().Name() + " (merged)");
    merged->CombineMeshes(instances);

    Platform::MeshRenderer* renderer = anchor->GetComponent<Platform::MeshRenderer>();
    if (!renderer) renderer = anchor->AddComponent<Platform::MeshRenderer>();
    renderer->SetCastShadows(false);
    renderer->SetReceiveShadows(false);
    for (const Platform::Ref<Entity>& ref : m_blockList) {
        Entity* first = ref.Get();
        if (!first) continue;
        // The blocks were switched off above, so the search has to include inactive objects.
        if (const auto* r = first->GetObject().GetComponentInChildren<Platform::Renderer>(true)) {
            renderer->SetSharedMaterial(r->SharedMaterial());
        }
        break;
    }

    t.SetPosition(keptPosition);
    t.SetRotation(keptRotation);
    anchor->SetActive(true);
    // Comes last, as the merge and the material lookup still need the blocks.
    ClearBlocks();
}

size_t RecordStack::MergedVertexCount() const {
    const Platform::Object* anchor = m_blockAnchor.Get();
    const Platform::MeshFilter* own = anchor ? anchor->GetComponent<Platform::MeshFilter>() : nullptr;
    return own && own->SharedMesh() ? own->SharedMesh()->VertexCount() : 0;
}

}  // namespace Tavrin
