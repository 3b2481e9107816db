// Reference-counted interpreter objects (enum values and the lists they
// hold) and the smart reference that keeps them. The last release frees
// an object and, through a work list instead of recursion, every object
// that only it kept: a deep tree never deepens the native stack. While a
// CTessReleaseDelay lives, what loses its last reference is kept until
// the outermost delay ends, so that code handing plain pointers around
// (the tree walks) needs no reference of its own to keep them valid.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

class CTessShared {
 public:
  CTessShared() = default;
  CTessShared(const CTessShared&) = delete;
  CTessShared& operator=(const CTessShared&) = delete;
  virtual ~CTessShared() = default;

  void AddRef() { ++m_refs; }
  // Drops one reference; the last one frees the object and what it alone
  // held (or, under a delay, keeps it for the delay's end).
  void Release() {
    if ((--m_refs & kCount) > 0) return;
    Unreferenced();
  }
  int32_t RefCount() const { return m_refs & kCount; }

 protected:
  // Moves the references this object holds to out without releasing them;
  // the object is deleted right after.
  virtual void TakeChildren(std::vector<CTessShared*>& out) = 0;

 private:
  // The bit that marks an object kept for the delay's end; the count is
  // the rest.
  static constexpr int32_t kKept = 1 << 30;
  static constexpr int32_t kCount = kKept - 1;

  void Unreferenced();
  // Frees the object and every object that only it kept.
  static void Free(CTessShared* object);
  static void FreeOn(CTessShared* object, std::vector<CTessShared*>& pending);

  int32_t m_refs = 0;

  friend class CTessReleaseDelay;
};

// Keeps what loses its last reference alive until the outermost delay ends.
class CTessReleaseDelay {
 public:
  CTessReleaseDelay();
  ~CTessReleaseDelay();
  CTessReleaseDelay(const CTessReleaseDelay&) = delete;
  CTessReleaseDelay& operator=(const CTessReleaseDelay&) = delete;
};

template <typename T>
class CRef {
 public:
  CRef() = default;
  CRef(std::nullptr_t) {}
  explicit CRef(T* object) : m_p(object) {
    if (m_p) m_p->AddRef();
  }
  CRef(const CRef& other) : CRef(other.m_p) {}
  CRef(CRef&& other) noexcept : m_p(std::exchange(other.m_p, nullptr)) {}
  CRef& operator=(const CRef& other) {
    CRef copy(other);
    std::swap(m_p, copy.m_p);
    return *this;
  }
  CRef& operator=(CRef&& other) noexcept {
    CRef moved(std::move(other));
    std::swap(m_p, moved.m_p);
    return *this;
  }
  ~CRef() {
    if (m_p) m_p->Release();
  }

  T* get() const { return m_p; }
  T* operator->() const { return m_p; }
  T& operator*() const { return *m_p; }
  explicit operator bool() const { return m_p != nullptr; }
  bool operator==(const CRef& other) const { return m_p == other.m_p; }
  // Hands the reference over without releasing it (for TakeChildren).
  T* Detach() { return std::exchange(m_p, nullptr); }

 private:
  T* m_p = nullptr;
};
