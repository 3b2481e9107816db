#include "Files/DS/DS_Grid.h"

#include <cstring>
#include <string>
#include <vector>

#include "Files/Code/Code_Compare.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/RefCountedString.h"
#include "Files/GC/GC.h"
#include "Files/Code/Code_ReleaseMode.h"
#include "Files/DS/DS_GCProxy.h"
#include "Files/DS/DS_Registry.h"
#include "Files/Support/Support_Sort.h"
#include "Platform/MemoryManager/MemoryManager.h"

bool DSGrid_ChecksOn() { return !GetReleaseMode(); }

namespace {
bool IsString(const RValue* v) { return RValue_Kind(v) == RVK_STRING; }

// The first bytes of a text, ending on a whole UTF-8 character.
size_t CutToCharacter(const char* text, size_t length, size_t limit) {
  if (length <= limit) return length;
  size_t cut = limit;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return cut;
}

void Concatenate(RValue* cell, const RValue* value) {
  const char* a = RValue_GetCString(cell);
  const char* b = RValue_GetCString(value);
  std::string joined = std::string(a ? a : "") + (b ? b : "");
  joined.resize(CutToCharacter(joined.c_str(), joined.size(), size_t(DS_GRID_ADD_TEXT_MAX)));
  RValue_SetString(cell, joined.c_str());
}

RValue* NewCells(int64_t count) {
  return count > 0 ? static_cast<RValue*>(QZ_ALLOC(sizeof(RValue) * size_t(count))) : nullptr;
}
}  // namespace

CDS_Grid::~CDS_Grid() {
  ReleaseCells();
  DSProxy_Detach(&m_proxy);
}

void CDS_Grid::ReleaseCells() {
  int64_t n = CellCount();
  for (int64_t i = 0; i < n; ++i) RValue_Release(&m_cells[i]);
  QZ_FREE(m_cells);
  m_cells = nullptr;
}

void CDS_Grid::EnsureProxyFor(const RValue* value) { DSProxy_EnsureFor(&m_proxy, DS_KIND_GRID, this, value); }

bool CDS_Grid::SizeAllowed(int32_t w, int32_t h) {
  if (w < 1 || h < 1) return true;
  return int64_t(w) * int64_t(h) <= DS_MAX_ELEMENTS;
}

bool CDS_Grid::SetSize(int32_t w, int32_t h) {
  if (!SizeAllowed(w, h)) return false;
  ReleaseCells();
  m_width = w;
  m_height = h;
  if (w < 1 || h < 1) return true;
  m_cells = NewCells(int64_t(w) * h);  // zero bytes: the real 0
  if (m_cells) return true;
  m_width = m_height = 0;  // the cells could not be had (the allocator reported it)
  return false;
}

// Rows added or cut at the bottom keep every other cell where it is, so a
// grid grown a row at a time is not copied each time: the block grows by
// half again when it must move, and is given back only when far larger.
bool CDS_Grid::ResizeRows(int32_t h) {
  const int64_t count = int64_t(m_width) * h, old = CellCount();
  const int64_t room = MemoryManager_BlockSize(m_cells) / int64_t(sizeof(RValue));
  int64_t slots = 0;  // the block's new size in cells; 0 keeps it
  if (count > room)
    slots = room + room / 2 > count ? room + room / 2 : count;
  else if (room - count > 16 && room / 4 > count)
    slots = count + count / 2;
  for (int64_t i = count; i < old; ++i) RValue_Release(&m_cells[i]);
  if (slots) {
    auto* block = static_cast<RValue*>(QZ_REALLOC(m_cells, sizeof(RValue) * size_t(slots)));
    // A failed growth is reported by the allocator and changes nothing; a
    // failed shrink keeps the block it has.
    if (!block && count > old) return false;
    if (block) m_cells = block;
  }
  if (count > old) std::memset(static_cast<void*>(m_cells + old), 0, sizeof(RValue) * size_t(count - old));
  m_height = h;
  return true;
}

bool CDS_Grid::Resize(int32_t w, int32_t h) {
  if (!SizeAllowed(w, h)) return false;
  if (m_cells && w == m_width && h >= 1) return ResizeRows(h);
  RValue* cells = w >= 1 && h >= 1 ? NewCells(int64_t(w) * h) : nullptr;
  if (!cells && w >= 1 && h >= 1) return false;  // reported by the allocator; the grid stays as it was
  if (cells && m_cells) {
    int32_t keepW = w < m_width ? w : m_width;
    int32_t keepH = h < m_height ? h : m_height;
    for (int32_t y = 0; y < keepH; ++y)
      for (int32_t x = 0; x < keepW; ++x) {
        const RValue* old = Cell(x, y);
        EnsureProxyFor(old);
        DS_ConstructValue(&cells[x + int64_t(y) * w], old, m_proxy);
      }
  }
  ReleaseCells();
  m_cells = cells;
  m_width = w;
  m_height = h;
  return true;
}

void CDS_Grid::Apply(DSGridOp op, int32_t x, int32_t y, const RValue* value) {
  EnsureProxyFor(value);
  RValue* cell = Cell(x, y);
  switch (op) {
    case DS_GRID_SET:
      DS_StoreValue(cell, value, m_proxy);
      break;
    case DS_GRID_ADD:
      if (IsString(cell) && IsString(value)) {
        Concatenate(cell, value);
      } else if (!IsString(cell) && !IsString(value) && RValue_Kind(cell) != RVK_OBJECT &&
                 RValue_Kind(value) != RVK_OBJECT) {
        double sum = RValue_ToReal(cell) + RValue_ToReal(value);
        RValue_SetReal(cell, sum);
      } else {
        DS_StoreValue(cell, value, m_proxy);
      }
      break;
    case DS_GRID_MULTIPLY:
      if (IsString(cell) || IsString(value)) break;
      {
        double product = RValue_ToReal(cell) * RValue_ToReal(value);
        RValue_SetReal(cell, product);
      }
      break;
  }
}

void CDS_Grid::Clear(const RValue* value) {
  EnsureProxyFor(value);
  int64_t n = CellCount();
  for (int64_t i = 0; i < n; ++i) DS_StoreValue(&m_cells[i], value, m_proxy);
}

void CDS_Grid::Copy(const CDS_Grid* source) {
  if (source == this) return;
  RValue* cells = NewCells(source->CellCount());
  if (source->CellCount() > 0 && !cells) return;  // reported by the allocator; the grid stays as it was
  if (!m_proxy && source->m_proxy) DSProxy_Ensure(&m_proxy, DS_KIND_GRID, this);
  for (int64_t i = 0; i < source->CellCount(); ++i) DS_ConstructValue(&cells[i], &source->m_cells[i], m_proxy);
  ReleaseCells();
  m_cells = cells;
  m_width = source->m_width;
  m_height = source->m_height;
}

void CDS_Grid::Sort(int32_t column, bool ascending) {
  if (column < 0 || column >= m_width || !m_cells) return;
  const int direction = ascending ? 1 : -1;
  std::vector<int32_t> rows = Sort_Order(m_height, [&](int32_t a, int32_t b) {
    return RValue_Compare(Cell(column, a), Cell(column, b), g_DSPrecision, false) * direction < 0;
  });
  // Whole rows move; no reference changes hands.
  std::vector<RValue> moved(static_cast<size_t>(CellCount()));
  for (int32_t y = 0; y < m_height; ++y)
    std::memcpy(&moved[size_t(int64_t(y) * m_width)], Cell(0, rows[size_t(y)]), sizeof(RValue) * size_t(m_width));
  std::memcpy(m_cells, moved.data(), sizeof(RValue) * moved.size());
}

void CDS_Grid::MarkValues() const {
  int64_t n = CellCount();
  for (int64_t i = 0; i < n; ++i) GC_MarkRValue(&m_cells[i]);
}

// --- runner entry points ---

int32_t DSGrid_Create(int32_t width, int32_t height) {
  if (!CDS_Grid::SizeAllowed(width, height)) return -1;
  auto* grid = new CDS_Grid();
  if (!grid->SetSize(width, height)) {
    delete grid;
    return -1;
  }
  return g_DSGrids.Add(grid);
}

void DSGrid_Destroy(int32_t id) {
  CDS_Grid* grid = g_DSGrids.Get(id);
  if (!grid) return;
  delete grid;
  g_DSGrids.slots[id] = nullptr;
}
