#pragma once
// Lays out an object graph in MS-NRBF exactly as the .NET runtime's binary object serializer
// does: header, the root's class record, its members with strings inline and other objects as
// member references, then the referenced objects breadth first, class records repeated as
// ClassWithId, null runs folded, the end record. Object and library ids come from one counter
// that advances on every visit of an object, as the runtime's does, so a graph the runtime
// deserialises and serialises again comes back byte for byte.
#include <string>

#include "platform/runtime/NrbfGraph.h"

namespace Platform::Nrbf {

// Appends the records to `out`. Fails (with `error` set and `out` partly written) only for a graph
// that cannot be written: an index out of range, a primitive member holding another type, a
// primitive array with missing elements.
bool WriteGraph(const Graph& graph, std::string& out, std::string* error = nullptr);

}  // namespace Platform::Nrbf
