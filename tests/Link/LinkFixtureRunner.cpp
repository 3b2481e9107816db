// The fixture game's builtins and game data.
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Listing.h"
#include "Link/LinkFixtureGame.h"

// Supplies the builtins the fixture game calls and the script data it is linked against.
// fixture_note leaves what it received in the shared g_FixtureNotes for the tests to check.
// Registration clears those notes, so it must come before game code runs.
FixtureNotes g_FixtureNotes = {};

namespace {

void FixtureUnused(RValue& result, QZObjectBase*, QZObjectBase*, int, RValue*) { RValue_SetUndefined(&result); }

void FixtureAdd(RValue& result, QZObjectBase*, QZObjectBase*, int argc, RValue* args) {
  // A wrong argument count gives -1 and raises nothing.
  RValue_SetReal(&result, argc == 2 ? RValue_ToReal(&args[0]) + RValue_ToReal(&args[1]) : -1.0);
}

void FixtureNote(RValue& result, QZObjectBase* self, QZObjectBase*, int argc, RValue* args) {
  ++g_FixtureNotes.calls;
  g_FixtureNotes.self = self;
  g_FixtureNotes.argc = argc;
  // At most two arguments are kept, though argc records the full count; with fewer, the remaining
  // entries keep their earlier values.
  for (int i = 0; i < argc && i < 2; ++i) g_FixtureNotes.args[i] = RValue_ToReal(&args[i]);
  RValue_SetUndefined(&result);
}

void FixtureShadowed(RValue& result, QZObjectBase*, QZObjectBase*, int, RValue*) {
  RValue_SetReal(&result, LINK_FIXTURE_SHADOWED);
}

uint32_t CodeIndexOf(const char* name) { return static_cast<uint32_t>(Code_Listing_Find(name)); }

}  // namespace

void LinkFixture_RegisterBuiltins() {
  g_FixtureNotes = {};
  // The order sets the index: fixture_add gets 1, fixture_note 2, and the last two must stay at 3
  // and 4 to match the header's constants.
  Function_Add("fixture_unused", FixtureUnused, 0, 0);
  Function_Add("fixture_add", FixtureAdd, 2, 0);
  Function_Add("fixture_note", FixtureNote, -1, 0);
  Function_Add("vrs_Script_Double", FixtureShadowed, 1, 0);
  Function_Add("fixture_add", FixtureShadowed, 2, 0);
}

void LinkFixture_BuildGameData(GameDataBuilder* data) {
  // Position in the list is the script's slot and must match the LINK_FIXTURE_SLOT constants.
  data->SetScripts({{"", 0},
                    {"vrs_Script_Quadruple", CodeIndexOf("vrs_Script_Quadruple")},
                    {"vrs_Script_Double", CodeIndexOf("vrs_Script_Double")},
                    {"vrs_Script_Counter_Bump", CodeIndexOf("vrs_Script_Counter_Bump")},
                    {"vrs_Script_CallMissing", CodeIndexOf("vrs_Script_CallMissing")},
                    {"vrs_Script_Hurt", CodeIndexOf("vrs_Script_Hurt")},
                    {"vrs_Script_TryHurt", CodeIndexOf("vrs_Script_TryHurt")},
                    {"vrs_Script_OnUnhandled", CodeIndexOf("vrs_Script_OnUnhandled")}});
  data->SetGlobalInit({CodeIndexOf("vrs_GlobalScript_Setup")});
}
