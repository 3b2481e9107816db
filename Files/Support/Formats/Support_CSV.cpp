#include "Files/Support/Formats/Support_CSV.h"

#include <string>
#include <vector>

#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/DS/DS_Grid.h"
#include "Files/DS/DS_Registry.h"
#include "Files/IO/IO_File.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

struct Line {
  const char* start;
  int64_t length;
};

// The non-empty lines of the text, in order.
std::vector<Line> SplitLines(const char* text, int64_t length) {
  std::vector<Line> lines;
  int64_t start = 0;
  for (int64_t i = 0; i <= length; ++i) {
    if (i < length && text[i] != '\r' && text[i] != '\n') continue;
    if (i > start) lines.push_back({text + start, i - start});
    start = i + 1;
  }
  return lines;
}

// Walks one line's fields: field(k, text) for each, in order. Only a field
// that begins with a quote is quoted; in it a quote before a comma or the
// line's end closes it, two quotes in a row give one, and commas are
// ordinary. Every other quote, in any field, is an ordinary character.
template <typename Field>
void SplitFields(const Line& line, Field field) {
  const char* c = line.start;
  const char* end = line.start + line.length;
  std::string text;
  int64_t k = 0;
  while (true) {
    text.clear();
    bool quoted = c < end && *c == '"';
    if (quoted) ++c;
    while (c < end && (quoted || *c != ',')) {
      if (quoted && *c == '"' && (c + 1 == end || c[1] == ',')) {
        quoted = false;  // the closing quote
        ++c;
      } else if (quoted && *c == '"' && c[1] == '"') {
        text += '"';
        c += 2;
      } else {
        text += *c++;
      }
    }
    if (!field(k++, text)) return;
    if (c >= end) return;
    ++c;  // the comma
  }
}

}  // namespace

int32_t Support_CSVToGrid(const char* text, int64_t length) {
  if (!text || length <= 0) return -1;
  const std::vector<Line> lines = SplitLines(text, length);
  if (lines.empty()) return -1;
  int64_t width = 0;
  SplitFields(lines[0], [&](int64_t, const std::string&) {
    ++width;
    return true;
  });
  const int64_t height = int64_t(lines.size());
  if (width > INT32_MAX || height > INT32_MAX) return -1;
  const int32_t index = DSGrid_Create(int32_t(width), int32_t(height));
  CDS_Grid* grid = g_DSGrids.Get(index);
  if (!grid) {
    DSGrid_Destroy(index);
    return -1;
  }
  ScopedRValue cell;
  for (int32_t j = 0; j < int32_t(height); ++j) {
    SplitFields(lines[size_t(j)], [&](int64_t k, const std::string& field) {
      if (k >= width) return false;
      RValue_SetString(cell.value(), field.c_str());
      grid->Apply(DS_GRID_SET, int32_t(k), j, cell.value());
      return true;
    });
  }
  return index;
}

int32_t Support_LoadCSV(const char* fileName) {
  int64_t size = 0;
  uint8_t* text = nullptr;
  if (File_ExistsInSaveArea(fileName))
    text = File_LoadFromSaveArea(fileName, &size);
  else if (File_ExistsAtReadPath(fileName))
    text = File_LoadFromReadPath(fileName, &size);
  if (!text) return -1;
  const int32_t index = Support_CSVToGrid(reinterpret_cast<const char*>(text), size);
  MemoryManager_Free(text);
  return index;
}
