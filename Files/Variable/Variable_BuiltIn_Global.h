// The global-style built-in variables (ids 89-206): engine state that does
// not belong to self, the arguments of the running code and fixed values.
// Their getters ignore self; the table lists them in id order.
#pragma once

#include <cstdint>

#include "Files/Variable/Table/Variable_BuiltIn.h"

// One constant row, holding just what Variable_BuiltIn_Add takes. It has no can-set flag of its
// own; a null setter alone marks the variable as read-only.
struct BuiltinGlobalVariable {
  // Borrowed text, in contrast to the owned copy in BuiltinVariableRecord: adding the variable
  // copies the name.
  const char* name;
  BuiltinVariableGetter getter;
  BuiltinVariableSetter setter;  // null: read-only
};

// The rows follow the 89 instance variables, so 118 of them take ids 89 to 206 (89 + 118 - 1).
// Adding or dropping a row must change this count, and a row inserted midway shifts the id of each
// row after it.
inline constexpr int BUILTIN_GLOBAL_VARIABLE_COUNT = 118;
extern const BuiltinGlobalVariable g_BuiltinGlobalVariables[BUILTIN_GLOBAL_VARIABLE_COUNT];

// Adds the table's entries at the next ids.
void Variable_BuiltIn_RegisterGlobalVariables();

// Keeps the folder of the game data file as the working directory, once
// per run (a later call changes nothing).
void Variable_InitWorkingDirectory(const char* gameFilePath);
// Forgets the working directory (a new run; tests).
void Variable_ResetWorkingDirectory();
// The working directory's text ("" before it is set), for the file sandbox.
const char* Variable_GetWorkingDirectory();

// The getters (GV_) and setters (SV_), grouped by their files.
#define QZ_BUILTIN_GETTER(name) \
  bool GV_##name([[maybe_unused]] CInstance* self, [[maybe_unused]] int32_t index, RValue* out)
// The fixed parameter list keeps each setter assignable to BuiltinVariableSetter. Value is marked
// as possibly unused, unlike the getter's out, because a setter may ignore it, as
// SV_TransitionSteps does.
#define QZ_BUILTIN_SETTER(name) \
  bool SV_##name([[maybe_unused]] CInstance* self, [[maybe_unused]] int32_t index, [[maybe_unused]] RValue* value)
QZ_BUILTIN_GETTER(ArgumentRelative);
QZ_BUILTIN_GETTER(Argument);
// No matching setter is declared, so a script can read the count but not change it through this
// table.
QZ_BUILTIN_GETTER(ArgumentCount);
QZ_BUILTIN_GETTER(DebugMode);
QZ_BUILTIN_GETTER(PointerInvalid);
QZ_BUILTIN_GETTER(PointerNull);
QZ_BUILTIN_GETTER(Undefined);
QZ_BUILTIN_GETTER(NaN);
QZ_BUILTIN_GETTER(Infinity);
QZ_BUILTIN_GETTER(Room);
// The ends of the room order are read-only; of the three room getters here, just Room has a
// setter.
QZ_BUILTIN_GETTER(RoomFirst);
QZ_BUILTIN_GETTER(RoomLast);
QZ_BUILTIN_GETTER(TransitionKind);
QZ_BUILTIN_GETTER(TransitionSteps);
QZ_BUILTIN_GETTER(Score);
QZ_BUILTIN_GETTER(Lives);
QZ_BUILTIN_GETTER(Health);
QZ_BUILTIN_GETTER(GameId);
QZ_BUILTIN_GETTER(GameDisplayName);
QZ_BUILTIN_GETTER(GameProjectName);
QZ_BUILTIN_GETTER(GameSaveId);
QZ_BUILTIN_GETTER(WorkingDirectory);
QZ_BUILTIN_GETTER(TempDirectory);
QZ_BUILTIN_GETTER(ProgramDirectory);
QZ_BUILTIN_GETTER(InstanceCount);
QZ_BUILTIN_GETTER(InstanceId);
QZ_BUILTIN_GETTER(RoomWidth);
QZ_BUILTIN_GETTER(RoomHeight);
QZ_BUILTIN_GETTER(RoomCaption);
QZ_BUILTIN_GETTER(RoomSpeed);
QZ_BUILTIN_GETTER(RoomPersistent);
QZ_BUILTIN_GETTER(BackgroundColour);
QZ_BUILTIN_GETTER(BackgroundShowColour);
// For the background and view arrays, BuiltinValue::EightIndex settles the index: 7 stays 7, while
// 8, -1 and the no-index value 0x80000000 become 0.
QZ_BUILTIN_GETTER(BackgroundVisible);
QZ_BUILTIN_GETTER(BackgroundForeground);
QZ_BUILTIN_GETTER(BackgroundIndex);
QZ_BUILTIN_GETTER(BackgroundX);
QZ_BUILTIN_GETTER(BackgroundY);
// Width and height have getters only; the other background variables are declared with setters as
// well.
QZ_BUILTIN_GETTER(BackgroundWidth);
QZ_BUILTIN_GETTER(BackgroundHeight);
QZ_BUILTIN_GETTER(BackgroundHTiled);
QZ_BUILTIN_GETTER(BackgroundVTiled);
QZ_BUILTIN_GETTER(BackgroundXScale);
QZ_BUILTIN_GETTER(BackgroundYScale);
QZ_BUILTIN_GETTER(BackgroundHSpeed);
QZ_BUILTIN_GETTER(BackgroundVSpeed);
QZ_BUILTIN_GETTER(BackgroundBlend);
QZ_BUILTIN_GETTER(BackgroundAlpha);
QZ_BUILTIN_GETTER(ViewEnabled);
// The one view variable declared without a setter.
QZ_BUILTIN_GETTER(ViewCurrent);
QZ_BUILTIN_GETTER(ViewVisible);
QZ_BUILTIN_GETTER(ViewXView);
QZ_BUILTIN_GETTER(ViewYView);
QZ_BUILTIN_GETTER(ViewWView);
QZ_BUILTIN_GETTER(ViewHView);
QZ_BUILTIN_GETTER(ViewXPort);
QZ_BUILTIN_GETTER(ViewYPort);
QZ_BUILTIN_GETTER(ViewWPort);
QZ_BUILTIN_GETTER(ViewHPort);
QZ_BUILTIN_GETTER(ViewAngle);
QZ_BUILTIN_GETTER(ViewHBorder);
QZ_BUILTIN_GETTER(ViewVBorder);
QZ_BUILTIN_GETTER(ViewHSpeed);
QZ_BUILTIN_GETTER(ViewVSpeed);
QZ_BUILTIN_GETTER(ViewObject);
QZ_BUILTIN_GETTER(ViewSurfaceId);
QZ_BUILTIN_GETTER(ViewCamera);
// The position can only be read, while the button variables that follow can also be set.
QZ_BUILTIN_GETTER(MouseX);
QZ_BUILTIN_GETTER(MouseY);
QZ_BUILTIN_GETTER(MouseButton);
QZ_BUILTIN_GETTER(MouseLastButton);
QZ_BUILTIN_GETTER(KeyboardKey);
QZ_BUILTIN_GETTER(KeyboardLastKey);
// Exchanged as text, not as a character code: the getter encodes the stored character as UTF-8,
// and the setter decodes the first character of a string.
QZ_BUILTIN_GETTER(KeyboardLastChar);
QZ_BUILTIN_GETTER(KeyboardString);
QZ_BUILTIN_GETTER(CursorSprite);
QZ_BUILTIN_GETTER(ShowScore);
QZ_BUILTIN_GETTER(ShowLives);
QZ_BUILTIN_GETTER(ShowHealth);
// The caption getters hand out the held string record itself with an added reference, so reading
// one copies no text.
QZ_BUILTIN_GETTER(CaptionScore);
QZ_BUILTIN_GETTER(CaptionLives);
QZ_BUILTIN_GETTER(CaptionHealth);
// From here to EventAction no setters are declared: frame statistics, the clock and the event
// state are read-only to scripts.
QZ_BUILTIN_GETTER(FPS);
QZ_BUILTIN_GETTER(FPSReal);
QZ_BUILTIN_GETTER(CurrentTime);
QZ_BUILTIN_GETTER(CurrentYear);
QZ_BUILTIN_GETTER(CurrentMonth);
QZ_BUILTIN_GETTER(CurrentDay);
QZ_BUILTIN_GETTER(CurrentWeekday);
QZ_BUILTIN_GETTER(CurrentHour);
QZ_BUILTIN_GETTER(CurrentMinute);
QZ_BUILTIN_GETTER(CurrentSecond);
QZ_BUILTIN_GETTER(EventType);
QZ_BUILTIN_GETTER(EventNumber);
QZ_BUILTIN_GETTER(EventObject);
QZ_BUILTIN_GETTER(EventAction);
QZ_BUILTIN_GETTER(ErrorOccurred);
QZ_BUILTIN_GETTER(ErrorLast);
QZ_BUILTIN_GETTER(ApplicationSurface);
QZ_BUILTIN_GETTER(FontTexturePageSize);
QZ_BUILTIN_SETTER(Argument);
QZ_BUILTIN_SETTER(Room);
QZ_BUILTIN_SETTER(TransitionKind);
QZ_BUILTIN_SETTER(TransitionSteps);
QZ_BUILTIN_SETTER(Score);
// The lives and health setters can run event handlers before they return, so a caller must not
// assume that other game state is unchanged after the call.
QZ_BUILTIN_SETTER(Lives);
QZ_BUILTIN_SETTER(Health);
QZ_BUILTIN_SETTER(RoomWidth);
QZ_BUILTIN_SETTER(RoomHeight);
QZ_BUILTIN_SETTER(RoomCaption);
QZ_BUILTIN_SETTER(RoomSpeed);
QZ_BUILTIN_SETTER(RoomPersistent);
QZ_BUILTIN_SETTER(BackgroundColour);
QZ_BUILTIN_SETTER(BackgroundShowColour);
QZ_BUILTIN_SETTER(BackgroundVisible);
QZ_BUILTIN_SETTER(BackgroundForeground);
QZ_BUILTIN_SETTER(BackgroundIndex);
QZ_BUILTIN_SETTER(BackgroundX);
QZ_BUILTIN_SETTER(BackgroundY);
QZ_BUILTIN_SETTER(BackgroundHTiled);
QZ_BUILTIN_SETTER(BackgroundVTiled);
QZ_BUILTIN_SETTER(BackgroundXScale);
QZ_BUILTIN_SETTER(BackgroundYScale);
QZ_BUILTIN_SETTER(BackgroundHSpeed);
QZ_BUILTIN_SETTER(BackgroundVSpeed);
QZ_BUILTIN_SETTER(BackgroundBlend);
QZ_BUILTIN_SETTER(BackgroundAlpha);
QZ_BUILTIN_SETTER(ViewEnabled);
QZ_BUILTIN_SETTER(ViewVisible);
QZ_BUILTIN_SETTER(ViewXView);
QZ_BUILTIN_SETTER(ViewYView);
QZ_BUILTIN_SETTER(ViewWView);
QZ_BUILTIN_SETTER(ViewHView);
QZ_BUILTIN_SETTER(ViewXPort);
QZ_BUILTIN_SETTER(ViewYPort);
QZ_BUILTIN_SETTER(ViewWPort);
QZ_BUILTIN_SETTER(ViewHPort);
QZ_BUILTIN_SETTER(ViewAngle);
QZ_BUILTIN_SETTER(ViewHBorder);
QZ_BUILTIN_SETTER(ViewVBorder);
QZ_BUILTIN_SETTER(ViewHSpeed);
QZ_BUILTIN_SETTER(ViewVSpeed);
QZ_BUILTIN_SETTER(ViewObject);
QZ_BUILTIN_SETTER(ViewSurfaceId);
QZ_BUILTIN_SETTER(ViewCamera);
QZ_BUILTIN_SETTER(MouseButton);
QZ_BUILTIN_SETTER(MouseLastButton);
QZ_BUILTIN_SETTER(KeyboardKey);
QZ_BUILTIN_SETTER(KeyboardLastKey);
QZ_BUILTIN_SETTER(KeyboardLastChar);
QZ_BUILTIN_SETTER(KeyboardString);
QZ_BUILTIN_SETTER(CursorSprite);
QZ_BUILTIN_SETTER(ShowScore);
QZ_BUILTIN_SETTER(ShowLives);
QZ_BUILTIN_SETTER(ShowHealth);
QZ_BUILTIN_SETTER(CaptionScore);
QZ_BUILTIN_SETTER(CaptionLives);
QZ_BUILTIN_SETTER(CaptionHealth);
QZ_BUILTIN_SETTER(ErrorOccurred);
QZ_BUILTIN_SETTER(ErrorLast);
QZ_BUILTIN_SETTER(FontTexturePageSize);
// N fixes the argument at compile time, which leaves index free to address an array element inside
// it. Only 0 to 15 are instantiated, in Variable_BuiltIn_Args.cpp; another N would compile but not
// link.
template <int N>
QZ_BUILTIN_GETTER(ArgumentN);
// Fails when the running code has no slot N, whereas the getter succeeds with undefined for an
// argument that was not passed.
template <int N>
QZ_BUILTIN_SETTER(ArgumentN);
