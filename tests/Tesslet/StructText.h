// Listings that print structs: a struct prints its members in the order of
// their names' ids, which whatever ran before in the process decides, so
// listings are compared with each struct's members in name order.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

// The text with the members of every innermost "{ a : x, b : y }" sorted.
inline std::string Tess_StructMembersSorted(const std::string& text) {
  std::string out;
  size_t at = 0;
  while (at < text.size()) {
    const size_t open = text.find("{ ", at);
    const size_t close = open == std::string::npos ? std::string::npos : text.find(" }", open);
    const size_t inner = open == std::string::npos ? std::string::npos : text.find('{', open + 1);
    if (close == std::string::npos || (inner != std::string::npos && inner < close)) {
      const size_t next = open == std::string::npos ? text.size() : open + 1;
      out += text.substr(at, next - at);
      at = next;
      continue;
    }
    std::vector<std::string> members;
    const std::string body = text.substr(open + 2, close - open - 2);
    for (size_t start = 0;;) {
      const size_t comma = body.find(", ", start);
      members.push_back(body.substr(start, comma - start));
      if (comma == std::string::npos) break;
      start = comma + 2;
    }
    std::sort(members.begin(), members.end());
    out += text.substr(at, open - at) + "{ ";
    for (size_t i = 0; i < members.size(); ++i) out += (i ? ", " : "") + members[i];
    out += " }";
    at = close + 2;
  }
  return out;
}
