// The text, number and login input builtins: modal ones that wait for the
// answer, and asynchronous ones whose answer comes as the dialog event.
#include <cstdlib>

#include "Files/Code/Code_Args.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Networking/InputQuery.h"
#include "Files/Function/Function_Interaction.h"
#include "Files/Function/Function_Interaction_Groups.h"
#include "Files/IO/IO_Main.h"
#include "Files/Networking/Debug_Link.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

// The modal input dialog; true with the entered text when confirmed.
bool Ask(RValue* args, std::string* answer) {
  const char* prompt = Arg_GetString(args, 0);
  const std::string start = Interaction_MessageText(&args[1]);
  char* entered = nullptr;
  const CDebugDialogScope served;
  const bool confirmed = InputQuery_Show(Interaction_GetCaption().c_str(), prompt, start.c_str(), &entered);
  if (confirmed && entered) *answer = entered;
  QZ_FREE(entered);
  IO_Clear();
  return confirmed;
}

// A text that is no number reads as 0; cancelling leaves the result undefined.
QZ_BUILTIN(F_get_integer) {
  std::string answer;
  if (Ask(args, &answer)) RValue_SetReal(&result, std::strtod(answer.c_str(), nullptr));
}

QZ_BUILTIN(F_get_string) {
  std::string answer;
  Ask(args, &answer);
  RValue_SetString(&result, answer.c_str());
}

QZ_BUILTIN(F_get_string_async) {
  const char* prompt = Arg_GetString(args, 0);
  const std::string start = Interaction_MessageText(&args[1]);
  RValue_SetReal(&result, DialogAsync_GetString(Interaction_GetCaption().c_str(), prompt, start.c_str()));
}

QZ_BUILTIN(F_get_login_async) {
  const std::string user = Arg_GetString(args, 0);
  RValue_SetReal(&result, DialogAsync_GetLogin(user.c_str(), Arg_GetString(args, 1)));
}

const CBuiltinDef kInputRows[] = {
    {"get_integer", F_get_integer, 2},
    {"get_integer_async", F_get_string_async, 2},
    {"get_string", F_get_string, 2},
    {"get_string_async", F_get_string_async, 2},
    {"get_login_async", F_get_login_async, 2},
};

}  // namespace

CBuiltinGroup InteractionBuiltins_Inputs() { return Function_MakeGroup(kInputRows); }
