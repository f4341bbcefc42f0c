#pragma once
// Reads an MS-NRBF file into an object graph. Built for files that may be corrupt or hostile:
// only the record types the format defines are taken; every length, count and id is checked
// against what is left of the file and against the limits below before anything is allocated;
// nesting is bounded; references must resolve to objects the file defines once; a graph with a
// reference cycle is refused (no file the game writes has one). Any failure is a format error
// with the byte offset it was found at, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/runtime/NrbfGraph.h"

namespace Platform::Nrbf {

struct ReadLimits {
    uint32_t maxDepth = 64;             // records nested inside records
    uint32_t maxArrayLength = 1u << 24; // elements of one array (null runs make huge ones cheap)
    uint32_t maxMembers = 65535;        // members of one class
    uint32_t maxRank = 32;              // dimensions of one array
};

// Fills `graph` (cleared first). On failure returns false and sets `error` to a one-line
// message such as "at byte 312: a run of 9 nulls overruns the array of 4 elements".
bool ReadGraph(std::string_view bytes, Graph& graph, std::string& error, const ReadLimits& limits = {});

}  // namespace Platform::Nrbf
