// Records (positions, sources, scripts, enum and macro records, type
// records) live in pools: a pool owns every record made in it and frees
// them together. Values that name a record never own it. The interpreter's
// state has the pool of what lasts the whole run; a build of interpreted
// code makes records in a pool of its own, chosen for its length with
// CTessPoolScope.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

class CTessRecord {
 public:
  CTessRecord() = default;
  CTessRecord(const CTessRecord&) = delete;
  CTessRecord& operator=(const CTessRecord&) = delete;
  virtual ~CTessRecord() = default;
  // The record's text where a value that names it is printed.
  virtual void AppendText(std::string& out) const;
  // The record's class name (the constructor's script-level name).
  virtual const char* ClassName() const = 0;
};

class CTessPool {
 public:
  CTessPool() = default;
  CTessPool(const CTessPool&) = delete;
  CTessPool& operator=(const CTessPool&) = delete;
  // Frees the records, the latest first.
  ~CTessPool();

  // A new record in the pool's own blocks: records are made by the million
  // (a position per token), so none costs an allocation of its own.
  template <typename T, typename... Args>
  T* Make(Args&&... args) {
    static_assert(alignof(T) <= kAlign);
    void* place = Place(sizeof(T));
    T* record = new (place) T(std::forward<Args>(args)...);
    m_records.push_back(record);
    return record;
  }
  // A record whose destructor has nothing to do (no member owns anything,
  // as a position's): it is not listed, so the pool calls no destructor,
  // and it takes its own alignment's room only. A source makes one for
  // nearly every token.
  template <typename T, typename... Args>
  T* MakePlain(Args&&... args) {
    static_assert(alignof(T) <= kAlign);
    return new (Place(sizeof(T), alignof(T))) T(std::forward<Args>(args)...);
  }
  // The listed records.
  size_t Count() const { return m_records.size(); }

 private:
  static constexpr size_t kAlign = alignof(std::max_align_t);
  static constexpr size_t kBlockBytes = 64 * 1024;

  // Room for size bytes at the alignment given (every record's by default).
  void* Place(size_t size, size_t align = kAlign);

  std::vector<CTessRecord*> m_records;
  std::vector<std::unique_ptr<unsigned char[]>> m_blocks;
  unsigned char* m_free = nullptr;  // the latest block's unused part
  size_t m_left = 0;
};

// The pool new records go to: the innermost scope's, else the default pool
// (the state's). Raises an internal error when there is neither.
CTessPool& Tess_CurrentPool();
void TessPool_SetDefault(CTessPool* pool);

class CTessPoolScope {
 public:
  explicit CTessPoolScope(CTessPool& pool);
  ~CTessPoolScope();
  CTessPoolScope(const CTessPoolScope&) = delete;
  CTessPoolScope& operator=(const CTessPoolScope&) = delete;

 private:
  CTessPool* m_saved;
};
