// The table of motion planning grids and the operations by grid id.
#include <vector>

#include "Files/Code/RValue.h"
#include "Files/Code/RuntimeError.h"
#include "Files/DS/DS_Grid.h"
#include "Files/DS/DS_Registry.h"
#include "Files/Motion/Motion_Grid.h"

namespace {

// A grid's id is its index here. The table owns the grids, and a null entry is a free slot.
std::vector<CGrid*> s_grids;

}  // namespace

int32_t MPGrid_Create(int32_t left, int32_t top, int32_t columns, int32_t rows, int32_t cellWidth,
                      int32_t cellHeight) {
  // Widened before multiplying: 65536 by 65536 would wrap to 0 in 32 bits and pass the limit. The
  // signs are tested separately because two negative counts give a positive product.
  const int64_t cells = int64_t(columns) * rows;
  if (columns < 0 || rows < 0 || cellWidth < 1 || cellHeight < 1 || cells > MPGRID_MAX_CELLS) return -1;
  auto* grid = new CGrid(left, top, columns, rows, cellWidth, cellHeight);
  // Reuses the lowest hole: with slots 0 and 2 taken, the new grid gets id 1.
  for (size_t i = 0; i < s_grids.size(); ++i) {
    if (s_grids[i]) continue;
    s_grids[i] = grid;
    return int32_t(i);
  }
  s_grids.push_back(grid);
  return int32_t(s_grids.size() - 1);
}

CGrid* MPGrid_Get(int32_t id) { return id >= 0 && size_t(id) < s_grids.size() ? s_grids[size_t(id)] : nullptr; }

void MPGrid_Destroy(int32_t id) {
  CGrid* grid = MPGrid_Get(id);
  if (!grid) return;
  // The slot is emptied, not erased, so the ids of later grids stay valid.
  s_grids[size_t(id)] = nullptr;
  delete grid;
}

void MPGrid_ClearAll(int32_t id) {
  if (CGrid* grid = MPGrid_Get(id)) grid->ClearAll();
}

namespace {
void SetCell(int32_t id, int32_t h, int32_t v, int32_t value) {
  CGrid* grid = MPGrid_Get(id);
  // Inside must come first, since Cell only computes an index: with 10 rows, (0, 10) would land on
  // cell (1, 0).
  if (grid && grid->Inside(h, v)) grid->Cell(h, v) = value;
}
}  // namespace

void MPGrid_AddCell(int32_t id, int32_t h, int32_t v) { SetCell(id, h, v, MPGRID_BLOCKED); }

void MPGrid_ClearCell(int32_t id, int32_t h, int32_t v) { SetCell(id, h, v, MPGRID_FREE); }

void MPGrid_AddRectangle(int32_t id, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (CGrid* grid = MPGrid_Get(id)) grid->SetRectangle(x1, y1, x2, y2, MPGRID_BLOCKED);
}

void MPGrid_ClearRectangle(int32_t id, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (CGrid* grid = MPGrid_Get(id)) grid->SetRectangle(x1, y1, x2, y2, MPGRID_FREE);
}

void MPGrid_AddInstance(int32_t id, CInstance* instance, bool precise) {
  CGrid* grid = MPGrid_Get(id);
  if (grid && instance) grid->AddInstance(instance, precise);
}

int32_t MPGrid_GetCell(int32_t id, int32_t h, int32_t v) {
  const CGrid* grid = MPGrid_Get(id);
  // A blocked cell also reads -1, so the result alone does not tell it from a missing grid or
  // cell.
  return grid && grid->Inside(h, v) ? grid->Cell(h, v) : -1;
}

bool MPGrid_Path(int32_t id, CMotionPath* path, int32_t xs, int32_t ys, int32_t xg, int32_t yg, bool diagonal) {
  CGrid* grid = MPGrid_Get(id);
  return grid && grid->FindPath(path, xs, ys, xg, yg, diagonal);
}

void MPGrid_ToDSGrid(int32_t id, int32_t dsGrid) {
  const CGrid* grid = MPGrid_Get(id);
  int32_t count = 0;
  CDS_Grid** table = DSGrid_GetTable(&count);
  // The id is checked against the count that DSGrid_GetTable has just stored, before the table is
  // indexed.
  CDS_Grid* target = dsGrid >= 0 && dsGrid < count && table ? table[dsGrid] : nullptr;
  if (!grid || !target) {
    RuntimeError_Show("Invalid source or destination grid");
    return;
  }
  // Equal sizes let the loops below use one pair of coordinates for both grids.
  if (target->m_width != grid->Columns() || target->m_height != grid->Rows()) {
    RuntimeError_Show("Error, grid sizes do not match (mp_grid_to_ds_grid) ");
    return;
  }
  for (int32_t y = 0; y < grid->Rows(); ++y) {
    for (int32_t x = 0; x < grid->Columns(); ++x) {
      const RValue value = RValue_MakeReal(grid->Cell(x, y));
      target->Apply(DS_GRID_SET, x, y, &value);
    }
  }
}

int32_t MPGrid_CountUsed(int32_t* tableSize) {
  int32_t used = 0;
  for (const CGrid* grid : s_grids) used += grid ? 1 : 0;
  *tableSize = int32_t(s_grids.size());
  return used;
}

void MPGrid_FreeAll() {
  // Deleting a null slot does nothing, so holes need no test.
  for (CGrid* grid : s_grids) delete grid;
  // With the table empty, the next grid created gets id 0 again, so ids kept from before may name
  // a new grid.
  s_grids.clear();
  s_grids.shrink_to_fit();
  MPGrid_ReleaseQueue();
}
