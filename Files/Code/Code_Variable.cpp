// The runner's variable-name tables and the name <-> id operations.
#include "Files/Code/Code_Variable.h"

#include <bit>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "Files/Code/Text.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Files/Variable/Table/Variable_BuiltIn.h"
#include "Platform/Globals/Globals.h"
#include "Platform/MemoryManager/MemoryManager.h"

CPtrArray g_GlobalVariableNames = {0, 0, 8, nullptr};
CPtrArray g_InstanceVariableNames = {0, 0, 8, nullptr};
uint64_t g_VariableNamesGeneration = 1;

namespace {

using CNameMap = CStringHashMap<int32_t>;

constexpr int32_t kNameTableGrowStep = 8;
constexpr const char* kUnknownVariable = "<unknown variable>";

// The loader's name list: names by id - 100000. It grows by one entry per
// name; the block behind it keeps room ahead so that a run of new names
// is not a copy of the whole list each.
struct CLoaderNames {
  char** items;
  int32_t count;
  int32_t room;
};
CLoaderNames s_loaderNames = {nullptr, 0, 0};
CNameMap* s_nameMap = nullptr;
CCodeLocals* s_codeLocals = nullptr;
int32_t s_codeLocalsCount = 0;

// The empty entries of the instance-variable table below its count, one
// bit each (set: empty), searched a word at a time from the lowest word
// that can hold one. Every run-time name takes the first empty entry, so a
// walk over the names from 0 would make n new names cost n^2 / 2 reads.
// Entries past those the bits describe are read once when the count has
// moved past them; a bit whose entry was filled some other way is dropped
// when the search meets it.
class CEmptyEntries {
 public:
  void Clear() {
    m_words.clear();
    m_covered = 0;
    m_firstWord = 0;
  }

  int32_t First(const CPtrArray& table) {
    Cover(table);
    for (size_t w = m_firstWord; w < m_words.size(); ++w) {
      for (uint64_t bits = m_words[w]; bits; bits &= bits - 1) {
        const auto i = static_cast<int32_t>(w * 64 + static_cast<size_t>(std::countr_zero(bits)));
        if (!table.items[i]) {
          m_firstWord = w;
          return i;
        }
        m_words[w] &= ~(uint64_t(1) << (i & 63));
      }
    }
    m_firstWord = m_words.size();
    return table.count;
  }

  void Filled(int32_t i) {
    if (i < m_covered) m_words[static_cast<size_t>(i) >> 6] &= ~(uint64_t(1) << (i & 63));
  }

 private:
  void Cover(const CPtrArray& table) {
    if (table.count < m_covered) Clear();  // cut shorter: read anew
    if (table.count == m_covered) return;
    m_words.resize((static_cast<size_t>(table.count) + 63) / 64, 0);
    for (int32_t i = m_covered; i < table.count; ++i) {
      if (table.items[i]) continue;
      const size_t w = static_cast<size_t>(i) >> 6;
      m_words[w] |= uint64_t(1) << (i & 63);
      if (w < m_firstWord) m_firstWord = w;
    }
    m_covered = table.count;
  }

  std::vector<uint64_t> m_words;
  int32_t m_covered = 0;
  size_t m_firstWord = 0;
};
CEmptyEntries s_instanceEmpty;

// The map owns its key texts.
void FreeNameKey(const char** key, CNameMap::Entry*) { MemoryManager_Free(const_cast<char*>(*key)); }

void FreeNameMap() {
  ++g_VariableNamesGeneration;
  if (!s_nameMap) return;
  s_nameMap->Clear();
  delete s_nameMap;
  s_nameMap = nullptr;
}

CNameMap* NameMap() {
  if (!s_nameMap) s_nameMap = Code_Variable_AllocNameMap<int32_t>(VARIABLE_NAME_MAP_BUCKETS, FreeNameKey);
  return s_nameMap;
}

void MapAdd(const char* name, int32_t id) {
  ++g_VariableNamesGeneration;
  NameMap()->Insert(String_Duplicate(name), id);
}

int32_t MapFind(const char* name) {
  if (!s_nameMap || !name) return VARIABLE_ID_NONE;
  const auto* entry = s_nameMap->Find(name);
  return entry ? entry->value : VARIABLE_ID_NONE;
}

void FreeNames(char** items, int32_t n) {
  for (int32_t i = 0; i < n; ++i) MemoryManager_Free(items[i]);
}

void EmptyTable(CPtrArray* table) {
  if (table == &g_InstanceVariableNames) s_instanceEmpty.Clear();
  if (table->items) FreeNames(table->items, table->capacity);
  PtrArray_SetLength(table, 0);
  table->growStep = kNameTableGrowStep;
}

// Stores a copy of name at position, growing by the grow step until it fits.
void TableStore(CPtrArray* table, int32_t position, const char* name) {
  if (position >= table->capacity) {
    int32_t step = table->growStep > 0 ? table->growStep : kNameTableGrowStep;
    int32_t capacity = table->capacity;
    while (capacity <= position) capacity += step;
    PtrArray_SetLength(table, capacity);
  }
  MemoryManager_Free(table->items[position]);
  table->items[position] = String_Duplicate(name);
  if (table->count < position + 1) table->count = position + 1;
}

// The first empty entry of the instance-variable table below its count,
// else the count.
int32_t FirstEmptyBelowCount(const CPtrArray* table) { return s_instanceEmpty.First(*table); }

// Makes the loader's list at least n entries long (new entries null).
void LoaderNamesCover(int32_t n) {
  if (n <= s_loaderNames.count) return;
  if (n > s_loaderNames.room) {
    int32_t room = s_loaderNames.room + s_loaderNames.room / 2;
    if (room < n) room = n;
    auto bytes = static_cast<size_t>(room) * sizeof(char*);
    s_loaderNames.items = static_cast<char**>(MemoryManager_Realloc(s_loaderNames.items, bytes, __FILE__, __LINE__));
    s_loaderNames.room = room;
  }
  std::memset(static_cast<void*>(s_loaderNames.items + s_loaderNames.count), 0,
              static_cast<size_t>(n - s_loaderNames.count) * sizeof(char*));
  s_loaderNames.count = n;
}

void FreeLoaderNames() {
  if (s_loaderNames.items) FreeNames(s_loaderNames.items, s_loaderNames.count);
  MemoryManager_Free(s_loaderNames.items);
  s_loaderNames = {nullptr, 0, 0};
}

// A user name sits at the same position of the loader's list and of the
// instance-variable table, whichever road made it: the data version picks
// the table names are read from, and a position one road took is never
// handed out by another.
void StoreUserName(int32_t position, const char* name) {
  LoaderNamesCover(position + 1);
  MemoryManager_Free(s_loaderNames.items[position]);
  s_loaderNames.items[position] = String_Duplicate(name);
  TableStore(&g_InstanceVariableNames, position, name);
}

}  // namespace

void PtrArray_SetLength(CPtrArray* array, int32_t n) {
  if (n <= 0) {
    MemoryManager_Free(array->items);
    array->items = nullptr;
    array->capacity = 0;
    array->count = 0;
    return;
  }
  // Growing is the only use; entries cut off by a shrink are let go first.
  if (n < array->capacity) FreeNames(array->items + n, array->capacity - n);
  auto bytes = static_cast<size_t>(n) * sizeof(char*);
  char** items = array->items;
  if (n < array->capacity || MemoryManager_BlockSize(items) < static_cast<int64_t>(bytes)) {
    // A table that grows by its step one name at a time would be copied
    // whole every step: a grown block keeps half as much again in reserve,
    // which the next steps take without moving it.
    const size_t reserve = n > array->capacity && array->capacity > 0 ? bytes + bytes / 2 : bytes;
    items = static_cast<char**>(MemoryManager_Realloc(items, reserve, __FILE__, __LINE__));
  }
  if (n > array->capacity)
    std::memset(static_cast<void*>(items + array->capacity), 0, static_cast<size_t>(n - array->capacity) * sizeof(char*));
  if (n < array->capacity && array == &g_InstanceVariableNames) s_instanceEmpty.Clear();
  array->items = items;
  array->capacity = n;
  if (array->count > n) array->count = n;
}

void Code_Variable_Init(int globalCapacity, int instanceCapacity) {
  EmptyTable(&g_GlobalVariableNames);
  EmptyTable(&g_InstanceVariableNames);
  if (globalCapacity > 0) PtrArray_SetLength(&g_GlobalVariableNames, globalCapacity);
  if (instanceCapacity > 0) PtrArray_SetLength(&g_InstanceVariableNames, instanceCapacity);
  // Called once per load; an earlier map and its names go.
  FreeNameMap();
  NameMap();
}

int Code_Variable_FindOrAddName(const char* name) {
  int builtin = Variable_BuiltIn_Find(name);
  if (builtin >= 0) return builtin;
  for (int32_t i = 0; i < s_loaderNames.count; ++i)
    if (s_loaderNames.items[i] && std::strcmp(s_loaderNames.items[i], name) == 0) return VARIABLE_ID_USER_BASE + i;
  // Entered in the map too, so that a member of that name made at run time
  // gets the loader's id.
  const int id = VARIABLE_ID_USER_BASE + s_loaderNames.count;
  Code_Variable_BindName(name, id);
  return id;
}

int Code_Variable_GetId(QZObjectBase*, const char* name) {
  int32_t id = MapFind(name);
  if (id != VARIABLE_ID_NONE) return id;
  int builtin = Variable_BuiltIn_Find(name);
  if (builtin >= 0) return builtin;
  int32_t position = FirstEmptyBelowCount(&g_InstanceVariableNames);
  StoreUserName(position, name);
  s_instanceEmpty.Filled(position);
  id = VARIABLE_ID_USER_BASE + position;
  MapAdd(name, id);
  return id;
}

int Code_Variable_FindGlobalOrAdd(const char* name, int, int) {
  for (int32_t i = 0; i < g_GlobalVariableNames.count; ++i) {
    const char* entry = g_GlobalVariableNames.items[i];
    if (entry && std::strcmp(entry, name) == 0) return i;
  }
  int32_t id = MapFind(name);
  if (id >= 0) return id;
  int builtin = Variable_BuiltIn_Find(name);
  if (builtin >= 0) return builtin;
  // The loader sized the table for its names; a table that is full anyway
  // grows rather than being written past its end.
  int32_t position = g_InstanceVariableNames.count;
  StoreUserName(position, name);
  id = VARIABLE_ID_USER_BASE + position;
  MapAdd(name, id);
  return id;
}

int Code_Variable_FindId(const char* name) { return MapFind(name); }

int Code_Variable_FindIdFor(QZObjectBase*, const char* name) { return MapFind(name); }

int Code_Variable_FindIdByKind(const char* name, int kind) {
  int builtin = Variable_BuiltIn_Find(name);
  if (builtin >= 0) return builtin;
  switch (kind) {
    case 0:
    case 1:
    case 2:
    case 4:
      return MapFind(name);
    default:
      return VARIABLE_ID_NONE;
  }
}

// An empty entry below the count gives null.
const char* Code_Variable_GetName(QZObjectBase*, int, int id) {
  if (id < VARIABLE_ID_USER_BASE) return Variable_BuiltIn_GetName(id);
  int32_t n = id - VARIABLE_ID_USER_BASE;
  if (!g_BytecodeV15) return n < s_loaderNames.count ? s_loaderNames.items[n] : kUnknownVariable;
  const CPtrArray& table = g_InstanceVariableNames;
  if (n >= table.count) return kUnknownVariable;
  return n < table.capacity ? table.items[n] : nullptr;
}

void Code_Variable_AddName(const char* name, int id) { MapAdd(name, id); }

void Code_Variable_SetGlobalName(int position, const char* name) {
  if (position >= 0) TableStore(&g_GlobalVariableNames, position, name);
}

void Code_Variable_BindName(const char* name, int id) {
  int32_t n = id - VARIABLE_ID_USER_BASE;
  if (n < 0) return;
  StoreUserName(n, name);
  MapAdd(name, id);
}

void Code_Variable_Shutdown() {}

namespace {

void FreeCodeLocals(CCodeLocals* entries, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    MemoryManager_Free(entries[i].codeName);
    if (entries[i].names) FreeNames(entries[i].names, entries[i].count);
    MemoryManager_Free(entries[i].names);
  }
  MemoryManager_Free(entries);
}

// Little-endian fields of the chunk, every read checked against its end.
struct CChunkReader {
  const uint8_t* data;
  size_t size;
  size_t pos;

  size_t Remaining() const { return size - pos; }
  bool ReadInt32(int32_t* out) {
    if (Remaining() < 4) return false;
    const uint8_t* p = data + pos;
    uint32_t u = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
                 static_cast<uint32_t>(p[3]) << 24;
    *out = static_cast<int32_t>(u);
    pos += 4;
    return true;
  }
};

// The name at offset in the image: null for offset 0; false when the
// offset or the name's terminator lies outside the image.
bool CopyImageName(const uint8_t* image, size_t imageSize, int32_t offset, char** out) {
  *out = nullptr;
  if (offset == 0) return true;
  if (offset < 0 || !image || static_cast<size_t>(offset) >= imageSize) return false;
  const void* end = std::memchr(image + offset, 0, imageSize - static_cast<size_t>(offset));
  if (!end) return false;
  *out = String_Duplicate(reinterpret_cast<const char*>(image + offset));
  return true;
}

bool ReadCodeLocals(CChunkReader* reader, const uint8_t* image, size_t imageSize, CCodeLocals* entry) {
  int32_t count = 0, nameOffset = 0;
  if (!reader->ReadInt32(&count) || !reader->ReadInt32(&nameOffset)) return false;
  if (count < 0 || static_cast<size_t>(count) > reader->Remaining() / 8) return false;
  if (!CopyImageName(image, imageSize, nameOffset, &entry->codeName)) return false;
  if (count == 0) return true;
  entry->names = static_cast<char**>(QZ_ALLOC(static_cast<size_t>(count) * sizeof(char*)));
  entry->count = count;
  for (int32_t i = 0; i < count; ++i) {
    int32_t localIndex = 0, localName = 0;
    reader->ReadInt32(&localIndex);  // the index is not kept
    reader->ReadInt32(&localName);
    if (!CopyImageName(image, imageSize, localName, &entry->names[i])) return false;
  }
  return true;
}

}  // namespace

bool Code_Variable_LoadCodeLocals(const uint8_t* data, size_t dataSize, const uint8_t* image, size_t imageSize) {
  FreeCodeLocals(s_codeLocals, s_codeLocalsCount);
  s_codeLocals = nullptr;
  s_codeLocalsCount = 0;
  CChunkReader reader{data, data ? dataSize : 0, 0};
  int32_t n = 0;
  if (!reader.ReadInt32(&n) || n < 0 || static_cast<size_t>(n) > reader.Remaining() / 8) return false;
  if (n == 0) return true;
  auto* entries = static_cast<CCodeLocals*>(QZ_ALLOC(static_cast<size_t>(n) * sizeof(CCodeLocals)));
  for (int32_t i = 0; i < n; ++i) {
    if (!ReadCodeLocals(&reader, image, imageSize, &entries[i])) {
      FreeCodeLocals(entries, n);
      return false;
    }
  }
  s_codeLocals = entries;
  s_codeLocalsCount = n;
  return true;
}

int Code_Variable_GetCodeLocalsCount() { return s_codeLocalsCount; }

const CCodeLocals* Code_Variable_GetCodeLocals(int entry) {
  return entry >= 0 && entry < s_codeLocalsCount ? &s_codeLocals[entry] : nullptr;
}

void Code_Variable_FreeAll() {
  EmptyTable(&g_GlobalVariableNames);
  EmptyTable(&g_InstanceVariableNames);
  FreeLoaderNames();
  FreeNameMap();
  FreeCodeLocals(s_codeLocals, s_codeLocalsCount);
  s_codeLocals = nullptr;
  s_codeLocalsCount = 0;
}

namespace {

// Before start-up both name tables have room for 8 names.
void InitVariableNameArrays() {
  for (CPtrArray* table : {&g_GlobalVariableNames, &g_InstanceVariableNames}) {
    table->items = static_cast<char**>(
        MemoryManager_Alloc(8 * sizeof(char*), "Files/Platform/cARRAY_CLASS", 275, true));
    table->capacity = 8;
    table->count = 0;
    table->growStep = kNameTableGrowStep;
  }
}

}  // namespace

QZ_GLOBAL(VariableNameArrays, InitVariableNameArrays, Code_Variable_FreeAll);
