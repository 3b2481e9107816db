// The current room's own fields. Without a current room the getters give
// -1 and the setters store nothing.
#include "Files/Code/RefCountedString.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Object/CInstance.h"
#include "Files/Room/Room_State.h"
#include "Files/Run/Run_State.h"
#include "Files/Runner/Core/Runner_State.h"
#include "Files/Variable/Variable_BuiltIn_Common.h"
#include "Files/Variable/Variable_BuiltIn_Global.h"

using BuiltinValue::Flag;
using BuiltinValue::Real;
using BuiltinValue::Rounded;

namespace {
// Read by InstanceId when there is no room or no instance at the index. It differs from the -1
// that the numeric room fields give.
constexpr int32_t kNoone = -4;

// The room's field read as a number, or -1 without a room.
template <typename Read>
bool RoomReal(RValue* out, Read read) {
  // The reader runs only when a room exists, so the small functions passed in can use their
  // reference without a check. Fields of different types all leave as double.
  return Real(out, g_CurrentRoom ? static_cast<double>(read(*g_CurrentRoom)) : -1.0);
}
}  // namespace

QZ_BUILTIN_GETTER(InstanceCount) {
  return RoomReal(out, [](const CRoomDef& room) { return room.active.count; });
}

// The n-th instance of the active list, in list order.
QZ_BUILTIN_GETTER(InstanceId) {
  const CInstance* instance = g_CurrentRoom ? Room_InstanceAt(&g_CurrentRoom->active, index) : nullptr;
  return Real(out, instance ? instance->id : kNoone);
}

QZ_BUILTIN_GETTER(RoomWidth) {
  return RoomReal(out, [](const CRoomDef& room) { return room.width; });
}
QZ_BUILTIN_SETTER(RoomWidth) {
  if (g_CurrentRoom) g_CurrentRoom->width = Rounded(value);
  return true;
}
QZ_BUILTIN_GETTER(RoomHeight) {
  return RoomReal(out, [](const CRoomDef& room) { return room.height; });
}
QZ_BUILTIN_SETTER(RoomHeight) {
  if (g_CurrentRoom) g_CurrentRoom->height = Rounded(value);
  return true;
}

QZ_BUILTIN_GETTER(RoomCaption) {
  const char* caption = g_CurrentRoom ? g_CurrentRoom->caption : nullptr;
  // A caption is text, so no room and a null caption both read as an empty string, not as -1.
  RValue_SetString(out, caption ? caption : "");
  return true;
}
QZ_BUILTIN_SETTER(RoomCaption) {
  if (!g_CurrentRoom) return true;
  // The kind is tested first, so a number is not turned into text; a value that is not a string
  // passes null on to String_SetTrimmed.
  const char* text = RValue_Kind(value) == RVK_STRING ? RValue_GetCString(value) : nullptr;
  String_SetTrimmed(&g_CurrentRoom->caption, text);
  return true;
}

QZ_BUILTIN_GETTER(RoomSpeed) {
  // With version 2 data the speed belongs to the frame timer and not to a room, so it can be read
  // without a current room.
  if (g_DataVersion2) return Real(out, FrameTimer::GetFPS());
  return RoomReal(out, [](const CRoomDef& room) { return room.speed; });
}
QZ_BUILTIN_SETTER(RoomSpeed) {
  // Tested on the rounded value and before the room is looked at, so 0.4 is refused even when
  // there is no room to change.
  if (Rounded(value) < 1) {
    RuntimeError_Show("Trying to set the room speed to a value <= 0.");
    return false;
  }
  if (g_DataVersion2)
    FrameTimer::SetFPS(BuiltinValue::Number(value));
  else if (g_CurrentRoom)
    g_CurrentRoom->speed = BuiltinValue::Truncated(value);
  return true;
}

QZ_BUILTIN_GETTER(RoomPersistent) {
  return RoomReal(out, [](const CRoomDef& room) { return room.persistent; });
}
QZ_BUILTIN_SETTER(RoomPersistent) {
  if (g_CurrentRoom) g_CurrentRoom->persistent = Flag(value);
  return true;
}

QZ_BUILTIN_GETTER(BackgroundColour) {
  // The unsigned cast makes a colour with its top bit set read as a positive number: the bits
  // 0xFF000000 give 4278190080, not -16777216.
  return RoomReal(out, [](const CRoomDef& room) { return static_cast<uint32_t>(room.backgroundColour); });
}
QZ_BUILTIN_SETTER(BackgroundColour) {
  // Converted as a 32-bit pattern and not with Rounded, to match the unsigned value that the
  // getter returns.
  if (g_CurrentRoom) g_CurrentRoom->backgroundColour = BuiltinValue::RoundedBits32(value);
  return true;
}
QZ_BUILTIN_GETTER(BackgroundShowColour) {
  return RoomReal(out, [](const CRoomDef& room) { return room.showBackgroundColour; });
}
QZ_BUILTIN_SETTER(BackgroundShowColour) {
  if (g_CurrentRoom) g_CurrentRoom->showBackgroundColour = Flag(value);
  return true;
}
