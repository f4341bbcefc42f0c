#pragma once
// Data tables: rows with a text id, indexed by id when the table is initialised.
//
// `Table<>` is the abstract table every table manager works with; `Table<T>` holds rows of type
// T (derived from Element). A table is a data resource: the table manager initialises a working
// copy of it, never the resource itself.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "framework/core/Log.h"
#include "framework/core/TypeName.h"
#include "framework/table/Element.h"

namespace Orvix::Table {

template <class T = void>
class Table;

template <>
class Table<void> {
public:
    virtual ~Table() = default;

    // Logs "Initialize table - " and the table's class name; tables extend it.
    virtual void Initialize() { Log::Info("Initialize table - " + TypeName()); }
    virtual void Uninitialize() {}
    virtual int Count() const = 0;
    virtual std::unique_ptr<Element> CreateElement() const = 0;
    // The row at a position; none when the position is negative or not below Count().
    virtual Element* IndexOf(int index) const = 0;
    // Appends a new empty row and returns it.
    virtual Element* AddElement() = 0;
    // Removes the row if it is one of this table's; returns whether it was.
    virtual bool Delete(const Element* element) = 0;
    // The row with an id; none for an empty or unknown id (and for rows skipped as duplicates).
    virtual Element* Find(std::string_view id) const = 0;

    // The working copy the table manager initialises: same rows, not yet indexed.
    virtual std::unique_ptr<Table<>> Clone() const = 0;
    // The class of the table, which the table manager keys its copies by.
    virtual std::type_index Type() const = 0;
    virtual std::string TypeName() const = 0;
};

template <class T>
class Table : public Table<> {
public:
    Table() = default;
    Table(const Table& other) : Table<>() {
        m_tables.reserve(other.m_tables.size());
        for (const auto& row : other.m_tables) m_tables.push_back(std::make_unique<T>(*row));
    }
    Table& operator=(const Table&) = delete;

    void Initialize() override {
        Table<>::Initialize();
        m_dictionary.clear();
        for (const auto& row : m_tables) {
            if (m_dictionary.count(row->m_id) != 0) {
                Log::Error("An element with the same key already exists in the dictionary.\nKey: " + row->m_id);
                continue;
            }
            m_dictionary.emplace(row->m_id, row.get());
            row->Update();
        }
    }

    int Count() const override { return static_cast<int>(m_tables.size()); }
    std::unique_ptr<Element> CreateElement() const override { return std::make_unique<T>(); }

    T* IndexOf(int index) const override {
        if (index < 0 || index >= Count()) return nullptr;
        return m_tables[static_cast<size_t>(index)].get();
    }

    T* AddElement() override {
        m_tables.push_back(std::make_unique<T>());
        return m_tables.back().get();
    }

    // Takes a filled row (loaders use this).
    T* AddElement(T row) {
        m_tables.push_back(std::make_unique<T>(std::move(row)));
        return m_tables.back().get();
    }

    bool Delete(const Element* element) override {
        for (auto it = m_tables.begin(); it != m_tables.end(); ++it) {
            if (it->get() != element) continue;
            for (auto d = m_dictionary.begin(); d != m_dictionary.end(); ++d) {
                if (d->second == element) {
                    m_dictionary.erase(d);
                    break;
                }
            }
            m_tables.erase(it);
            return true;
        }
        return false;
    }

    T* Find(std::string_view id) const override {
        if (id.empty()) return nullptr;
        const auto it = m_dictionary.find(id);
        return it == m_dictionary.end() ? nullptr : it->second;
    }

    const std::vector<std::unique_ptr<T>>& Rows() const { return m_tables; }

protected:
    std::vector<std::unique_ptr<T>> m_tables;
    std::map<std::string, T*, std::less<>> m_dictionary;
};

}  // namespace Orvix::Table
