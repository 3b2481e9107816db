#include "Files/Base/TStringList.h"

#include "Platform/MemoryManager/MemoryManager.h"

void TStringList::Clear() {
  for (Node* n = m_first; n;) {
    Node* next = n->next;
    QZ_FREE(n);
    n = next;
  }
  m_first = m_last = nullptr;
  m_count = 0;
  QZ_FREE(m_buffer);
  m_buffer = nullptr;
}

void TStringList::SetBuffer(uint32_t* buffer) {
  if (buffer != m_buffer) QZ_FREE(m_buffer);
  m_buffer = buffer;
}

void TStringList::Append(uint32_t* text) {
  auto* node = static_cast<Node*>(QZ_ALLOC(sizeof(Node)));
  node->next = nullptr;
  node->text = text;
  if (m_last) {
    m_last->next = node;
  } else {
    m_first = node;
  }
  m_last = node;
  ++m_count;
}
