// Game globals (score, lives, health, captions, cursor, the last error),
// the game's identity, frame statistics, the clock and the current event.
#include "Files/Code/RefCountedString.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Event/Event_State.h"
#include "Files/Room/Room_State.h"
#include "Files/Run/Run_Commands.h"
#include "Files/Run/Run_Hooks.h"
#include "Files/Run/Run_State.h"
#include "Files/Code/Code_ErrorReport.h"
#include "Files/Support/Date_Now.h"
#include "Files/Variable/Variable_BuiltIn_Common.h"
#include "Files/Variable/Variable_BuiltIn_Global.h"

using BuiltinValue::Flag;
using BuiltinValue::Real;
using BuiltinValue::Rounded;

namespace {

// A held text as a string value sharing the record; "" when none is held.
bool TextValue(RValue* out, RefCountedString* text) {
  // Nothing held still yields a string, so scripts reading a caption never get undefined from
  // here.
  if (!text) {
    RValue_SetString(out, "");
    return true;
  }
  // Whatever out held is released before its fields are overwritten; afterwards the pointer to it
  // would be lost.
  RValue_Release(out);
  // Out becomes a second owner of the record. Without this reference, releasing the script's value
  // would take away the one the global relies on.
  RefCountedString_AddRef(text);
  out->str = text;
  out->flags = 0;
  out->kind = RVK_STRING;
  return true;
}

// A string value's record, or null for every other kind.
RefCountedString* StringOf(const RValue* value) { return RValue_Kind(value) == RVK_STRING ? value->str : nullptr; }

}  // namespace

QZ_BUILTIN_GETTER(Room) { return Real(out, g_RoomIndex); }
// Hands the room to the goto command instead of assigning g_RoomIndex here. Ties round to even, so
// 2.5 asks for room 2 and 3.5 for room 4.
QZ_BUILTIN_SETTER(Room) {
  Command_RoomGoto(Rounded(value));
  return true;
}
QZ_BUILTIN_GETTER(RoomFirst) { return Real(out, Room_GetFirstInOrder()); }
QZ_BUILTIN_GETTER(RoomLast) { return Real(out, Room_GetLastInOrder()); }

QZ_BUILTIN_GETTER(TransitionKind) { return Real(out, g_TransitionKind); }
// Whatever is assigned, the stored kind ends as 0: setting 3 prints the message, and the getter
// then gives 0.
QZ_BUILTIN_SETTER(TransitionKind) {
  g_TransitionKind = Rounded(value);
  g_DebugConsole->Output(
      "BUG: Room transitions don't function well - setting to 0 - look at Variable_BuiltIn SV_TransitionKind() .\n");
  g_TransitionKind = 0;
  return true;
}
// A constant 0. The setter accepts and drops its value, so an assignment succeeds without changing
// what is read.
QZ_BUILTIN_GETTER(TransitionSteps) { return Real(out, 0.0); }
QZ_BUILTIN_SETTER(TransitionSteps) { return true; }

QZ_BUILTIN_GETTER(Score) { return Real(out, g_Score); }
QZ_BUILTIN_SETTER(Score) {
  g_Score = Rounded(value);
  return true;
}

QZ_BUILTIN_GETTER(Lives) { return Real(out, g_Lives); }
// The event fires only on the step from above 0 to below 1: 1 to 0 fires, 0 to -1 does not. The
// new value is stored first, so handlers already see it, and one that sets lives back to 3 does
// not fire the event again.
QZ_BUILTIN_SETTER(Lives) {
  int32_t old = g_Lives;
  g_Lives = Rounded(value);
  if (old > 0 && g_Lives < 1) PerformEvent_All(EV_OTHER, EV_NO_MORE_LIVES);
  return true;
}

QZ_BUILTIN_GETTER(Health) { return Real(out, g_Health); }
// Same crossing rule as lives, but the value is kept unrounded: going from 10 to 0.4 leaves health
// above 0 and fires nothing, while lives set to 0.4 would round to 0 and fire.
QZ_BUILTIN_SETTER(Health) {
  double old = g_Health;
  g_Health = BuiltinValue::Number(value);
  if (old > 0.0 && g_Health <= 0.0) PerformEvent_All(EV_OTHER, EV_NO_MORE_HEALTH);
  return true;
}

QZ_BUILTIN_GETTER(GameId) { return Real(out, g_GameId); }
// Built from the C text held by the global, unlike the captions, which share a counted string
// record.
QZ_BUILTIN_GETTER(GameDisplayName) {
  RValue_SetString(out, g_GameDisplayName);
  return true;
}
QZ_BUILTIN_GETTER(GameProjectName) {
  RValue_SetString(out, g_GameProjectName);
  return true;
}

QZ_BUILTIN_GETTER(CursorSprite) { return Real(out, g_CursorSprite); }
QZ_BUILTIN_SETTER(CursorSprite) {
  g_CursorSprite = Rounded(value);
  return true;
}

QZ_BUILTIN_GETTER(ShowScore) { return Real(out, g_ShowScore); }
// Flag rounds before testing, so 0.5 becomes 0 (ties to even), 0.6 becomes 1 and negative numbers
// become 0. This setter alone among the three show flags also records that the value was set.
QZ_BUILTIN_SETTER(ShowScore) {
  g_ShowScore = Flag(value);
  g_ShowScoreSet = true;
  return true;
}
QZ_BUILTIN_GETTER(ShowLives) { return Real(out, g_ShowLives); }
QZ_BUILTIN_SETTER(ShowLives) {
  g_ShowLives = Flag(value);
  return true;
}
QZ_BUILTIN_GETTER(ShowHealth) { return Real(out, g_ShowHealth); }
QZ_BUILTIN_SETTER(ShowHealth) {
  g_ShowHealth = Flag(value);
  return true;
}

QZ_BUILTIN_GETTER(CaptionScore) { return TextValue(out, g_CaptionScore); }
// A value that is not a string is not converted: StringOf gives null, and that is what
// Caption_SetText receives. The other two captions work the same way.
QZ_BUILTIN_SETTER(CaptionScore) {
  Caption_SetText(&g_CaptionScore, StringOf(value));
  return true;
}
QZ_BUILTIN_GETTER(CaptionLives) { return TextValue(out, g_CaptionLives); }
QZ_BUILTIN_SETTER(CaptionLives) {
  Caption_SetText(&g_CaptionLives, StringOf(value));
  return true;
}
QZ_BUILTIN_GETTER(CaptionHealth) { return TextValue(out, g_CaptionHealth); }
QZ_BUILTIN_SETTER(CaptionHealth) {
  Caption_SetText(&g_CaptionHealth, StringOf(value));
  return true;
}

QZ_BUILTIN_GETTER(ErrorOccurred) { return Real(out, g_ErrorOccurred); }
QZ_BUILTIN_SETTER(ErrorOccurred) {
  g_ErrorOccurred = BuiltinValue::Number(value) >= 0.5;
  return true;
}
QZ_BUILTIN_GETTER(ErrorLast) { return TextValue(out, Error_GetLastString()); }
// As with the captions, a number is passed on as null rather than as its text.
QZ_BUILTIN_SETTER(ErrorLast) {
  Error_SetLastString(StringOf(value));
  return true;
}

QZ_BUILTIN_GETTER(FPS) { return Real(out, g_FramesLastSecond); }
QZ_BUILTIN_GETTER(FPSReal) { return Real(out, g_FPSReal); }
// The frame loop's clock: the engine's own, or the one a test runs frames on.
QZ_BUILTIN_GETTER(CurrentTime) { return Real(out, static_cast<double>(Run_Now() / 1000)); }

// The year field counts from 1900 and the month field from 0, hence the offsets: 124 reads as
// 2024, and month 0 as 1.
QZ_BUILTIN_GETTER(CurrentYear) { return Real(out, Date_GetNow().year + 1900); }
QZ_BUILTIN_GETTER(CurrentMonth) { return Real(out, Date_GetNow().month + 1); }
QZ_BUILTIN_GETTER(CurrentDay) { return Real(out, Date_GetNow().day); }
// Passed through without an offset, unlike the month.
QZ_BUILTIN_GETTER(CurrentWeekday) { return Real(out, Date_GetNow().weekday); }
QZ_BUILTIN_GETTER(CurrentHour) { return Real(out, Date_GetNow().hour); }
QZ_BUILTIN_GETTER(CurrentMinute) { return Real(out, Date_GetNow().minute); }
QZ_BUILTIN_GETTER(CurrentSecond) { return Real(out, Date_GetNow().second); }

// These four read the event globals at the moment of the call, so the answer depends on which
// event is running then.
QZ_BUILTIN_GETTER(EventType) { return Real(out, g_CurrentEventType); }
QZ_BUILTIN_GETTER(EventNumber) { return Real(out, g_CurrentEventNumber); }
QZ_BUILTIN_GETTER(EventObject) { return Real(out, g_CurrentEventObject); }
QZ_BUILTIN_GETTER(EventAction) { return Real(out, g_CurrentEventAction); }
