// Shuffles draw from the runner's one random generator, so a fixed seed
// gives the same order. Whole values move, marks included.
#include "Files/Base/Random.h"
#include "Files/DS/DS_Grid.h"
#include "Files/DS/DS_List.h"

void CDS_List::Shuffle() {
  if (m_count <= 0) return;
  const int64_t swaps = int64_t(m_count) * 8;
  for (int64_t i = 0; i < swaps; ++i) {
    int32_t a = int32_t(Random_Int(m_count));
    int32_t b = int32_t(Random_Int(m_count));
    RValue held = m_items[a];
    m_items[a] = m_items[b];
    m_items[b] = held;
  }
}

void CDS_Grid::Shuffle() {
  if (!m_cells) return;
  const int64_t swaps = CellCount() * 8;
  for (int64_t i = 0; i < swaps; ++i) {
    int32_t x1 = int32_t(Random_Int(m_width));
    int32_t x2 = int32_t(Random_Int(m_width));
    int32_t y1 = int32_t(Random_Int(m_height));
    int32_t y2 = int32_t(Random_Int(m_height));
    if (x1 == x2 && y1 == y2) continue;
    RValue held = *Cell(x1, y1);
    *Cell(x1, y1) = *Cell(x2, y2);
    *Cell(x2, y2) = held;
  }
}
