// A table of the assets of one kind that scripts address by slot number:
// each slot holds an asset the table owns (null for an empty slot) and the
// asset's name (an owned copy, null for none). Slots keep their numbers for
// the run; an emptied slot stays empty until something is put into it.
// How a name finds its slot is the table's rule. Main thread only.
//
// The table frees nothing when it is destroyed: FreeAll does, with the
// routine that frees the kind's assets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Platform/HashMap/CHashMap.h"
#include "Platform/MemoryManager/MemoryManager.h"

enum class EAssetNames {
  // The lowest filled slot of exactly that name.
  FIRST_FILLED,
  // The slot last filled (or renewed) under the name. Emptying that slot
  // forgets the name, even when another slot bears it.
  LATEST,
};

template <typename T, EAssetNames Rule>
class CAssetTable {
 public:
  CAssetTable() = default;
  CAssetTable(const CAssetTable&) = delete;
  CAssetTable& operator=(const CAssetTable&) = delete;

  bool InRange(int32_t index) const { return index >= 0 && static_cast<size_t>(index) < m_slots.size(); }
  // Null for an index out of range or an empty slot.
  T* Get(int32_t index) const { return InRange(index) ? m_slots[static_cast<size_t>(index)].asset : nullptr; }
  bool Exists(int32_t index) const { return Get(index) != nullptr; }
  // "<undefined>" for an index out of range or an empty slot; "" for a
  // filled slot without a name.
  const char* GetName(int32_t index) const {
    if (!Exists(index)) return "<undefined>";
    const char* name = m_slots[static_cast<size_t>(index)].name;
    return name ? name : "";
  }
  // The slot the rule gives the name, or -1.
  int32_t Find(const char* name) const {
    if (!name) return -1;
    if constexpr (Rule == EAssetNames::LATEST) {
      const typename CNameMap::Entry* entry = m_names ? m_names->Find(name) : nullptr;
      return entry ? entry->value : -1;
    } else {
      for (size_t i = 0; i < m_slots.size(); ++i) {
        const CSlot& slot = m_slots[i];
        if (slot.asset && slot.name && std::strcmp(slot.name, name) == 0) return static_cast<int32_t>(i);
      }
      return -1;
    }
  }
  // Slots, filled or not.
  int32_t Count() const { return static_cast<int32_t>(m_slots.size()); }
  int32_t CountUsed() const {
    int32_t used = 0;
    for (const CSlot& slot : m_slots) used += slot.asset ? 1 : 0;
    return used;
  }

  // Adds `count` empty slots at the end (a chunk's table before its entries).
  void AddEmpty(size_t count) { m_slots.resize(m_slots.size() + count, CSlot{nullptr, nullptr}); }
  // Fills an empty slot in range: the table takes the asset and copies the
  // name.
  void Put(int32_t index, T* asset, const char* name) {
    m_slots[static_cast<size_t>(index)] = CSlot{asset, CopyName(name)};
    Enter(index);
  }
  // Fills a new slot at the end; its index.
  int32_t Append(T* asset, const char* name) {
    const int32_t index = NewSlot();
    Put(index, asset, name);
    return index;
  }
  // Put and Append under the name of a slot filled while the game runs:
  // the prefix and the slot's index ("__newsprite3").
  void PutIndexed(int32_t index, T* asset, const char* prefix) {
    char name[64];
    std::snprintf(name, sizeof name, "%s%d", prefix, index);
    Put(index, asset, name);
  }
  int32_t AppendIndexed(T* asset, const char* prefix) {
    const int32_t index = NewSlot();
    PutIndexed(index, asset, prefix);
    return index;
  }
  // A filled slot takes another asset under its name; the old one is handed
  // back to the caller.
  T* Exchange(int32_t index, T* asset) {
    CSlot& slot = m_slots[static_cast<size_t>(index)];
    T* old = slot.asset;
    slot.asset = asset;
    return old;
  }
  // Empties a filled slot and frees its name; the asset is handed back to
  // the caller.
  T* Take(int32_t index) {
    CSlot& slot = m_slots[static_cast<size_t>(index)];
    Forget(index);
    T* asset = slot.asset;
    QZ_FREE(slot.name);
    slot = CSlot{nullptr, nullptr};
    return asset;
  }
  // The slot's name finds this slot again (an asset remade in place).
  void Renew(int32_t index) { Enter(index); }

  // visit(asset, index) for each filled slot, in slot order.
  template <typename Visit>
  void ForEach(Visit visit) const {
    for (size_t i = 0; i < m_slots.size(); ++i)
      if (m_slots[i].asset) visit(m_slots[i].asset, static_cast<int32_t>(i));
  }
  // Hands every asset to `release` in slot order and frees every name;
  // no slot is left.
  template <typename Release>
  void FreeAll(Release release) {
    for (CSlot& slot : m_slots) {
      if (slot.asset) release(slot.asset);
      QZ_FREE(slot.name);
    }
    m_slots.clear();
    m_slots.shrink_to_fit();
    if (m_names) {
      m_names->Clear();
      delete m_names;
      m_names = nullptr;
    }
  }

 private:
  struct CSlot {
    T* asset;
    char* name;
  };
  using CNameMap = CStringHashMap<int32_t>;

  static char* CopyName(const char* name) {
    if (!name) return nullptr;
    const size_t length = std::strlen(name) + 1;
    char* copy = static_cast<char*>(QZ_ALLOC_NOZERO(length));
    std::memcpy(copy, name, length);
    return copy;
  }
  // The map owns its key texts.
  static void FreeKey(const char** key, typename CNameMap::Entry*) { QZ_FREE(const_cast<char*>(*key)); }

  int32_t NewSlot() {
    m_slots.push_back(CSlot{nullptr, nullptr});
    return Count() - 1;
  }
  void Enter(int32_t index) {
    if constexpr (Rule == EAssetNames::LATEST) {
      const char* name = m_slots[static_cast<size_t>(index)].name;
      if (!name) return;
      if (!m_names) m_names = new CNameMap(64, FreeKey);
      m_names->Insert(CopyName(name), index);
    }
  }
  void Forget(int32_t index) {
    if constexpr (Rule == EAssetNames::LATEST) {
      const char* name = m_slots[static_cast<size_t>(index)].name;
      if (!name || !m_names) return;
      const typename CNameMap::Entry* entry = m_names->Find(name);
      if (entry && entry->value == index) m_names->Remove(name);
    }
  }

  std::vector<CSlot> m_slots;
  CNameMap* m_names = nullptr;  // LATEST: names to slots, made when first needed
};
