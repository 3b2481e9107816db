#include "extensions/interpreter/hotreload/HotReload_ReplyParts.h"

#include "extensions/interpreter/hotreload/HotReload_Log.h"

namespace {
std::string Item(const char* list, int32_t i) {
  return std::string("Reply's \"") + list + "\" item " + std::to_string(i);
}
}  // namespace

void CReplyLog::Skip(const std::string& text) const { tess_log(text, RValue_MakeReal(2), self, other); }

std::optional<int32_t> Reply_List(const CReplyLog& log, int32_t map, const char* key, bool required) {
  CReplyValue v = Reply_Get(map, key);
  if (Reply_IsAbsent(v)) {
    if (required) log.Skip(std::string("Reply has no \"") + key + "\" list; skipped.");
    return std::nullopt;
  }
  std::optional<int32_t> list = Reply_AsList(v);
  if (!list) log.Skip(std::string("Reply's \"") + key + "\" is not a list; skipped.");
  return list;
}

std::optional<std::string> Reply_TextAt(const CReplyLog& log, const char* list, int32_t id, int32_t i) {
  std::optional<std::string> text = Reply_AsText(Reply_At(id, i));
  if (!text) log.Skip(Item(list, i) + " is not a string; skipped.");
  return text;
}

std::optional<int32_t> Reply_EntryAt(const CReplyLog& log, const char* list, int32_t id, int32_t i) {
  std::optional<int32_t> entry = Reply_AsMap(Reply_At(id, i));
  if (!entry) log.Skip(Item(list, i) + " is not an object; skipped.");
  return entry;
}

std::optional<std::string> Reply_EntryText(const CReplyLog& log, const char* list, int32_t i, int32_t entry,
                                           const char* key) {
  std::optional<std::string> text = Reply_AsText(Reply_Get(entry, key));
  if (!text) log.Skip(Item(list, i) + " has no \"" + key + "\" string; skipped.");
  return text;
}
