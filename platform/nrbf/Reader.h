#pragma once
// Reads an MS-NRBF stream into a Graph. The stream is untrusted: every fault (truncation, bad
// codes, unknown or duplicate ids, references of the wrong type, limits exceeded, no MessageEnd)
// is reported as an error, never a crash, and memory stays proportional to the input.
#include "platform/nrbf/Graph.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::nrbf {

struct ReadOptions {
    std::uint32_t maxRecords = 1u << 20;     ///< records of every kind, nulls and references too
    std::uint32_t maxStringBytes = 1u << 16; ///< one name, string or decimal
    std::uint32_t maxMembers = 1u << 12;     ///< members of one class
    std::uint32_t maxArrayLength = 1u << 24; ///< elements of one array, all dimensions together
    bool allowTrailingBytes = false;         ///< bytes after MessageEnd are an error unless set
};

/// Parses the stream into graph (cleared first). False on any fault, with a message that names the
/// byte offset in *error when given; the graph is then unspecified.
bool Read(std::string_view bytes, Graph& graph, std::string* error = nullptr,
          const ReadOptions& options = {});

} // namespace platform::nrbf
