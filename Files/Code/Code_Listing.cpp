// The code listing: collects what the program's files list while their static
// objects are constructed, and builds the link record's tables from it.
#include "Files/Code/Code_Listing.h"

#include <algorithm>
#include <cstring>

#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

// Zero before any static constructor runs, so listing order is free.
constinit CodeListingEntry* s_entries = nullptr;
// Each head points at the most recently constructed node of its kind, and the lists run from
// newest to oldest.
constinit CodeListingFunction* s_functions = nullptr;
constinit CodeListingVariable* s_variables = nullptr;

// What the last fill built.
struct CListingTables {
  // These four arrays belong to the listing and are replaced by each fill. The records and names
  // they point at are the listed ones, so freeing an array leaves those usable for the next fill.
  CompiledCodeEntry* code;
  bool* constructors;  // per code index
  int32_t codeCount;
  FunctionNameRecord** functions;
  VariableNameRecord** variables;
};
// With a count of 0 before the first fill, Code_Listing_Find gives -1 and
// Code_Listing_IsConstructor gives false without reading a table.
constinit CListingTables s_tables = {nullptr, nullptr, 0, nullptr, nullptr};

template <typename Node>
int32_t CountNodes(const Node* head) {
  int32_t n = 0;
  for (; head; head = head->next) ++n;
  return n;
}

// No constructor runs on the elements, so T has to be plain data. Callers ask for one element more
// than they fill, which leaves a zero slot at the end of the pointer lists.
template <typename T>
T* AllocArray(int32_t n) {
  return static_cast<T*>(QZ_ALLOC(static_cast<size_t>(n) * sizeof(T)));
}

bool NameLess(const char* a, const char* b) { return std::strcmp(a, b) < 0; }

// Entries sorted by name; a function listed twice keeps one entry.
void BuildCodeTable() {
  int32_t n = CountNodes(s_entries);
  auto** sorted = AllocArray<CodeListingEntry*>(n + 1);
  int32_t i = 0;
  for (CodeListingEntry* e = s_entries; e; e = e->next) sorted[i++] = e;
  // The sort is stable and the list is newest first, so of two entries with one name the one
  // constructed last comes first and is the one kept.
  std::stable_sort(sorted, sorted + n, [](const CodeListingEntry* a, const CodeListingEntry* b) {
    return NameLess(a->name, b->name);
  });
  s_tables.code = AllocArray<CompiledCodeEntry>(n + 1);
  s_tables.constructors = AllocArray<bool>(n + 1);
  int32_t count = 0;
  for (i = 0; i < n; ++i) {
    // Sorting puts equal names side by side, so comparing with the last kept entry is enough, even
    // for three in a row.
    if (count > 0 && std::strcmp(s_tables.code[count - 1].name, sorted[i]->name) == 0) {
      g_DebugConsole->Output("Code listing: %s is listed twice\n", sorted[i]->name);
      continue;
    }
    // The position counts kept entries, not i, so a dropped repeat leaves no gap: for names A, A,
    // B the entry B is reached at i = 2 but gets index 1 and self id 100001.
    sorted[i]->self->index = FUNCTION_INDEX_SCRIPT_BASE + count;
    s_tables.constructors[count] = sorted[i]->constructor;
    s_tables.code[count++] = {sorted[i]->name, sorted[i]->function, sorted[i]->self};
  }
  s_tables.codeCount = count;
  QZ_FREE(sorted);
}

// Repeated names are all kept here: several files may each hold a record for the same function,
// and each record needs its own index written at bind time.
void BuildFunctionList() {
  int32_t n = CountNodes(s_functions);
  s_tables.functions = AllocArray<FunctionNameRecord*>(n + 1);  // zeroed: the terminator
  int32_t i = 0;
  for (CodeListingFunction* f = s_functions; f; f = f->next) {
    f->record->index = -1;
    s_tables.functions[i++] = f->record;
  }
}

// The distinct fixed names in ascending order, one record each, then the
// repeated ones, then the runner-numbered ones. Returns the number of
// distinct fixed names.
int32_t BuildVariableList() {
  int32_t n = CountNodes(s_variables);
  auto** fixed = AllocArray<VariableNameRecord*>(n + 1);
  int32_t fixedCount = 0;
  for (CodeListingVariable* v = s_variables; v; v = v->next) {
    // Ids from an earlier load must go: the binding step skips records whose id is not negative,
    // so a stale number would never be assigned again.
    v->record->id = VARIABLE_ID_NONE;
    if (v->fixed) fixed[fixedCount++] = v->record;
  }
  std::stable_sort(fixed, fixed + fixedCount,
                   [](const VariableNameRecord* a, const VariableNameRecord* b) { return NameLess(a->name, b->name); });
  auto repeats = [&](int32_t i) { return i > 0 && std::strcmp(fixed[i - 1]->name, fixed[i]->name) == 0; };
  s_tables.variables = AllocArray<VariableNameRecord*>(n + 1);  // zeroed: the terminator
  int32_t out = 0;
  // Position and id advance together here, so the record at position p has id 100000 + p, which
  // storing the global names by position relies on. Sorted names hp, hp, x give hp 100000 and x
  // 100001, and the second hp waits for the next loop.
  for (int32_t i = 0; i < fixedCount; ++i) {
    if (repeats(i)) continue;
    fixed[i]->id = VARIABLE_ID_USER_BASE + out;
    s_tables.variables[out++] = fixed[i];
  }
  int32_t distinct = out;
  for (int32_t i = 0; i < fixedCount; ++i) {
    if (!repeats(i)) continue;
    // The record before it already has its id, from the first loop or from the previous step of
    // this one, so a run of equal names passes one id along.
    fixed[i]->id = fixed[i - 1]->id;
    s_tables.variables[out++] = fixed[i];
  }
  for (CodeListingVariable* v = s_variables; v; v = v->next)
    if (!v->fixed) s_tables.variables[out++] = v->record;
  QZ_FREE(fixed);
  return distinct;
}

}  // namespace

CodeListingEntry::CodeListingEntry(const char* name_, CompiledFunction function_, FunctionNameRecord* self_,
                                   bool constructor_)
    : name(name_), function(function_), self(self_), constructor(constructor_), next(s_entries) {
  s_entries = this;
}

CodeListingFunction::CodeListingFunction(FunctionNameRecord* record_) : record(record_), next(s_functions) {
  s_functions = this;
}

CodeListingVariable::CodeListingVariable(VariableNameRecord* record_, bool fixed_)
    : record(record_), fixed(fixed_), next(s_variables) {
  s_variables = this;
}

// A link record filled earlier still holds these pointers, so it must not be used after this until
// it is filled again.
void Code_Listing_Free() {
  QZ_FREE(s_tables.code);
  QZ_FREE(s_tables.constructors);
  QZ_FREE(s_tables.functions);
  QZ_FREE(s_tables.variables);
  s_tables = {nullptr, nullptr, 0, nullptr, nullptr};
}

void Code_Listing_Fill(CompiledCodeInfo* info) {
  Code_Listing_Free();
  BuildCodeTable();
  BuildFunctionList();
  int32_t fixedCount = BuildVariableList();
  // One count serves both uses, since a fixed id may name a global or an instance variable. With
  // no fixed names it is 0, and Code_Link_Prepare then leaves its counts as they were.
  info->globalVariableCount = fixedCount;
  info->instanceVariableCount = fixedCount;
  info->compiledFunctionCount = s_tables.codeCount;
  info->variableNames = s_tables.variables;
  info->functionNames = s_tables.functions;
  info->codeTable = s_tables.code;
  info->callStackHead = &g_CallStackHead;
}

int Code_Listing_Find(const char* name) {
  if (!name) return -1;
  for (int32_t i = 0; i < s_tables.codeCount; ++i)
    if (std::strcmp(s_tables.code[i].name, name) == 0) return i;
  return -1;
}

// The range test comes first, so the -1 that Code_Listing_Find returns for an unlisted name can be
// passed straight in.
bool Code_Listing_IsConstructor(int index) {
  return index >= 0 && index < s_tables.codeCount && s_tables.constructors[index];
}

void GetCompiledCodeInfo(CompiledCodeInfo* info) { Code_Listing_Fill(info); }
