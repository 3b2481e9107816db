// The lines of one text being laid out: the whole text decoded into 32-bit
// code points in one buffer the list owns, and a node per line pointing at
// where the line starts (each line is ended by a 0 written into the
// buffer).
#pragma once

#include <cstdint>

class TStringList {
 public:
  struct Node {
    Node* next;
    uint32_t* text;
  };

  TStringList() = default;
  ~TStringList() { Clear(); }
  TStringList(const TStringList&) = delete;
  TStringList& operator=(const TStringList&) = delete;

  // Frees the nodes and the buffer.
  void Clear();
  // The list takes over the buffer (a memory-manager block).
  void SetBuffer(uint32_t* buffer);
  uint32_t* Buffer() const { return m_buffer; }
  // A line starting at text, inside the buffer.
  void Append(uint32_t* text);

  const Node* First() const { return m_first; }
  int32_t Count() const { return m_count; }

 private:
  Node* m_first = nullptr;
  Node* m_last = nullptr;
  int32_t m_count = 0;
  uint32_t* m_buffer = nullptr;
};
