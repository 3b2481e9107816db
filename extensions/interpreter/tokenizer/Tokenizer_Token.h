// The tokens of one tokenizer run as the parser reads them: each a kind,
// its value parameters and where it begins, with no position record until
// one is asked for, and no enum value at all (a source of 100,000 lines
// has some 800,000 tokens, alive while it is parsed). vrs_parser_run makes
// them the token values (vrs_token) of its list; a list the source already
// holds is read through the same view.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "extensions/interpreter/support/Support_Enum.h"

class vrs_pos;
class vrs_source;

class CToken {
 public:
  // A token of the kind at row, column of source with its first value (a
  // copy) and its second, which the list keeps (null: undefined).
  CToken(int kind, vrs_source* source, double row, double col, const RValue& first, const RValue* second);
  // A view of a token value of a stored list (which outlives the view).
  explicit CToken(const CEnumValue& token);
  CToken(CToken&& other) noexcept;
  CToken& operator=(CToken&& other) noexcept;
  CToken(const CToken&) = delete;
  CToken& operator=(const CToken&) = delete;
  ~CToken();

  // The kind index, as the token value's Index().
  int Index() const { return Stored() ? Stored()->Index() : static_cast<int>(m_colKind >> kKindShift); }
  // Parameter i as a value, as the token value's ValueAt(i): the kinds'
  // value parameters are 1 and 2.
  const RValue& ValueAt(int i) const {
    if (const CEnumValue* stored = Stored()) return stored->ValueAt(i);
    return i == 1 ? m_value : i == 2 && m_second ? *m_second : g_UndefinedValue;
  }
  // The position of its first byte, made in the current pool on the first
  // call (the same record afterwards).
  vrs_pos* Position() const;
  // The position as a node made at the token keeps it: the record when
  // there is one, else packed (no record made).
  CNodePos NodePos() const;
  // The token value (vrs_token): the stored one, or a new one.
  CEnumRef Value() const;
  // The kind's name as the enum tools give it for the token value.
  std::string KindName() const;

  // The second value := *v, which outlives the token (a header's flag).
  void SetSecond(const RValue* v) { m_second = v; }

 private:
  // Row and column are kept as whole numbers below these bounds; a token
  // elsewhere has its position made at once.
  static constexpr int kKindShift = 27;
  static constexpr uint32_t kColumnMask = (1u << kKindShift) - 1;
  // The link's low bit marks a stored token value; else it is the position.
  static constexpr uintptr_t kStoredBit = 1;

  const CEnumValue* Stored() const {
    return (m_link & kStoredBit) ? reinterpret_cast<const CEnumValue*>(m_link & ~kStoredBit) : nullptr;
  }

  RValue m_value;
  const RValue* m_second = nullptr;
  vrs_source* m_source = nullptr;
  mutable uintptr_t m_link = 0;
  uint32_t m_row = 0;
  uint32_t m_colKind = 0;  // the column, the kind above it
};

// The hash of a short text (a name, a number as written).
struct CTokenTextHash {
  size_t operator()(std::string_view text) const {
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    return static_cast<size_t>(h);
  }
};

// One run's tokens, and the texts equal names and numbers share. The
// tokens lie in chunks that never move (a token's address stays while
// more are added), each small enough for the allocator to keep and give
// to the next run instead of the system's fresh pages.
class CTokenList {
 public:
  template <typename... A>
  CToken& Add(A&&... args) {
    if (m_count % kChunk == 0) m_chunks.push_back(std::make_unique<CChunk>());
    CToken* token = new (m_chunks.back()->Slot(m_count % kChunk)) CToken(std::forward<A>(args)...);
    ++m_count;
    return *token;
  }
  size_t Size() const { return m_count; }
  bool Empty() const { return m_count == 0; }
  const CToken& operator[](size_t i) const { return *m_chunks[i / kChunk]->Slot(i % kChunk); }
  CToken& Back() { return *m_chunks.back()->Slot((m_count - 1) % kChunk); }
  // Lets go of the tokens before index that whole chunks hold (a reader
  // past them never reads them again); the others keep their indexes.
  void ReleaseBefore(size_t index);

  CTokenList() = default;
  CTokenList(CTokenList&& other) noexcept { *this = std::move(other); }
  CTokenList& operator=(CTokenList&&) noexcept;
  ~CTokenList();

  // Keyed by slices of the source's text, which outlives the list.
  std::unordered_map<std::string_view, CTessValue, CTokenTextHash> texts;

 private:
  static constexpr size_t kChunk = 4096;
  struct CChunk {
    alignas(CToken) unsigned char bytes[kChunk * sizeof(CToken)];
    CToken* Slot(size_t i) { return reinterpret_cast<CToken*>(bytes) + i; }
  };
  void Clear();

  std::vector<std::unique_ptr<CChunk>> m_chunks;
  size_t m_count = 0;
  size_t m_released = 0;  // the chunks let go of, from the first
};
