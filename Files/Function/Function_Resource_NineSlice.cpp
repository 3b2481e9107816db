// The nine-slice builtins: a sprite's settings as the struct scripts change
// in place, settings attached or taken off, and new settings.
#include "Files/Code/Code_Args.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Function/Function_Resource_Groups.h"
#include "Files/Function/Table/Function_Table.h"
#include "Files/Sprite/Table/Sprite_Main.h"
#include "Files/Sprite/Table/Sprite_NineSlice.h"

namespace {

// A sprite without settings gets new ones first.
QZ_BUILTIN(F_sprite_get_nineslice) {
  // The -1 stays as the answer on the early returns below, for a wrong argument count and for a
  // sprite that is not found.
  RValue_SetReal(&result, -1);
  if (argc != 1) {
    RuntimeError_Show("Invalid number of arguments to sprite_get_nineslice() - should be 1 argument");
    return;
  }
  CSprite* sprite = Resource_SpriteOrLine(args);
  if (!sprite) return;
  // Settings are attached on the first read, so the struct a script receives is the sprite's own.
  // Changing a field in it changes the sprite without a call of sprite_set_nineslice.
  if (!sprite->GetNineSlice()) sprite->SetNineSlice(new CNineSliceData());
  RValue_SetObject(&result, sprite->GetNineSlice());
}

// The static_cast checks nothing itself, so the value's kind, a null object and the object's own
// kind tag are tested first, in that order. Null means "not settings", whatever the value was.
CNineSliceData* NineSliceOf(const RValue* value) {
  if (RValue_Kind(value) != RVK_OBJECT || !value->obj || value->obj->m_objectKind != OBJECT_KIND_NINESLICE)
    return nullptr;
  return static_cast<CNineSliceData*>(value->obj);
}

// -1 takes the settings off; any value but settings changes nothing.
QZ_BUILTIN(F_sprite_set_nineslice) {
  RValue_SetReal(&result, -1);
  if (argc != 2) {
    RuntimeError_Show("Invalid number of arguments passed to sprite_set_nineslice() - should be 2 arguments");
    return;
  }
  CSprite* sprite = Resource_SpriteOrLine(args);
  if (!sprite) return;
  const RValue* value = &args[1];
  // Just the number -1 detaches. A 0 or a -2 fails this test and then NineSliceOf, and ends at the
  // console line.
  if (RValue_Kind(value) != RVK_OBJECT && RValue_IsNumberKind(RValue_Kind(value)) && RValue_ToReal(value) == -1) {
    sprite->SetNineSlice(nullptr);
  } else if (CNineSliceData* settings = NineSliceOf(value)) {
    // The struct is handed over without a copy made here.
    sprite->SetNineSlice(settings);
  } else {
    // A wrong value gives a console line and no runtime error. The result is -1 here as it is on
    // success, so scripts cannot tell the two apart by it.
    g_DebugConsole->Output(
        "Invalid second argument passed to sprite_set_nineslice() - should be a nineslice object\n");
  }
}

QZ_BUILTIN(F_sprite_nineslice_create) { RValue_SetObject(&result, new CNineSliceData()); }

const CBuiltinDef kNineSlice[] = {
    {"sprite_get_nineslice", F_sprite_get_nineslice, 1},
    {"sprite_set_nineslice", F_sprite_set_nineslice, 2},
    {"sprite_nineslice_create", F_sprite_nineslice_create, 0},
};

}  // namespace

CBuiltinGroup ResourceBuiltins_NineSlice() { return Function_MakeGroup(kNineSlice); }
