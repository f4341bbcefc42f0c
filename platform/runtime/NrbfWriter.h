#pragma once
// Lays out an object graph in MS-NRBF exactly as the .NET runtime's binary object serializer
// does: header, the root's class record, its members with strings inline and other objects as
// member references, then the referenced objects breadth first, class records repeated as
// ClassWithId, null runs folded, the end record. Object and library ids come from one counter
// that advances on every visit of an object, as the runtime's does, so a graph the runtime
// deserialises and serialises again comes back byte for byte.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/NrbfGraph.h"

namespace Platform::Nrbf {

// Appends the records to `out`. Fails (with `error` set and `out` partly written) only for a graph
// that cannot be written: an index out of range, a primitive member holding another type, a
// primitive array with missing elements.
bool WriteGraph(const Graph& graph, std::string& out, std::string* error = nullptr);

// WriteGraph with the bookkeeping (ids given, classes written, objects waiting) kept from one
// graph to the next, so writing graphs no larger than before allocates nothing.
class GraphWriter {
public:
    bool Write(const Graph& graph, std::string& out, std::string* error = nullptr);

private:
    std::vector<int32_t> m_idOf;
    std::vector<int32_t> m_libraryId;
    std::vector<int32_t> m_metadataId;
    std::vector<uint32_t> m_queue;
};

}  // namespace Platform::Nrbf
