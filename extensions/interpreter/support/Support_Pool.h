// Records (positions, sources, scripts, enum and macro records, type
// records) live in pools: a pool owns every record made in it and frees
// them together. Values that name a record never own it. The interpreter's
// state has the pool of what lasts the whole run; a build of interpreted
// code makes records in a pool of its own, chosen for its length with
// CTessPoolScope.
#pragma once

#include <memory>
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

  template <typename T, typename... Args>
  T* Make(Args&&... args) {
    auto made = std::make_unique<T>(std::forward<Args>(args)...);
    T* record = made.get();
    m_records.push_back(std::move(made));
    return record;
  }
  size_t Count() const { return m_records.size(); }

 private:
  std::vector<std::unique_ptr<CTessRecord>> m_records;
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
