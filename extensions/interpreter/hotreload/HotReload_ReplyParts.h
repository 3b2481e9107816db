// What the reply handlers share: the log of what a reply lacked, and the
// checked reading of its lists and entries (HotReload_ReplyRead.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "extensions/interpreter/hotreload/HotReload_ReplyRead.h"

class QZObjectBase;

// Logs at level 2 under the handler's self and other.
struct CReplyLog {
  QZObjectBase* self = nullptr;
  QZObjectBase* other = nullptr;
  void Skip(const std::string& text) const;
};

// The list under the key: a missing one is logged only when it is
// required; one that is no list is logged always.
std::optional<int32_t> Reply_List(const CReplyLog& log, int32_t map, const char* key, bool required);
// Element i of the list as a text, logged when it is none.
std::optional<std::string> Reply_TextAt(const CReplyLog& log, const char* list, int32_t id, int32_t i);
// Element i as a map (an entry), logged when it is none.
std::optional<int32_t> Reply_EntryAt(const CReplyLog& log, const char* list, int32_t id, int32_t i);
// A text field of an entry, logged when it is none.
std::optional<std::string> Reply_EntryText(const CReplyLog& log, const char* list, int32_t i, int32_t entry,
                                           const char* key);
