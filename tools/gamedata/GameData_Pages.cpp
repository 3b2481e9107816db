/*
 * Packs pictures in rows from left to right and top to bottom, opening a new page when the current
 * one is full. Pictures are visited in sorted order, but each place is stored under the picture's
 * original index.
 */
#include "tools/gamedata/GameData_Pages.h"

#include <algorithm>
#include <numeric>

namespace {
constexpr int kGap = 2, kEdge = 1;
}

bool Pages_Pack(const std::vector<const CGameImage*>& pictures, int pageSize, std::vector<CPagePlace>* places,
                std::vector<CGameImage>* pages, std::string* error) {
  places->assign(pictures.size(), CPagePlace{});
  pages->clear();
  // Tallest first, then widest, then in the order given: the same pictures
  // always land in the same places.
  std::vector<size_t> order(pictures.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    if (pictures[a]->height != pictures[b]->height) return pictures[a]->height > pictures[b]->height;
    return pictures[a]->width > pictures[b]->width;
  });
  int x = kEdge, y = kEdge, rowHeight = 0;
  for (size_t i : order) {
    const CGameImage& p = *pictures[i];
    // Whatever passes this test fits on an empty page, so the page break below needs no second
    // check.
    if (p.width + 2 * kEdge > pageSize || p.height + 2 * kEdge > pageSize) {
      *error = "a picture of " + std::to_string(p.width) + "x" + std::to_string(p.height) + " is larger than a page";
      return false;
    }
    if (pages->empty()) pages->emplace_back(pageSize, pageSize);
    // On a 1024 page, a picture 100 wide still fits at x = 923 and wraps from 924. The row breaks
    // first, because the page test needs the new y.
    if (x + p.width + kEdge > pageSize) {
      x = kEdge;
      y += rowHeight + kGap;
      rowHeight = 0;
    }
    if (y + p.height + kEdge > pageSize) {
      pages->emplace_back(pageSize, pageSize);
      x = y = kEdge;
      rowHeight = 0;
    }
    (*places)[i] = {static_cast<int>(pages->size()) - 1, x, y};
    pages->back().Blit(p, x, y);
    x += p.width + kGap;
    rowHeight = std::max(rowHeight, p.height);
  }
  return true;
}
