// Lists of texts, each either a prefix or a whole name, added at the head and
// kept until the end of the process. The file sandbox's allow lists are such
// lists (the folders and files that dialogs, extensions and buffer options
// open up). No lock: written and read on the main thread.
#pragma once

#include <cstdint>

struct StringListNode {
  StringListNode* next;
  char* text;      // owned copy, UTF-8
  int32_t prefix;  // non-zero: matches every text that begins with it
};
// The first node; an empty list is null.
using StringList = StringListNode*;

// Links a node holding a copy of the text at the head; answers the copy.
// A text added twice makes two nodes.
const char* StringList_Push(StringList* list, const char* text, int32_t prefix);
// Whether a prefix node is a prefix of the text, character by character
// (case-sensitive). Whole-name nodes are ignored.
bool StringList_MatchPrefix(const StringListNode* first, const char* text);
// Whether a prefix node matches as above, or a whole-name node equals the
// text. Whole names compare exactly: a file that was picked by its name
// opens no other file whose name differs only in letter case.
bool StringList_Match(const StringListNode* first, const char* text);
// Frees every node (shutdown and tests).
void StringList_Free(StringList* list);
