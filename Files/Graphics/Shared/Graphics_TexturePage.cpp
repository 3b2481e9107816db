/*
 * Keeps one table in two directions: a vector from index to entry and a map from entry back to
 * index. Registering extends both, a repeated entry gets its first index back, and forgetting
 * leaves a null slot so that later indices do not shift.
 */
#include "Files/Graphics/Shared/Graphics_TexturePage.h"

#include <cstddef>
#include <unordered_map>
#include <vector>


namespace {
std::vector<TPageEntry*> s_pageEntries;
std::unordered_map<const TPageEntry*, int32_t> s_indices;
}  // namespace

int32_t TPage_Register(TPageEntry* entry) {
  if (!entry) return -1;
  auto found = s_indices.find(entry);
  if (found != s_indices.end()) return found->second;
  int32_t index = static_cast<int32_t>(s_pageEntries.size());
  s_pageEntries.push_back(entry);
  s_indices.emplace(entry, index);
  return index;
}

TPageEntry* TPage_Get(int32_t index) {
  const size_t at = static_cast<size_t>(index);
  return index >= 0 && at < s_pageEntries.size() ? s_pageEntries[at] : nullptr;
}

int32_t TPage_IndexOf(const TPageEntry* entry) {
  auto found = s_indices.find(entry);
  return found == s_indices.end() ? -1 : found->second;
}

void TPage_Forget(const TPageEntry* entry) {
  auto found = s_indices.find(entry);
  if (found == s_indices.end()) return;
  s_pageEntries[static_cast<size_t>(found->second)] = nullptr;
  s_indices.erase(found);
}

// Forgotten slots still count, so this bounds the indices, not the live entries.
int32_t TPage_Count() { return static_cast<int32_t>(s_pageEntries.size()); }

void TPage_Clear() {
  s_pageEntries.clear();
  s_indices.clear();
}
