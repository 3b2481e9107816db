// The state of running with-loops. A with-scope holds the loop's position
// in its instance list and the enclosing loop's scope of the same frame.
// The list lives in a with-data record that forked threads share, counted
// by refc; the record that drops to 0 gives its array back to the pool of
// its size class (log10 of the count it stored: 1-9 class 0 ... 10,000-99,999
// class 4; 100,000 and more are not pooled), its stored entries cleared so
// the pool keeps no instance reachable. Pools are the interpreter's own,
// most recently given back first.
#pragma once

#include <cstdint>
#include <memory>

#include "extensions/interpreter/support/Support_Value.h"

// What a with-loop's target was, which decides how its list was made (the
// record kinds ___struct___1, 2 and 3): an instance id (the list holds the
// id itself), any other number (an object index or a special target: the
// visited instances), any other value (a struct or instance: itself).
enum class EWithTarget { None = 0, InstanceId = 1, Number = 2, Other = 3 };

struct vrs_with_data {
  int64_t length = 0;  // the entries stored at the front of items
  CTessValue items;    // the instance list; it may be longer than length
  int64_t refc = 1;    // the with-scopes sharing the record
  EWithTarget target = EWithTarget::None;
};
using vrs_with_data_ref = std::shared_ptr<vrs_with_data>;

struct vrs_with_scope;
using vrs_with_scope_ref = std::shared_ptr<vrs_with_scope>;

struct vrs_with_scope {
  vrs_with_scope(vrs_with_data_ref data, vrs_with_scope_ref next);

  int64_t h_index = 0;  // the next entry to visit
  vrs_with_data_ref h_data;
  int64_t h_length;
  CTessValue h_array;
  vrs_with_scope_ref h_next;
};

// The size class of a count: 0 for counts up to 9 (and 0 or less), then the
// integer part of log10.
int vm__vrs_with_data_vrs_with_data_impl__class(double size);
// An array for a list of about size entries: the last one given back to the
// class's pool, else a new one of 10^class elements (size elements from
// class 5 on). It may be shorter than size; writes grow it.
CTessValue vm__vrs_with_data_vrs_with_data_impl__alloc(double size);
// One sharer fewer; at 0 the array goes back to its pool.
void vm__vrs_with_data_vrs_with_data_impl__destroy(vrs_with_data& data);
// A copy of the chain for a forked thread: each record shared (one more
// sharer), each position the scope's own.
vrs_with_scope_ref vrs_with_scope_copy(const vrs_with_scope_ref& scope);
// Gives back the records of the whole chain; the scopes stay as they are.
void vrs_with_scope_destroy(const vrs_with_scope_ref& scope);
