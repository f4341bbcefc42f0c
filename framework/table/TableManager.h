#pragma once
// Loads the game's data tables once per run: a working copy of every configured table resource,
// indexed and kept by its class. The intro scene initialises it before any other manager.
#include <map>
#include <memory>
#include <typeindex>
#include <vector>

#include "framework/core/SystemBehaviour.h"
#include "framework/table/Table.h"

namespace Orvix::Table {

class TableManager : public Generic::SystemBehaviour<TableManager> {
public:
    // Loads every table of m_tables in order (once; later calls do nothing). Two tables of the
    // same class stop the loading with an error before the second is initialised, so the first
    // stays the one in use. The callback is not called.
    void Initialize(InitializeCallback callback) override;

    // The working copy of the table of that class, or none.
    Table<>* GetInstance(std::type_index type) const;
    template <class T>
    T* GetInstance() const {
        return static_cast<T*>(GetInstance(std::type_index(typeid(T))));
    }
    bool IsInitialized() const { return m_initialized; }

    // The table resources to load, as the scene configures them.
    std::vector<std::shared_ptr<const Table<>>> m_tables;

private:
    std::map<std::type_index, std::unique_ptr<Table<>>> m_tableDict;
    bool m_initialized = false;
};

}  // namespace Orvix::Table
