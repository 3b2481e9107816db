// The ds_grid: a two-dimensional array of script values held by id in the
// grid table. Cell (x, y) is element x + y * width. A grid given a width or
// height below 1 has no cells but keeps the numbers it was given.
//
// The operations over many cells (rectangles, disks, grid onto grid, sums,
// extremes, searches) visit only cells inside the grid, silently.
#pragma once

#include <cstdint>

#include "Files/Code/RValue.h"

class DS_GCProxy;

// The cell update shared by every set, add and multiply form.
enum DSGridOp : int {
  DS_GRID_SET = 0,
  DS_GRID_ADD = 1,
  DS_GRID_MULTIPLY = 2,
};

// A concatenation of two string cells keeps at most this many bytes.
inline constexpr int32_t DS_GRID_ADD_TEXT_MAX = 1023;
// Raised when a grid's cell count would pass the data-structure limit.
inline constexpr const char* DS_GRID_TOO_LARGE_MESSAGE = "Grid of %d x %d cells is too large";

// The checks switch: on unless the runner is in release mode. It selects
// the forms of ds_grid_get and ds_grid_set with or without checks and the
// mixed-kind warnings of the extremes.
bool DSGrid_ChecksOn();

// A result that a search, extreme or sum produces.
struct DSGridCell {
  int32_t x;
  int32_t y;
};

class CDS_Grid {
 public:
  CDS_Grid() = default;
  ~CDS_Grid();
  CDS_Grid(const CDS_Grid&) = delete;
  CDS_Grid& operator=(const CDS_Grid&) = delete;

  // False (nothing changes) when the size is too large.
  static bool SizeAllowed(int32_t w, int32_t h);
  // Releases every cell, then w * h cells of the real 0; false, with no
  // cells, when the size is not allowed or its cells cannot be had.
  bool SetSize(int32_t w, int32_t h);
  // Keeps the cells inside both sizes; false, the grid unchanged, when the
  // size is not allowed or its cells cannot be had.
  bool Resize(int32_t w, int32_t h);
  // Resize to h rows of the same width: the cells stay in their block.
  bool ResizeRows(int32_t h);
  bool Inside(int64_t x, int64_t y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height && m_cells; }
  RValue* Cell(int32_t x, int32_t y) { return &m_cells[x + int64_t(y) * m_width]; }
  const RValue* Cell(int32_t x, int32_t y) const { return &m_cells[x + int64_t(y) * m_width]; }
  int64_t CellCount() const { return m_cells ? int64_t(m_width) * m_height : 0; }

  // The cell update of one valid cell.
  void Apply(DSGridOp op, int32_t x, int32_t y, const RValue* value);
  // Every cell becomes a copy of the value.
  void Clear(const RValue* value);
  // Becomes a copy of the source (a grid copied onto itself is unchanged).
  void Copy(const CDS_Grid* source);
  // width x height x 8 draws of two cells, swapped when they differ.
  void Shuffle();
  // Rows reordered by the column's cells; nothing for a column outside.
  void Sort(int32_t column, bool ascending);

  // --- many cells (corners in any order; disks by centre and radius) ---
  void ApplyRegion(DSGridOp op, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RValue* value);
  void ApplyDisk(DSGridOp op, double xm, double ym, double r, const RValue* value);
  // The source's rectangle onto this grid at (xpos, ypos); the order of
  // the visit lets a grid be copied onto itself.
  void ApplyGridRegion(DSGridOp op, const CDS_Grid* source, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                       int32_t xpos, int32_t ypos);
  double RegionSum(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
  double RegionMean(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
  double DiskSum(double xm, double ym, double r) const;
  double DiskMean(double xm, double ym, double r) const;
  // The extreme cell into out (untouched when nothing is visited); name is
  // the builtin named by the mixed-kind warning.
  void RegionExtreme(bool maximum, int32_t x1, int32_t y1, int32_t x2, int32_t y2, RValue* out,
                     const char* warning) const;
  void DiskExtreme(bool maximum, double xm, double ym, double r, RValue* out, const char* warning) const;
  // The first cell equal to the value, or false.
  bool RegionFind(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RValue* value, DSGridCell* found) const;
  bool DiskFind(double xm, double ym, double r, const RValue* value, DSGridCell* found) const;

  // For the proxy: queues every cell for marking.
  void MarkValues() const;
  // Detaches the proxy (the grid is being destroyed or rebuilt).
  void ReleaseCells();

  RValue* m_cells = nullptr;
  int32_t m_width = 0;
  int32_t m_height = 0;
  DS_GCProxy* m_proxy = nullptr;

 private:
  void EnsureProxyFor(const RValue* value);
};

// The mixed-kind warnings of the extremes, by builtin.
inline constexpr const char* DS_GRID_MAX_WARNING =
    "Warning:: ds_grid_get_max called on grid with mix of strings and numerical values\n";
inline constexpr const char* DS_GRID_MIN_WARNING =
    "Warning:: ds_grid_get_min called on grid with mix of strings and numerical values\n";
inline constexpr const char* DS_GRID_DISK_MIN_WARNING =
    "Warning:: ds_grid_get_disk_min called on grid with mix of strings and numerical values\n";

// Runner entry points over grid ids.
int32_t DSGrid_Create(int32_t width, int32_t height);
void DSGrid_Destroy(int32_t id);
