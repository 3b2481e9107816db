// What the vertex-buffer files share: the groups of rows in registration
// order and the release-mode pairs of the writers.
#pragma once

#include <span>

#include "Files/Function/Table/Function_Table.h"

CBuiltinGroup VertexBuiltins_Buffers();  // creation, deletion, vertex_begin and vertex_end
CBuiltinGroup VertexBuiltins_Writers();  // the checked element writers
CBuiltinGroup VertexBuiltins_Drawing();  // submission, freezing and the queries
// A name release mode switches, with its checked and unchecked bodies.
struct VertexBuiltinPair {
  const char* name;
  BuiltinFunction checked;
  BuiltinFunction unchecked;
};
// The twelve writers'.
std::span<const VertexBuiltinPair> VertexWriters_Pairs();
