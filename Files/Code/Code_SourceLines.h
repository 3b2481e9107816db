// Source lines of a code entry's text: the text parsed once into its lines
// (a "#line FILE N" directive renumbers the line that holds it and those
// after, and names their file), kept in a cache by the text's address for
// the rest of the run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct CSourceLineEntry {
  uint32_t position;     // characters (UTF-8 code points) before the line's newline
  int32_t line;          // the number the line goes by
  const char* fileName;  // the directive's file, or null
};

struct SourceLineTable {
  uint32_t length = 0;  // bytes
  uint32_t lineCount = 0;
  std::vector<CSourceLineEntry> entries;  // {0, 1, null}, one per newline, then the closing one
  std::vector<std::string> names;         // the file names the entries point into

  static SourceLineTable* Parse(const char* source);
};

// The parsed table of a text (parsed at the first asking; null for null).
const SourceLineTable* SourceLineCache_Get(const char* source);
// The number and file of the text's n-th line (1-based): -1 outside it.
int32_t Code_SourceLineNumber(const char* source, int32_t physicalLine, std::string* fileName);
// The n-th line's text, at most 255 bytes; "<unknown source line>" for no line.
std::string Code_GetSourceLine(const char* source, int32_t physicalLine);

// The source line a line entry stands for (1-based, -1 none; "#line"
// directives renumber it), and the entry's line of the text without its
// line end, at most 255 bytes ("<unknown source line>" for none). The text
// is found by the entry, not by the renumbered line.
int32_t Code_FindSourceLine(const char* source, int32_t lineEntry);
std::string Code_SourceLineText(const char* source, int32_t lineEntry);
