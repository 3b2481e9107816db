// Motion planning grids: a rectangle of equal cells laid over the room,
// each free or blocked, and a breadth-first search for a shortest route of
// cells between two points, written into a path that instances can follow.
// Grids sit in a process-wide table addressed by slot: a new grid takes
// the lowest empty slot (the table grows by one when none is empty); an id
// outside the table or naming an empty slot makes every operation do
// nothing (getters answer -1, searches false). Grids are not tied to rooms.
// Main thread only: the table and the search queue have no lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CInstance;
class CMotionPath;
class CDS_Grid;

inline constexpr int32_t MPGRID_FREE = 0;
inline constexpr int32_t MPGRID_BLOCKED = -1;
// The most cells a grid may have.
inline constexpr int64_t MPGRID_MAX_CELLS = int64_t{1} << 28;

class CGrid {
 public:
  CGrid(int32_t left, int32_t top, int32_t columns, int32_t rows, int32_t cellWidth, int32_t cellHeight);
  virtual ~CGrid() = default;
  CGrid(const CGrid&) = delete;
  CGrid& operator=(const CGrid&) = delete;

  bool Inside(int64_t cx, int64_t cy) const { return cx >= 0 && cy >= 0 && cx < m_columns && cy < m_rows; }
  // Cell (cx, cy), column-major; the cell must be inside.
  int32_t& Cell(int64_t cx, int64_t cy) { return m_cells[size_t(cx * m_rows + cy)]; }
  int32_t Cell(int64_t cx, int64_t cy) const { return m_cells[size_t(cx * m_rows + cy)]; }
  void ClearAll();
  // The cells under the rectangle (corners in any order) take the value.
  void SetRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t value);
  // Blocks the cells the instance's box covers, testing its shape in each
  // when precise or when its sprite's mask is a rotated rectangle.
  void AddInstance(CInstance* instance, bool precise);
  // The search from (xs, ys) to (xg, yg); true when a route was found and
  // written into the path. A failed search leaves the path as it was; every
  // cell reads as before afterwards.
  bool FindPath(CMotionPath* path, int32_t xs, int32_t ys, int32_t xg, int32_t yg, bool diagonal);
  // Each cell as a filled rectangle: red when blocked, green otherwise.
  void Draw() const;

  int32_t Columns() const { return m_columns; }
  int32_t Rows() const { return m_rows; }

 private:
  // The cell of a room point, or false when the point lies outside.
  bool CellOf(int32_t x, int32_t y, int64_t* cx, int64_t* cy) const;
  void Expand(int64_t cx, int64_t cy, bool diagonal);
  void WalkBack(CMotionPath* path, int64_t startX, int64_t startY, int64_t goalX, int64_t goalY, bool diagonal);
  void ResetMarks();

  int32_t m_left, m_top;
  int32_t m_cellWidth, m_cellHeight;
  int32_t m_columns, m_rows;
  std::vector<int32_t> m_cells;
};

// A new grid with every cell free; its slot, or -1 when the sizes are
// unusable (a negative count, a cell size below 1, more than
// MPGRID_MAX_CELLS cells).
int32_t MPGrid_Create(int32_t left, int32_t top, int32_t columns, int32_t rows, int32_t cellWidth,
                      int32_t cellHeight);
// Null for an id outside the table or an empty slot.
CGrid* MPGrid_Get(int32_t id);
void MPGrid_Destroy(int32_t id);
void MPGrid_ClearAll(int32_t id);
void MPGrid_AddCell(int32_t id, int32_t h, int32_t v);
void MPGrid_ClearCell(int32_t id, int32_t h, int32_t v);
void MPGrid_AddRectangle(int32_t id, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void MPGrid_ClearRectangle(int32_t id, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void MPGrid_AddInstance(int32_t id, CInstance* instance, bool precise);
// -1 when the grid or the cell does not exist.
int32_t MPGrid_GetCell(int32_t id, int32_t h, int32_t v);
bool MPGrid_Path(int32_t id, CMotionPath* path, int32_t xs, int32_t ys, int32_t xg, int32_t yg, bool diagonal);
// Copies the cells into the ds_grid of the same size (real 0 or -1):
// "Invalid source or destination grid" when either is missing, "Error,
// grid sizes do not match (mp_grid_to_ds_grid) " when the sizes differ.
void MPGrid_ToDSGrid(int32_t id, int32_t dsGrid);
// Slots holding a grid; tableSize receives the table's size.
int32_t MPGrid_CountUsed(int32_t* tableSize);
// Destroys every grid, frees the table and the search queue's storage.
void MPGrid_FreeAll();
// Frees the search queue's storage (MPGrid_FreeAll does).
void MPGrid_ReleaseQueue();
