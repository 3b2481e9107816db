#include "Files/DS/DS_TextForm.h"

#include <cstring>

#include "Files/Buffer/CStream.h"
#include "Files/Code/Code_Serialise.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/RuntimeError.h"
#include "Files/DS/DS_GCProxy.h"
#include "Files/DS/DS_Grid.h"
#include "Files/DS/DS_List.h"
#include "Files/DS/DS_Map.h"
#include "Files/DS/DS_Priority.h"
#include "Files/DS/DS_Queue.h"
#include "Files/DS/DS_Registry.h"
#include "Files/DS/DS_Stack.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {
constexpr int kWrittenVersion = 3;

// --- writing ---

// The text is two hexadecimal digits a byte, and a string: writing stops
// once the bytes' text would pass the longest string, and the text is then
// refused with the longest-string error.
class Writer {
 public:
  explicit Writer(int32_t base) : m_lastPosition(RefCountedString_MaxBytes() / 2) {
    m_stream.WriteInt32(base + kWrittenVersion);
  }
  void Int(int32_t v) { m_stream.WriteInt32(v); }
  void Value(const RValue* v) {
    if (!m_tooLong) m_tooLong = !WriteValue(&m_stream, v, m_lastPosition);
  }
  void Values(const RValue* values, int64_t n) {
    for (int64_t i = 0; i < n && !m_tooLong; ++i) Value(&values[i]);
  }
  char* Text() {
    if (m_tooLong || m_stream.m_position > m_lastPosition) {
      RuntimeError_ShowTooLong("write the structure", m_stream.m_position * 2);
      return nullptr;
    }
    return m_stream.ConvertToString();
  }

 private:
  CStream m_stream{0};
  int64_t m_lastPosition;
  bool m_tooLong = false;
};

// --- reading ---

// A record parsed from a text: its version word, then counts and values.
class Reader {
 public:
  Reader(const char* text, int32_t base) : m_budget{DS_MAX_ELEMENTS} {
    m_stream.ConvertFromString(text ? text : "");
    int32_t version = m_stream.ReadInt32();
    m_version = version - base;
    if (m_version < 1 || m_version > 3) m_version = 0;
  }
  bool Valid() const { return m_version != 0; }
  void UseLegacy(bool legacy) { m_layout = legacy ? VALUE_LAYOUT_LEGACY : m_version; }
  bool Legacy() const { return m_layout == VALUE_LAYOUT_LEGACY; }
  // Fewer than 4 bytes make no kind word: every value from there on reads
  // as the real 0 (as the empty text in the legacy layout).
  bool HasValueLeft() const { return m_stream.Remaining() >= 4; }
  int64_t Int() { return m_stream.ReadInt32(); }
  // A count the record's elements may hold: 0 .. the limit, else false.
  bool Count(int64_t n) const { return n >= 0 && n <= DS_MAX_ELEMENTS; }
  // Reads one value into a cell of a structure whose proxy field is given.
  void Into(RValue* cell, DS_GCProxy** proxy, int32_t kind, void* structure) {
    ScopedRValue read;
    ReadValue(read.value(), &m_stream, m_layout, &m_budget);
    DSProxy_EnsureFor(proxy, kind, structure, read.value());
    DS_StoreValue(cell, read.value(), *proxy);
  }
  // Reads n values into consecutive cells (the real 0 to start). Once the
  // record is used up every further value is what a missing one reads as,
  // so the rest is filled without reading.
  void IntoCells(RValue* cells, int64_t n, DS_GCProxy** proxy, int32_t kind, void* structure) {
    int64_t i = 0;
    for (; i < n && HasValueLeft(); ++i) Into(&cells[i], proxy, kind, structure);
    if (i >= n || !Legacy()) return;  // the cells already hold the real 0
    ScopedRValue missing;
    Into(missing.value());
    for (; i < n; ++i) RValue_Assign(&cells[i], missing.value());
  }
  // Reads one value into a holder the caller owns.
  void Into(RValue* fresh) { ReadValue(fresh, &m_stream, m_layout, &m_budget); }

 private:
  CStream m_stream{0};
  int m_version = 0;
  int m_layout = VALUE_LAYOUT_V3;
  ValueReadBudget m_budget;
};
}  // namespace

char* DSStack_WriteText(const CDS_Stack* stack) {
  Writer w(DS_TEXT_STACK);
  w.Int(stack->m_count);
  w.Values(stack->m_items, stack->m_count);
  return w.Text();
}

char* DSQueue_WriteText(const CDS_Queue* queue) {
  Writer w(DS_TEXT_QUEUE);
  w.Int(queue->m_tail);
  w.Int(queue->m_head);
  w.Int(queue->m_capacity);
  w.Values(queue->m_items, queue->m_capacity);
  return w.Text();
}

char* DSList_WriteText(const CDS_List* list) {
  Writer w(DS_TEXT_LIST);
  w.Int(list->m_count);
  w.Values(list->m_items, list->m_count);
  return w.Text();
}

char* DSMap_WriteText(const CDS_Map* map) {
  Writer w(DS_TEXT_MAP);
  w.Int(map->Size());
  map->ForEach([&](DSMapElement* e) {
    w.Value(&e->key);
    w.Value(&e->value);
  });
  return w.Text();
}

char* DSPriority_WriteText(const CDS_Priority* priority) {
  Writer w(DS_TEXT_PRIORITY);
  w.Int(priority->m_count);
  w.Values(priority->m_priorities, priority->m_count);
  w.Values(priority->m_values, priority->m_count);
  return w.Text();
}

char* DSGrid_WriteText(const CDS_Grid* grid) {
  Writer w(DS_TEXT_GRID);
  w.Int(grid->m_width);
  w.Int(grid->m_height);
  if (grid->m_cells)
    for (int32_t x = 0; x < grid->m_width; ++x)
      for (int32_t y = 0; y < grid->m_height; ++y) w.Value(grid->Cell(x, y));
  return w.Text();
}

void DSStack_ReadText(CDS_Stack* stack, const char* text, bool legacy) {
  Reader r(text, DS_TEXT_STACK);
  if (!r.Valid()) return;
  r.UseLegacy(legacy);
  int64_t count = r.Int();
  if (!r.Count(count) || !stack->ResetForRead(count)) return;
  r.IntoCells(stack->m_items, count, &stack->m_proxy, DS_KIND_STACK, stack);
}

void DSQueue_ReadText(CDS_Queue* queue, const char* text, bool legacy) {
  Reader r(text, DS_TEXT_QUEUE);
  if (!r.Valid()) return;
  r.UseLegacy(legacy);
  int64_t tail = r.Int(), head = r.Int(), slots = r.Int();
  if (!r.Count(slots) || !queue->ResetForRead(tail, head, slots)) return;
  r.IntoCells(queue->m_items, slots, &queue->m_proxy, DS_KIND_QUEUE, queue);
}

void DSList_ReadText(CDS_List* list, const char* text, bool legacy) {
  Reader r(text, DS_TEXT_LIST);
  if (!r.Valid()) return;
  r.UseLegacy(legacy);
  int64_t count = r.Int();
  if (!r.Count(count) || !list->ResetForRead(count)) return;
  r.IntoCells(list->m_items, count, &list->m_proxy, DS_KIND_LIST, list);
}

void DSPriority_ReadText(CDS_Priority* priority, const char* text, bool legacy) {
  Reader r(text, DS_TEXT_PRIORITY);
  if (!r.Valid()) return;
  r.UseLegacy(legacy);
  int64_t count = r.Int();
  if (!r.Count(count) || !priority->ResetForRead(count)) return;
  r.IntoCells(priority->m_priorities, count, &priority->m_proxy, DS_KIND_PRIORITY, priority);
  r.IntoCells(priority->m_values, count, &priority->m_proxy, DS_KIND_PRIORITY, priority);
}

void DSGrid_ReadText(CDS_Grid* grid, const char* text, bool legacy) {
  Reader r(text, DS_TEXT_GRID);
  if (!r.Valid()) return;
  r.UseLegacy(legacy);
  int64_t width = r.Int(), height = r.Int();
  if (!grid->SetSize(int32_t(width), int32_t(height))) return;
  if (!grid->m_cells) return;
  // Column order: x outer, y inner.
  ScopedRValue missing;
  bool usedUp = false;
  for (int32_t x = 0; x < grid->m_width; ++x)
    for (int32_t y = 0; y < grid->m_height; ++y) {
      if (!usedUp && !r.HasValueLeft()) {
        if (!r.Legacy()) return;  // the rest already holds the real 0
        r.Into(missing.value());
        usedUp = true;
      }
      if (usedUp)
        RValue_Assign(grid->Cell(x, y), missing.value());
      else
        r.Into(grid->Cell(x, y), &grid->m_proxy, DS_KIND_GRID, grid);
    }
}

// --- maps, with the old colon-separated form ---

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 0;
}

bool EndsField(char c) { return c == 0 || c == ':' || c == ','; }

// A real field: up to 16 hex digits, most significant byte first; digits
// beyond the sixteenth are passed over.
double OldReal(const char** p) {
  uint64_t bits = 0;
  int digits = 0;
  for (; !EndsField(**p); ++*p)
    if (digits < 16) {
      bits = bits << 4 | uint64_t(HexDigit(**p));
      ++digits;
    }
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

// A string field: hex pairs of its bytes (a lone last digit is dropped).
void OldString(const char** p, RValue* out) {
  std::string bytes;
  while (!EndsField(**p)) {
    char high = **p;
    ++*p;
    if (EndsField(**p)) break;
    bytes.push_back(char(HexDigit(high) * 16 + HexDigit(**p)));
    ++*p;
  }
  RValue_CreateString(out, bytes.c_str());
  out->kind = RVK_STRING;
}

void OldField(const char** p, bool isString, RValue* out) {
  out->flags = 0;
  if (isString) {
    OldString(p, out);
  } else {
    *out = RValue_MakeReal(OldReal(p));
  }
}

void ReadOldMap(CDS_Map* map, const char* text) {
  const char* p = text;
  while (*p) {
    int type = *p >= '0' && *p <= '3' ? *p - '0' : 0;
    if (*p) ++p;
    if (*p == ':') ++p;
    ScopedRValue key, value;
    OldField(&p, (type & 1) != 0, key.value());
    if (*p == ':') ++p;  // the separator between key and value
    OldField(&p, (type & 2) != 0, value.value());
    map->Insert(key.value(), value.value());
    while (*p && *p != ',') ++p;
    if (*p == ',') ++p;
  }
}
}  // namespace

void DSMap_ReadText(CDS_Map* map, const char* text) {
  map->Clear();
  if (!text || std::strlen(text) < 2) return;
  if (text[1] == ':') {
    ReadOldMap(map, text);
    return;
  }
  Reader r(text, DS_TEXT_MAP);
  if (!r.Valid()) return;
  int64_t count = r.Int();
  if (!r.Count(count)) return;
  for (int64_t i = 0; i < count; ++i) {
    if (!r.HasValueLeft()) {
      // Every missing pair is (0, 0): one add takes them all.
      RValue zero = RValue_MakeReal(0.0);
      map->Add(&zero, &zero);
      return;
    }
    ScopedRValue key, value;
    r.Into(key.value());
    r.Into(value.value());
    map->Add(key.value(), value.value());
  }
}
