// The modal dialogs and what every dialog shares: the back end that asks,
// and the cut of texts going in and out.
#include "Files/Networking/InputQuery.h"

#include <cstring>

#include "Files/Code/Text.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Linux/Linux_InputDialogs.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {
// In UTF-8 the bytes after a character's first have 10 as their top two bits.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
}  // namespace

char* Dialog_CutText(const char* text) {
  if (!text) text = "";
  size_t length = std::strlen(text);
  // text[length] is the first byte dropped. If it continues a character, the cut would split that
  // character, so the length steps back to its first byte: a three-byte character starting at 8192
  // is dropped whole and 8192 bytes remain.
  if (length > DIALOG_TEXT_LIMIT) {
    length = DIALOG_TEXT_LIMIT;
    while (length > 0 && IsContinuation(text[length])) --length;
  }
  auto* copy = static_cast<char*>(QZ_ALLOC(length + 1));
  std::memcpy(copy, text, length);
  copy[length] = 0;
  return copy;
}

bool InputQuery_Show(const char* caption, const char* prompt, const char* defaultText, char** out) {
  char* start = Dialog_CutText(defaultText);
  const CInputDialogRequest request{INPUT_DIALOG_TEXT, caption ? caption : "", prompt ? prompt : "", start};
  QZ_FREE(start);
  const CInputDialogAnswer answer = InputDialogs_Get()->Ask(request);
  if (!answer.confirmed) return false;
  if (out) {
    // The old text is freed here, so *out must hold null or a memory-manager block on entry, not
    // an uninitialised pointer.
    QZ_FREE(*out);
    *out = Dialog_CutText(answer.text.c_str());
  }
  return true;
}

bool InputQuery_Question(const char* caption, const char* question) {
  const CInputDialogRequest request{INPUT_DIALOG_QUESTION, caption ? caption : "", question ? question : "", ""};
  const bool yes = InputDialogs_Get()->Ask(request).confirmed;
  g_DebugConsole->Write(yes ? "Finished dialog - IDOK\n" : "Finished dialog - IDCANCEL\n");
  return yes;
}
