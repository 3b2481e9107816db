// The grid cells and the breadth-first search. During a search a cell holds
// its step number (the start 1); the marks are cleared before the search
// returns. Coordinate arithmetic is 64-bit, so no room position or grid size
// overflows it.
#include "Files/Motion/Motion_Grid.h"

#include <algorithm>

#include "Files/Motion/Motion_Queue.h"
#include "Files/Object/CInstance.h"
#include "Files/Path/Path_Class.h"
#include "Files/Sprite/Table/Sprite_Class.h"
#include "Files/Sprite/Table/Sprite_Main.h"

namespace {

// Shared by every grid; its storage grows to the largest flood seen.
CGridQueue s_queue;


// A step to a neighbouring cell.
struct CNeighbour {
  int64_t dx, dy;
};
constexpr CNeighbour kLeft{-1, 0}, kRight{1, 0}, kUp{0, -1}, kDown{0, 1};
constexpr CNeighbour kLeftDown{-1, 1}, kLeftUp{-1, -1}, kRightDown{1, 1}, kRightUp{1, -1};

// The order the walk back from the goal tries the neighbours in.
constexpr CNeighbour kWalkOrder[] = {kLeft, kRight, kUp, kDown, kLeftDown, kRightDown, kLeftUp, kRightUp};
constexpr int kWalkOrthogonal = 4;

// The first column or row a coordinate range covers, raised to 0, and the
// last, lowered to the last one there is (division truncating toward zero).
void CellRange(int64_t low, int64_t high, int64_t origin, int64_t size, int64_t count, int64_t* first,
               int64_t* last) {
  *first = std::max<int64_t>(0, (low - origin) / size);
  *last = std::min<int64_t>((high - origin) / size, count - 1);
}

}  // namespace

CGrid::CGrid(int32_t left, int32_t top, int32_t columns, int32_t rows, int32_t cellWidth, int32_t cellHeight)
    : m_left(left),
      m_top(top),
      m_cellWidth(cellWidth),
      m_cellHeight(cellHeight),
      m_columns(columns),
      m_rows(rows),
      m_cells(size_t(int64_t(columns) * rows), MPGRID_FREE) {}

void CGrid::ClearAll() { std::fill(m_cells.begin(), m_cells.end(), MPGRID_FREE); }

void CGrid::SetRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t value) {
  int64_t c0, c1, r0, r1;
  CellRange(std::min(x1, x2), std::max(x1, x2), m_left, m_cellWidth, m_columns, &c0, &c1);
  CellRange(std::min(y1, y2), std::max(y1, y2), m_top, m_cellHeight, m_rows, &r0, &r1);
  for (int64_t cx = c0; cx <= c1; ++cx)
    for (int64_t cy = r0; cy <= r1; ++cy) Cell(cx, cy) = value;
}

void CGrid::AddInstance(CInstance* instance, bool precise) {
  if (instance->flags & INSTANCE_BBOX_DIRTY) Compute_BoundingBox(instance, true);
  int64_t c0, c1, r0, r1;
  CellRange(instance->bbox_left, instance->bbox_right, m_left, m_cellWidth, m_columns, &c0, &c1);
  CellRange(instance->bbox_top, instance->bbox_bottom, m_top, m_cellHeight, m_rows, &r0, &r1);
  const CSprite* sprite = Sprite_Get(instance->sprite_index);
  const bool rotatedMask = instance->mask_index < 0 && sprite && sprite->collisionKind == SPRITE_COLLISION_ROTATED;
  const bool test = precise || rotatedMask;
  for (int64_t cx = c0; cx <= c1; ++cx) {
    for (int64_t cy = r0; cy <= r1; ++cy) {
      int32_t& cell = Cell(cx, cy);
      if (!test) {
        cell = MPGRID_BLOCKED;
        continue;
      }
      if (cell == MPGRID_BLOCKED) continue;
      const float x1 = float(cx * m_cellWidth + m_left), y1 = float(cy * m_cellHeight + m_top);
      const float x2 = float((cx + 1) * m_cellWidth + m_left - 1), y2 = float((cy + 1) * m_cellHeight + m_top - 1);
      if (instance->CollisionRectangle(x1, y1, x2, y2, 1)) cell = MPGRID_BLOCKED;
    }
  }
}

bool CGrid::CellOf(int32_t x, int32_t y, int64_t* cx, int64_t* cy) const {
  const int64_t dx = int64_t(x) - m_left, dy = int64_t(y) - m_top;
  if (dx < 0 || dy < 0 || dx >= int64_t(m_columns) * m_cellWidth || dy >= int64_t(m_rows) * m_cellHeight)
    return false;
  *cx = dx / m_cellWidth;
  *cy = dy / m_cellHeight;
  return true;
}

// Marks and queues the free neighbours of a cell, judged by the values as
// they stood before this cell wrote any of them. A diagonal is taken only
// when both orthogonal cells beside it were free as well.
void CGrid::Expand(int64_t cx, int64_t cy, bool diagonal) {
  int32_t* cells = m_cells.data();
  const int64_t rows = m_rows, at = cx * rows + cy;
  const int32_t step = cells[at] + 1;
  const bool hasLeft = cx > 0, hasRight = cx + 1 < m_columns, hasUp = cy > 0, hasDown = cy + 1 < m_rows;
  const bool left = hasLeft && cells[at - rows] == 0, right = hasRight && cells[at + rows] == 0;
  const bool up = hasUp && cells[at - 1] == 0, down = hasDown && cells[at + 1] == 0;
  auto take = [&](int64_t cell) {
    cells[cell] = step;
    s_queue.Push(int32_t(cell));
  };
  if (!diagonal) {
    if (left) take(at - rows);
    if (right) take(at + rows);
    if (up) take(at - 1);
    if (down) take(at + 1);
    return;
  }
  // The diagonals' own cells, noted before the orthogonal ones are written.
  const bool leftDown = left && down && cells[at - rows + 1] == 0, leftUp = left && up && cells[at - rows - 1] == 0;
  const bool rightDown = right && down && cells[at + rows + 1] == 0;
  const bool rightUp = right && up && cells[at + rows - 1] == 0;
  if (left) take(at - rows);
  if (right) take(at + rows);
  if (up) take(at - 1);
  if (down) take(at + 1);
  if (leftDown) take(at - rows + 1);
  if (leftUp) take(at - rows - 1);
  if (rightDown) take(at + rows + 1);
  if (rightUp) take(at + rows - 1);
}

// From the goal cell back down the step numbers to the start cell: the
// exact start, the centre of every cell between, the exact goal.
void CGrid::WalkBack(CMotionPath* path, int64_t startX, int64_t startY, int64_t goalX, int64_t goalY,
                     bool diagonal) {
  int64_t cx = goalX, cy = goalY;
  const int tried = diagonal ? int(std::size(kWalkOrder)) : kWalkOrthogonal;
  // A start and goal in one cell need no walk.
  while (cx != startX || cy != startY) {
    const int32_t wanted = Cell(cx, cy) - 1;
    bool stepped = false;
    for (int k = 0; k < tried && !stepped; ++k) {
      const int64_t x = cx + kWalkOrder[k].dx, y = cy + kWalkOrder[k].dy;
      if (!Inside(x, y) || Cell(x, y) != wanted) continue;
      cx = x;
      cy = y;
      stepped = true;
    }
    if (!stepped || (cx == startX && cy == startY)) break;
    const float px = float(cx * m_cellWidth) + float(m_left) + float(m_cellWidth / 2);
    const float py = float(cy * m_cellHeight) + float(m_top) + float(m_cellHeight / 2);
    path->AddPoint(px, py, PATH_PLANNED_POINT_SPEED);
  }
}

void CGrid::ResetMarks() {
  for (int32_t& cell : m_cells)
    if (cell > 0) cell = MPGRID_FREE;
}

bool CGrid::FindPath(CMotionPath* path, int32_t xs, int32_t ys, int32_t xg, int32_t yg, bool diagonal) {
  s_queue.Clear();
  int64_t sx, sy, gx, gy;
  if (!path || !CellOf(xs, ys, &sx, &sy) || Cell(sx, sy) < 0) return false;
  if (!CellOf(xg, yg, &gx, &gy) || Cell(gx, gy) < 0) return false;
  Cell(sx, sy) = 1;
  s_queue.Push(int32_t(sx * m_rows + sy));
  bool found = false;
  while (!s_queue.Empty()) {
    const int32_t index = s_queue.Pop();
    const int64_t cx = index / m_rows, cy = index % m_rows;
    if (cx == gx && cy == gy) {
      path->ClearPoints();
      path->SetKind(PATH_KIND_STRAIGHT);
      path->SetClosed(false);
      path->AddPoint(float(xg), float(yg), PATH_PLANNED_POINT_SPEED);
      WalkBack(path, sx, sy, gx, gy, diagonal);
      path->AddPoint(float(xs), float(ys), PATH_PLANNED_POINT_SPEED);
      path->Reverse();
      found = true;
      break;
    }
    Expand(cx, cy, diagonal);
  }
  ResetMarks();
  return found;
}

void MPGrid_ReleaseQueue() { s_queue.Release(); }
