/*
 * Builds and searches a singly linked list whose nodes own copies of their texts: adding links at
 * the head, the two matchers walk from there to the first hit, and freeing empties the list, which
 * ends the life of the pointers that adding answered.
 */
#include "Files/Support/StringList.h"

#include <cstring>

#include "Files/Support/Support_Strings.h"
#include "Files/Support/UTF8.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {
bool IsPrefixOf(const StringListNode* node, const char* text) {
  // The limit is the node's length in code points, so an empty prefix compares zero characters and
  // matches any non-null text.
  return UTF8_CompareN(node->text, text, UTF8_Length(node->text)) == 0;
}
}  // namespace

const char* StringList_Push(StringList* list, const char* text, int32_t prefix) {
  if (!list) return nullptr;
  auto* node = static_cast<StringListNode*>(QZ_ALLOC(sizeof(StringListNode)));
  node->text = String_Duplicate(text ? text : "");
  node->prefix = prefix;
  node->next = *list;
  *list = node;
  return node->text;
}

bool StringList_MatchPrefix(const StringListNode* first, const char* text) {
  if (!text) return false;
  for (const StringListNode* node = first; node; node = node->next)
    if (node->prefix && IsPrefixOf(node, text)) return true;
  return false;
}

bool StringList_Match(const StringListNode* first, const char* text) {
  if (!text) return false;
  for (const StringListNode* node = first; node; node = node->next) {
    if (node->prefix ? IsPrefixOf(node, text) : std::strcmp(node->text, text) == 0) return true;
  }
  return false;
}

void StringList_Free(StringList* list) {
  if (!list) return;
  // The head moves on before its node is freed, so the caller's list ends as null.
  while (StringListNode* node = *list) {
    *list = node->next;
    QZ_FREE(node->text);
    QZ_FREE(node);
  }
}
