#include "Files/Runner/Runner_Message.h"

#include "Files/Debug/Debug_Console.h"

void ShowMessage(const char* text) {
  g_DebugConsole->Write(text ? text : "");
  g_DebugConsole->Write("\n");
}
