// The message, question, error and info builtins, and the splash and show
// builtins, which show nothing on this platform. Every modal dialog and
// show builtin ends by clearing the input, so that keys held when it opened
// do not stay held.
#include "Files/Code/Code_Args.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Debug/Debug_Output.h"
#include "Files/Networking/InputQuery.h"
#include "Files/Function/Function_Interaction.h"
#include "Files/Function/Function_Interaction_Groups.h"
#include "Files/IO/IO_Main.h"
#include "Files/Networking/Debug_Link.h"
#include "Files/Run/Run_ScoreTable.h"
#include "Files/Runner/Core/Runner_Message.h"
#include "Files/Runner/Core/Runner_State.h"

namespace {

using PlatformShow = bool (*)();

// The platform's show function, its failure reported with the message.
void Show(PlatformShow show, const char* failure) {
  if (!show()) RuntimeError_Show("%s", failure);
  IO_Clear();
}

constexpr const char* kImageMissing = "Image file not found.";
constexpr const char* kVideoMissing = "Video file not found (or name too long).";
constexpr const char* kTextMissing = "Text file not found.";

QZ_BUILTIN(F_show_image) { Show(Platform_ShowImage, kImageMissing); }
QZ_BUILTIN(F_show_video) { Show(Platform_ShowVideo, kVideoMissing); }
QZ_BUILTIN(F_show_text) { Show(Platform_ShowText, kTextMissing); }

// The splash settings are accepted and change nothing here.
QZ_BUILTIN(F_SplashSetting) {}

// A connected debugger is told of a modal dialog before it is served
// through it.
void AnnounceModal() {
  if (Debug_IsConnected() && g_DataVersion2 && Debug_OutputOn()) Debug_Output(1, "Show modal dialog");
}

QZ_BUILTIN(F_show_message) {
  AnnounceModal();
  const CDebugDialogScope served;
  ShowMessage(Interaction_MessageText(&args[0]).c_str());
  IO_Clear();
}

QZ_BUILTIN(F_show_question) {
  AnnounceModal();
  const CDebugDialogScope served;
  const bool yes = InputQuery_Question(Interaction_GetCaption().c_str(), Interaction_MessageText(&args[0]).c_str());
  RValue_SetReal(&result, yes ? 1 : 0);
  IO_Clear();
}

QZ_BUILTIN(F_show_message_async) {
  const std::string text = Interaction_MessageText(&args[0]);
  RValue_SetReal(&result, DialogAsync_ShowMessage(Interaction_GetCaption().c_str(), text.c_str()));
  IO_Clear();
}

QZ_BUILTIN(F_show_question_async) {
  const std::string text = Interaction_MessageText(&args[0]);
  RValue_SetReal(&result, DialogAsync_ShowQuestion(Interaction_GetCaption().c_str(), text.c_str()));
  IO_Clear();
}

// The text is shown as it is, never read as a format; the abort flag is
// read and goes no further. The debug output hears of the shown error
// after its report, also when the error is raised and leaves the builtin.
QZ_BUILTIN(F_show_error) {
  const char* text = Arg_GetString(args, 0);
  Arg_GetBool(args, 1);
  struct CShownError {
    ~CShownError() {
      if (g_DataVersion2 && Debug_OutputOn()) Debug_Output(1, "Show error");
    }
  } shown;
  RuntimeError_Show("%s", text ? text : "");
}

QZ_BUILTIN(F_show_info) {
  g_DebugConsole->Write("show_info(str) not supported\n");
  IO_Clear();
}

QZ_BUILTIN(F_load_info) {
  g_DebugConsole->Write("load_info(str) not supported\n");
  RValue_SetReal(&result, 0);
}

const CBuiltinDef kShowRows[] = {
    {"splash_set_caption", F_SplashSetting, 1},
    {"splash_set_fullscreen", F_SplashSetting, 1},
    {"splash_set_border", F_SplashSetting, 1},
    {"splash_set_size", F_SplashSetting, 2},
    {"splash_set_adapt", F_SplashSetting, 1},
    {"splash_set_top", F_SplashSetting, 1},
    {"splash_set_color", F_SplashSetting, 1},
    {"splash_set_main", F_SplashSetting, 1},
    {"splash_set_scale", F_SplashSetting, 1},
    {"splash_set_cursor", F_SplashSetting, 1},
    {"splash_set_interrupt", F_SplashSetting, 1},
    {"splash_set_stop_key", F_SplashSetting, 1},
    {"splash_set_stop_mouse", F_SplashSetting, 1},
    {"splash_show_video", F_show_video, 2},
    {"splash_show_image", F_show_image, 2},
    {"splash_show_text", F_show_text, 2},
    {"show_image", F_show_image, 3},
    {"show_video", F_show_video, 3},
    {"show_text", F_show_text, 4},
    {"show_message", F_show_message, 1},
    {"show_question", F_show_question, 1},
    {"show_message_async", F_show_message_async, 1},
    {"show_question_async", F_show_question_async, 1},
    {"show_error", F_show_error, 2},
    {"show_info", F_show_info, 0},
    {"load_info", F_load_info, 1},
};

}  // namespace

CBuiltinGroup InteractionBuiltins_Show() { return Function_MakeGroup(kShowRows); }
