#include "Files/Code/Code_SourceLines.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "Files/Support/Mutex.h"

namespace {

struct CCache {
  Mutex lock{"SourceLineCache"};
  struct CEntry {
    std::string text;  // a text freed and another made at its address is parsed anew
    std::unique_ptr<SourceLineTable> table;
  };
  std::unordered_map<const char*, CEntry> tables;
};

CCache& Cache() {
  static CCache* cache = new CCache();  // kept until the process ends, as the tables are
  return *cache;
}

// Characters are counted as UTF-8 code points: continuation bytes do not count.
bool StartsCharacter(unsigned char c) { return (c & 0xC0) != 0x80; }

}  // namespace

SourceLineTable* SourceLineTable::Parse(const char* source) {
  auto* table = new SourceLineTable();
  const size_t length = std::strlen(source);
  table->length = static_cast<uint32_t>(length);
  table->names.reserve(length / 8 + 1);  // the entries point into these: no reallocation
  table->entries.push_back({0, 1, nullptr});
  const char* file = nullptr;
  int32_t line = 1;
  uint32_t characters = 0;
  for (size_t i = 0; i < length; ++i) {
    if (StartsCharacter(static_cast<unsigned char>(source[i]))) ++characters;
    if (source[i] != '\n') continue;
    // The directive's place: the line's first character (of however many
    // bytes) is not looked at.
    size_t at = i + 1;
    if (at < length) ++at;
    while (at < length && !StartsCharacter(static_cast<unsigned char>(source[at]))) ++at;
    if (at + 6 <= length && std::strncmp(source + at, "#line ", 6) == 0) {
      size_t p = at + 6;
      const size_t nameStart = p;
      while (p < length && !std::isspace(static_cast<unsigned char>(source[p]))) ++p;
      table->names.emplace_back(source + nameStart, p - nameStart);
      file = table->names.back().c_str();
      while (p < length && source[p] != '\n' && std::isspace(static_cast<unsigned char>(source[p]))) ++p;
      line = static_cast<int32_t>(std::strtol(source + p, nullptr, 10));
    } else {
      ++line;
    }
    table->entries.push_back({characters - 1, line, file});
  }
  table->lineCount = static_cast<uint32_t>(table->entries.size());
  table->entries.push_back({characters, line, nullptr});
  return table;
}

const SourceLineTable* SourceLineCache_Get(const char* source) {
  if (!source) return nullptr;
  CCache& cache = Cache();
  MutexLock held(cache.lock);
  CCache::CEntry& entry = cache.tables[source];
  if (!entry.table || entry.text != source) {
    entry.text = source;
    entry.table.reset(SourceLineTable::Parse(source));
  }
  return entry.table.get();
}

int32_t Code_SourceLineNumber(const char* source, int32_t physicalLine, std::string* fileName) {
  MutexLock held(Cache().lock);  // the table stays while it is read
  const SourceLineTable* table = SourceLineCache_Get(source);
  if (!table || physicalLine < 1 || static_cast<uint32_t>(physicalLine) > table->lineCount) return -1;
  const CSourceLineEntry& e = table->entries[static_cast<size_t>(physicalLine - 1)];
  if (fileName && e.fileName) *fileName = e.fileName;
  return e.line;
}

std::string Code_GetSourceLine(const char* source, int32_t physicalLine) {
  if (!source || physicalLine < 1) return "<unknown source line>";
  const char* p = source;
  for (int32_t n = 1; n < physicalLine; ++n) {
    p = std::strchr(p, '\n');
    if (!p) return "<unknown source line>";
    ++p;
  }
  size_t length = std::strcspn(p, "\n");
  if (length > 255) length = 255;
  return std::string(p, length);
}

int32_t Code_FindSourceLine(const char* source, int32_t lineEntry) {
  if (lineEntry < 0) return -1;
  // A text's "#line" directives renumber its lines; without a text the
  // entry's line stands.
  const int32_t numbered = source ? Code_SourceLineNumber(source, lineEntry, nullptr) : -1;
  return numbered >= 0 ? numbered : lineEntry;
}

std::string Code_SourceLineText(const char* source, int32_t lineEntry) {
  return Code_GetSourceLine(source, lineEntry);
}
