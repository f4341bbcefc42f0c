/*
 * Clones the configured table resources, initialises the clones and files them under their runtime
 * class, so lookups hand out working copies and the const resources stay unchanged.
 */
#include "framework/table/TableManager.h"

#include "framework/core/Log.h"

namespace Orvix::Table {

void TableManager::Initialize(InitializeCallback) {
    if (m_initialized) return;
    for (const std::shared_ptr<const Table<>>& resource : m_tables) {
        if (!resource) continue;
        if (m_tableDict.count(resource->Type()) != 0) {
            Log::Error("An item with the same key has already been added. Key: " + resource->TypeName());
            return;
        }
        std::unique_ptr<Table<>> copy = resource->Clone();
        copy->Initialize();
        m_tableDict.emplace(copy->Type(), std::move(copy));
    }
    // Set only after the whole loop, so IsInitialized stays false when a duplicate class stopped
    // the loading.
    m_initialized = true;
}

Table<>* TableManager::GetInstance(std::type_index type) const {
    const auto it = m_tableDict.find(type);
    return it == m_tableDict.end() ? nullptr : it->second.get();
}

}  // namespace Orvix::Table
