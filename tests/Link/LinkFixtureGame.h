// The fixture game's runner side: the builtins its scripts call, what they
// saw, and its game data.
#pragma once

#include "Files/Code/RValue.h"
#include "Script/GameDataBuilder.h"

class QZObjectBase;

// What the last calls of "fixture_note" received.
struct FixtureNotes {
  int calls;
  QZObjectBase* self;
  int argc;
  double args[2];
};
extern FixtureNotes g_FixtureNotes;

// "fixture_add" (a + b) and "fixture_note", after a builtin that nothing calls
// so that neither has index 0; then two builtins that name resolution must
// pass over: one named like the script "vrs_Script_Double", and a second
// "fixture_add". Both answer LINK_FIXTURE_SHADOWED.
void LinkFixture_RegisterBuiltins();
inline constexpr int LINK_FIXTURE_BUILTIN_SHADOWED_SCRIPT = 3;
inline constexpr int LINK_FIXTURE_BUILTIN_SECOND_ADD = 4;
inline constexpr double LINK_FIXTURE_SHADOWED = -1000.0;

// Script slots in an order unlike the code table's (slot 0 empty), and the
// global initialisation list. Needs the listing filled (RunnerLoadGame).
void LinkFixture_BuildGameData(GameDataBuilder* data);
inline constexpr int LINK_FIXTURE_SLOT_QUADRUPLE = 1;
inline constexpr int LINK_FIXTURE_SLOT_DOUBLE = 2;
inline constexpr int LINK_FIXTURE_SLOT_COUNTER_BUMP = 3;
inline constexpr int LINK_FIXTURE_SLOT_CALL_MISSING = 4;
inline constexpr int LINK_FIXTURE_SLOT_HURT = 5;
inline constexpr int LINK_FIXTURE_SLOT_TRY_HURT = 6;
inline constexpr int LINK_FIXTURE_SLOT_ON_UNHANDLED = 7;
