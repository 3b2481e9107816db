// The ds_grid builtins, with the two forms of ds_grid_get and ds_grid_set
// (with and without checks) and the accessors of translated code. Main
// thread only; no lock.
#include <array>

#include "Files/Code/Code_Function.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/DS/DS_Grid.h"
#include "Files/DS/DS_TextForm.h"
#include "Files/Function/Function_DS_Common.h"
#include "Files/Code/Code_ReleaseMode.h"
#include "Files/Function/Function_DS_Grid.h"

using namespace ds_builtins;

namespace {
[[gnu::always_inline]] inline CDS_Grid* Grid(const RValue* args) { return Checked(g_DSGrids, args, 0); }

void OutOfBounds(const char* direction, int32_t id, int32_t x, int32_t y, const CDS_Grid* g) {
  g_OutputConsole->Output("Grid %d, index out of bounds %s [%d,%d] - size is [%d,%d]\n", id, direction, x, y,
                          g->m_width, g->m_height);
}

// The single-cell forms: a position outside prints the writing line.
void ApplyCell(const RValue* args, DSGridOp op, RValue* old) {
  int32_t id = Arg_ReadInt32(args, 0);
  CDS_Grid* g = Grid(args);
  if (!g) return;
  int32_t x = Arg_ReadInt32(args, 1), y = Arg_ReadInt32(args, 2);
  if (!g->Inside(x, y)) {
    OutOfBounds("writing", id, x, y, g);
    return;
  }
  if (old) RValue_Assign(old, g->Cell(x, y));
  // A value no collector proxy or barrier concerns is stored as Apply stores it.
  if (op == DS_GRID_SET && !DS_NeedsProxy(&args[3])) {
    RValue_Assign(g->Cell(x, y), &args[3]);
    return;
  }
  g->Apply(op, x, y, &args[3]);
}

// The rectangle (x1, y1, x2, y2) and the disk (x, y, r) after the grid, read in argument order.
std::array<int32_t, 4> RectArgs(const RValue* args) { return Arg_GetRun<4>(args, 1, Arg_GetInt32); }
std::array<double, 3> DiskArgs(const RValue* args) { return Arg_GetRun<3>(args, 1, Arg_GetReal); }

void Region(const RValue* args, DSGridOp op) {
  CDS_Grid* g = Grid(args);
  if (!g) return;
  const auto [x1, y1, x2, y2] = RectArgs(args);
  g->ApplyRegion(op, x1, y1, x2, y2, &args[5]);
}

void Disk(const RValue* args, DSGridOp op) {
  CDS_Grid* g = Grid(args);
  if (!g) return;
  const auto [x, y, r] = DiskArgs(args);
  g->ApplyDisk(op, x, y, r, &args[4]);
}

void GridRegion(const RValue* args, DSGridOp op) {
  CDS_Grid* g = Grid(args);
  if (!g) return;
  CDS_Grid* source = Checked(g_DSGrids, args, 1);
  if (!source) return;
  const auto [x1, y1, x2, y2, x, y] = Arg_GetRun<6>(args, 2, Arg_GetInt32);
  g->ApplyGridRegion(op, source, x1, y1, x2, y2, x, y);
}

enum Answer { EXISTS, FOUND_X, FOUND_Y };

void Found(RValue& result, bool hit, const DSGridCell& cell, Answer answer) {
  switch (answer) {
    case EXISTS: SetReal(result, hit ? 1.0 : 0.0); break;
    case FOUND_X: SetReal(result, hit ? cell.x : -1); break;
    case FOUND_Y: SetReal(result, hit ? cell.y : -1); break;
  }
}

void FindInRegion(RValue& result, const RValue* args, Answer answer) {
  CDS_Grid* g = Grid(args);
  if (!g) return;
  DSGridCell cell{};
  const auto [x1, y1, x2, y2] = RectArgs(args);
  bool hit = g->RegionFind(x1, y1, x2, y2, &args[5], &cell);
  Found(result, hit, cell, answer);
}

void FindInDisk(RValue& result, const RValue* args, Answer answer) {
  CDS_Grid* g = Grid(args);
  if (!g) return;
  DSGridCell cell{};
  const auto [x, y, r] = DiskArgs(args);
  bool hit = g->DiskFind(x, y, r, &args[4], &cell);
  Found(result, hit, cell, answer);
}

void RegionExtreme(RValue& result, const RValue* args, bool maximum, const char* warning) {
  CDS_Grid* g = Grid(args);
  if (!g) return;
  const auto [x1, y1, x2, y2] = RectArgs(args);
  g->RegionExtreme(maximum, x1, y1, x2, y2, &result, warning);
}

void DiskExtreme(RValue& result, const RValue* args, bool maximum, const char* warning) {
  CDS_Grid* g = Grid(args);
  if (!g) return;
  const auto [x, y, r] = DiskArgs(args);
  g->DiskExtreme(maximum, x, y, r, &result, warning);
}

QZ_BUILTIN(F_ds_grid_create) {
  SetReal(result, -1);
  int32_t w = Arg_ReadInt32(args, 0), h = Arg_ReadInt32(args, 1);
  if (!CDS_Grid::SizeAllowed(w, h)) {
    RuntimeError_Show(DS_GRID_TOO_LARGE_MESSAGE, w, h);
    return;
  }
  SetReal(result, DSGrid_Create(w, h));
}

QZ_BUILTIN(F_ds_grid_destroy) {
  if (Grid(args)) DSGrid_Destroy(Arg_ReadInt32(args, 0));
}

QZ_BUILTIN(F_ds_grid_copy) {
  CDS_Grid* destination = Grid(args);
  if (!destination) return;
  if (CDS_Grid* source = Checked(g_DSGrids, args, 1)) destination->Copy(source);
}

QZ_BUILTIN(F_ds_grid_resize) {
  CDS_Grid* g = Grid(args);
  if (!g) return;
  int32_t w = Arg_ReadInt32(args, 1), h = Arg_ReadInt32(args, 2);
  if (!CDS_Grid::SizeAllowed(w, h)) {
    RuntimeError_Show(DS_GRID_TOO_LARGE_MESSAGE, w, h);
    return;
  }
  g->Resize(w, h);  // cells that cannot be had leave the grid as it was (reported)
}

QZ_BUILTIN(F_ds_grid_width) {
  SetReal(result, 0);
  if (CDS_Grid* g = Grid(args)) SetReal(result, g->m_width);
}

QZ_BUILTIN(F_ds_grid_height) {
  SetReal(result, 0);
  if (CDS_Grid* g = Grid(args)) SetReal(result, g->m_height);
}

QZ_BUILTIN(F_ds_grid_clear) {
  if (CDS_Grid* g = Grid(args)) g->Clear(&args[1]);
}

QZ_BUILTIN(F_ds_grid_set) { ApplyCell(args, DS_GRID_SET, nullptr); }

QZ_BUILTIN(F_ds_grid_set_pre) {
  ApplyCell(args, DS_GRID_SET, nullptr);
  RValue_Assign(&result, &args[3]);
}

QZ_BUILTIN(F_ds_grid_set_post) { ApplyCell(args, DS_GRID_SET, &result); }

QZ_BUILTIN(F_ds_grid_add) { ApplyCell(args, DS_GRID_ADD, nullptr); }

QZ_BUILTIN(F_ds_grid_multiply) { ApplyCell(args, DS_GRID_MULTIPLY, nullptr); }

QZ_BUILTIN(F_ds_grid_set_region) { Region(args, DS_GRID_SET); }
QZ_BUILTIN(F_ds_grid_add_region) { Region(args, DS_GRID_ADD); }
QZ_BUILTIN(F_ds_grid_multiply_region) { Region(args, DS_GRID_MULTIPLY); }
QZ_BUILTIN(F_ds_grid_set_disk) { Disk(args, DS_GRID_SET); }
QZ_BUILTIN(F_ds_grid_add_disk) { Disk(args, DS_GRID_ADD); }
QZ_BUILTIN(F_ds_grid_multiply_disk) { Disk(args, DS_GRID_MULTIPLY); }
QZ_BUILTIN(F_ds_grid_set_grid_region) { GridRegion(args, DS_GRID_SET); }
QZ_BUILTIN(F_ds_grid_add_grid_region) { GridRegion(args, DS_GRID_ADD); }
QZ_BUILTIN(F_ds_grid_multiply_grid_region) { GridRegion(args, DS_GRID_MULTIPLY); }

QZ_BUILTIN(F_ds_grid_get) {
  int32_t id = Arg_ReadInt32(args, 0);
  CDS_Grid* g = Grid(args);
  if (!g) return;
  int32_t x = Arg_ReadInt32(args, 1), y = Arg_ReadInt32(args, 2);
  if (!g->Inside(x, y)) {
    OutOfBounds("reading", id, x, y, g);
    return;
  }
  RValue_Assign(&result, g->Cell(x, y));
}

// The forms bound while checks are off: no report, no message, and nothing
// outside the grid is touched.
QZ_BUILTIN(F_ds_grid_get_unchecked) {
  CDS_Grid* g = g_DSGrids.Get(Arg_ReadInt32(args, 0));
  int32_t x = Arg_ReadInt32(args, 1), y = Arg_ReadInt32(args, 2);
  if (g && g->Inside(x, y)) RValue_Assign(&result, g->Cell(x, y));
}

QZ_BUILTIN(F_ds_grid_set_unchecked) {
  CDS_Grid* g = g_DSGrids.Get(Arg_ReadInt32(args, 0));
  int32_t x = Arg_ReadInt32(args, 1), y = Arg_ReadInt32(args, 2);
  if (g && g->Inside(x, y)) g->Apply(DS_GRID_SET, x, y, &args[3]);
}

QZ_BUILTIN(F_ds_grid_get_sum) {
  CDS_Grid* g = Grid(args);
  if (!g) return;
  const auto [x1, y1, x2, y2] = RectArgs(args);
  SetReal(result, g->RegionSum(x1, y1, x2, y2));
}

QZ_BUILTIN(F_ds_grid_get_max) { RegionExtreme(result, args, true, DS_GRID_MAX_WARNING); }

QZ_BUILTIN(F_ds_grid_get_min) { RegionExtreme(result, args, false, DS_GRID_MIN_WARNING); }

QZ_BUILTIN(F_ds_grid_get_mean) {
  CDS_Grid* g = Grid(args);
  if (!g) return;
  const auto [x1, y1, x2, y2] = RectArgs(args);
  SetReal(result, g->RegionMean(x1, y1, x2, y2));
}

QZ_BUILTIN(F_ds_grid_get_disk_sum) {
  CDS_Grid* g = Grid(args);
  if (!g) return;
  const auto [x, y, r] = DiskArgs(args);
  SetReal(result, g->DiskSum(x, y, r));
}

QZ_BUILTIN(F_ds_grid_get_disk_max) { DiskExtreme(result, args, true, DS_GRID_MAX_WARNING); }

QZ_BUILTIN(F_ds_grid_get_disk_min) { DiskExtreme(result, args, false, DS_GRID_DISK_MIN_WARNING); }

QZ_BUILTIN(F_ds_grid_get_disk_mean) {
  CDS_Grid* g = Grid(args);
  if (!g) return;
  const auto [x, y, r] = DiskArgs(args);
  SetReal(result, g->DiskMean(x, y, r));
}

QZ_BUILTIN(F_ds_grid_value_exists) { FindInRegion(result, args, EXISTS); }
QZ_BUILTIN(F_ds_grid_value_x) { FindInRegion(result, args, FOUND_X); }
QZ_BUILTIN(F_ds_grid_value_y) { FindInRegion(result, args, FOUND_Y); }
QZ_BUILTIN(F_ds_grid_value_disk_exists) { FindInDisk(result, args, EXISTS); }
QZ_BUILTIN(F_ds_grid_value_disk_x) { FindInDisk(result, args, FOUND_X); }
QZ_BUILTIN(F_ds_grid_value_disk_y) { FindInDisk(result, args, FOUND_Y); }

QZ_BUILTIN(F_ds_grid_shuffle) {
  if (CDS_Grid* g = Grid(args)) g->Shuffle();
}

QZ_BUILTIN(F_ds_grid_write) {
  if (CDS_Grid* g = Grid(args)) SetText(result, DSGrid_WriteText(g));
}

QZ_BUILTIN(F_ds_grid_read) {
  CDS_Grid* g = Grid(args);
  if (!g) return;
  const char* text = Arg_GetString(args, 1);
  DSGrid_ReadText(g, text, Arg_OptInt32(argc, args, 2) > 0);
}

QZ_BUILTIN(F_ds_grid_sort) {
  CDS_Grid* g = Grid(args);
  if (!g) return;
  const int32_t column = Arg_ReadInt32(args, 1);
  const bool ascending = Arg_GetBool(args, 2);
  g->Sort(column, ascending);
}
}  // namespace

// --- translated code and the checks switch ---

void DSGrid_GetFast(RValue* result, int32_t id, int32_t x, int32_t y) {
  CDS_Grid* g = g_DSGrids.Get(id);
  if (!DSGrid_ChecksOn()) {
    if (g && g->Inside(x, y)) RValue_Assign(result, g->Cell(x, y));
    return;
  }
  if (!g) {
    DS_ReportBadIndex();
    return;
  }
  if (uint32_t(x) >= uint32_t(g->m_width) || uint32_t(y) >= uint32_t(g->m_height) || !g->m_cells) {
    OutOfBounds("reading", id, x, y, g);
    RValue_SetUndefined(result);
    return;
  }
  RValue_Assign(result, g->Cell(x, y));
}

void DSGrid_SetFast(int32_t id, int32_t x, int32_t y, const RValue* value) {
  CDS_Grid* g = g_DSGrids.Get(id);
  if (!DSGrid_ChecksOn()) {
    if (g && g->Inside(x, y)) g->Apply(DS_GRID_SET, x, y, value);
    return;
  }
  if (!g) {
    DS_ReportBadIndex();
    return;
  }
  if (!g->Inside(x, y)) {
    OutOfBounds("writing", id, x, y, g);
    return;
  }
  g->Apply(DS_GRID_SET, x, y, value);
}

void DSGrid_SelectAccessors(bool checks) { SetReleaseMode(!checks); }

void DSGrid_RegisterReleasePairs() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  ReleaseMode_AddPair("ds_grid_set", F_ds_grid_set, F_ds_grid_set_unchecked);
  ReleaseMode_AddPair("ds_grid_get", F_ds_grid_get, F_ds_grid_get_unchecked);
}

namespace {
const CBuiltinDef kGrid[] = {
    {"ds_grid_create", F_ds_grid_create, 2},
    {"ds_grid_destroy", F_ds_grid_destroy, 1},
    {"ds_grid_copy", F_ds_grid_copy, 2},
    {"ds_grid_resize", F_ds_grid_resize, 3},
    {"ds_grid_width", F_ds_grid_width, 1},
    {"ds_grid_height", F_ds_grid_height, 1},
    {"ds_grid_clear", F_ds_grid_clear, 2},
    {"ds_grid_set", F_ds_grid_set, 4},
    {"ds_grid_set_pre", F_ds_grid_set_pre, 4},
    {"ds_grid_set_post", F_ds_grid_set_post, 4},
    {"ds_grid_add", F_ds_grid_add, 4},
    {"ds_grid_multiply", F_ds_grid_multiply, 4},
    {"ds_grid_set_region", F_ds_grid_set_region, 6},
    {"ds_grid_add_region", F_ds_grid_add_region, 6},
    {"ds_grid_multiply_region", F_ds_grid_multiply_region, 6},
    {"ds_grid_set_disk", F_ds_grid_set_disk, 5},
    {"ds_grid_add_disk", F_ds_grid_add_disk, 5},
    {"ds_grid_multiply_disk", F_ds_grid_multiply_disk, 5},
    {"ds_grid_set_grid_region", F_ds_grid_set_grid_region, 8},
    {"ds_grid_add_grid_region", F_ds_grid_add_grid_region, 8},
    {"ds_grid_multiply_grid_region", F_ds_grid_multiply_grid_region, 8},
    {"ds_grid_get", F_ds_grid_get, 3},
    {"ds_grid_get_sum", F_ds_grid_get_sum, 5},
    {"ds_grid_get_max", F_ds_grid_get_max, 5},
    {"ds_grid_get_min", F_ds_grid_get_min, 5},
    {"ds_grid_get_mean", F_ds_grid_get_mean, 5},
    {"ds_grid_get_disk_sum", F_ds_grid_get_disk_sum, 4},
    {"ds_grid_get_disk_max", F_ds_grid_get_disk_max, 4},
    {"ds_grid_get_disk_min", F_ds_grid_get_disk_min, 4},
    {"ds_grid_get_disk_mean", F_ds_grid_get_disk_mean, 4},
    {"ds_grid_value_exists", F_ds_grid_value_exists, 6},
    {"ds_grid_value_x", F_ds_grid_value_x, 6},
    {"ds_grid_value_y", F_ds_grid_value_y, 6},
    {"ds_grid_value_disk_exists", F_ds_grid_value_disk_exists, 5},
    {"ds_grid_value_disk_x", F_ds_grid_value_disk_x, 5},
    {"ds_grid_value_disk_y", F_ds_grid_value_disk_y, 5},
    {"ds_grid_shuffle", F_ds_grid_shuffle, 1},
    {"ds_grid_write", F_ds_grid_write, 1},
    {"ds_grid_read", F_ds_grid_read, 2},
    {"ds_grid_sort", F_ds_grid_sort, 3},
};
}  // namespace

CBuiltinGroup DSBuiltins_Grid() { return Function_MakeGroup(kGrid); }
