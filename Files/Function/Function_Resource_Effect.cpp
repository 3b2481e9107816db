// The effect builtins: effect values made by name, their name and
// parameters, and the effect a room layer holds. Every builtin answers -1
// unless it has something else to give; its messages carry its name.
#include "Files/Function/Function_Resource_Effect.h"

#include "Files/Code/Code_Args.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Function/Function_Graphics.h"
#include "Files/Function/Table/Function_Table.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_Layer.h"
#include "Files/Shader/EffectsManager.h"
#include "Files/Shader/EffectsManager_Objects.h"

namespace {

// Serves the effect builtins from effect instances carried in script values. Each builtin puts -1
// in the result, then checks the argument count, then turns its arguments into an effect or a
// layer, so an early return leaves -1 as the answer. Values read from an effect are written to the
// result only on success. The layer builtins work on the target room and change two things
// together: the effect value stored in the layer and the room's record of which layers have
// effects.
bool CountIs(int argc, int count, const char* name) {
  if (argc == count) return true;
  RuntimeError_Show("%s() - wrong number of arguments", name);
  return false;
}

// The effect value of argument i; null after the message.
EffectInstance* EffectArg(const RValue* args, int i, const char* message) {
  EffectInstance* instance = FX_GetEffectInstance(&args[i]);
  // The text goes through "%s" so that a percent sign in it would be printed and not read as a
  // format.
  if (!instance) RuntimeError_Show("%s", message);
  return instance;
}

// The layer an argument names in the target room (a name or an id).
CRoomLayer* LayerArg(const RValue* args, int i, CRoomDef** roomOut = nullptr) {
  CRoomDef* room = Layer_GetTargetRoom();
  // The room is handed out even when it is null or no layer is found. Callers use it only after
  // testing the layer, and a layer is never returned without a room.
  if (roomOut) *roomOut = room;
  return room ? Layer_FindByNameOrId(room, &args[i]) : nullptr;
}

QZ_BUILTIN(F_fx_create) {
  RValue_SetReal(&result, -1);
  if (!CountIs(argc, 1, "fx_create")) return;
  ScopedRValue made;
  // The effect is built in a temporary and copied over only when creation succeeds; otherwise the
  // -1 stays.
  if (EffectsManager_Get()->CreateEffect(Arg_GetString(args, 0), false, made.value())) RValue_Assign(&result, made.value());
}

QZ_BUILTIN(F_fx_get_name) {
  RValue_SetReal(&result, -1);
  if (!CountIs(argc, 1, "fx_get_name")) return;
  const EffectInstance* fx = EffectArg(args, 0, "fx_get_name() - parameter should be an FX object");
  // A definition without a name answers the empty text.
  if (fx) RValue_SetString(&result, fx->m_info && fx->m_info->name ? fx->m_info->name : "");
}

QZ_BUILTIN(F_fx_get_parameter_names) {
  RValue_SetReal(&result, -1);
  if (!CountIs(argc, 1, "fx_get_parameter_names")) return;
  // GetParameterNames writes straight into the result, so no temporary is needed.
  if (EffectInstance* fx = EffectArg(args, 0, "fx_get_parameter_names() - parameter should be an FX object"))
    fx->GetParameterNames(&result);
}

QZ_BUILTIN(F_fx_get_parameter) {
  RValue_SetReal(&result, -1);
  if (!CountIs(argc, 2, "fx_get_parameter")) return;
  EffectInstance* fx = EffectArg(args, 0, "fx_get_parameter() - first parameter should be an FX object");
  if (!fx) return;
  // A null answer leaves the -1 in place, so a script sees the same number for a parameter that
  // was not found and for one whose value is -1.
  if (const RValue* value = fx->GetParameter(Arg_GetString(args, 1))) RValue_Assign(&result, value);
}

QZ_BUILTIN(F_fx_get_parameters) {
  RValue_SetReal(&result, -1);
  if (!CountIs(argc, 1, "fx_get_parameters")) return;
  EffectInstance* fx = EffectArg(args, 0, "fx_get_parameters() - parameter should be an FX object");
  ScopedRValue made;
  // The null test on fx has to come first, since EffectArg only reports a bad argument and does
  // not stop the builtin.
  if (fx && fx->GetParameters(made.value())) RValue_Assign(&result, made.value());
}

// More than one value after the name is passed as one array of them.
QZ_BUILTIN(F_fx_set_parameter) {
  RValue_SetReal(&result, -1);
  // The effect, a name and at least one value are required; there is no upper limit.
  if (argc < 3) {
    RuntimeError_Show("fx_set_parameter() - wrong number of arguments");
    return;
  }
  EffectInstance* fx = EffectArg(args, 0, "fx_set_parameter() - first parameter should be an FX object");
  if (!fx) return;
  const char* name = Arg_GetString(args, 1);
  // A single value is passed as it is, so an array given as the third argument arrives as that
  // array and is not wrapped in another.
  if (argc == 3) {
    fx->SetParameter(name, &args[2]);
    return;
  }
  ScopedRValue values;
  // The value must be an array before anything is appended. For a call with 5 arguments the loop
  // takes args[2] to args[4] and builds an array of three, in the order given.
  Graphics_SetResultArray(*values.value(), std::span<const double>());
  for (int i = 2; i < argc; ++i) Graphics_ArrayAppend(values.value(), &args[i]);
  fx->SetParameter(name, values.value());
}

QZ_BUILTIN(F_fx_set_parameters) {
  RValue_SetReal(&result, -1);
  if (!CountIs(argc, 2, "fx_set_parameters")) return;
  EffectInstance* fx = EffectArg(args, 0, "fx_set_parameters() - first parameter should be an FX object");
  if (!fx) return;
  // The kind is checked before obj is read, and a null obj is refused with the same message.
  if (RValue_Kind(&args[1]) != RVK_OBJECT || !args[1].obj) {
    RuntimeError_Show("fx_set_parameters() - second parameter should be a parameter struct");
    return;
  }
  fx->SetParameters(args[1].obj);
}

QZ_BUILTIN(F_layer_set_fx) {
  RValue_SetReal(&result, -1);
  if (!CountIs(argc, 2, "layer_set_fx")) return;
  // Only the test matters here: the layer stores the script value itself, not the instance. A bad
  // effect is reported, while a layer that is not found ends the call silently with -1.
  if (!EffectArg(args, 1, "layer_set_fx() - second parameter should be an FX object")) return;
  CRoomDef* room = nullptr;
  CRoomLayer* layer = LayerArg(args, 0, &room);
  if (!layer) return;
  Layer_SetEffect(layer, &args[1]);
  // The id comes from the layer that was found, because the argument may have been a name. Storing
  // an effect and recording its layer belong together; F_layer_clear_fx undoes both.
  Room_AddEffectLayerId(room, layer->id);
}

QZ_BUILTIN(F_layer_get_fx) {
  RValue_SetReal(&result, -1);
  if (!CountIs(argc, 1, "layer_get_fx")) return;
  const CRoomLayer* layer = LayerArg(args, 0);
  // A cleared layer holds the undefined value, so the test keeps that from reaching the script,
  // which gets -1 instead.
  if (layer && FX_IsEffectInstance(&layer->effect)) RValue_Assign(&result, &layer->effect);
}

QZ_BUILTIN(F_layer_clear_fx) {
  RValue_SetReal(&result, -1);
  if (!CountIs(argc, 1, "layer_clear_fx")) return;
  CRoomDef* room = nullptr;
  CRoomLayer* layer = LayerArg(args, 0, &room);
  if (!layer) return;
  // Clearing is storing the undefined value, through the same setter that stores an effect.
  Layer_SetEffect(layer, &g_UndefinedValue);
  Room_RemoveEffectLayerId(room, layer->id);
}

// fx_set_parameter has -1 as its count because it takes a varying number of values; the function
// checks the minimum itself.
const CBuiltinDef kEffects[] = {
    {"fx_create", F_fx_create, 1, BUILTIN_NEWER_DATA},
    {"fx_get_name", F_fx_get_name, 1, BUILTIN_NEWER_DATA},
    {"fx_get_parameter_names", F_fx_get_parameter_names, 1, BUILTIN_NEWER_DATA},
    {"fx_get_parameter", F_fx_get_parameter, 2, BUILTIN_NEWER_DATA},
    {"fx_get_parameters", F_fx_get_parameters, 1, BUILTIN_NEWER_DATA},
    {"fx_set_parameter", F_fx_set_parameter, -1, BUILTIN_NEWER_DATA},
    {"fx_set_parameters", F_fx_set_parameters, 2, BUILTIN_NEWER_DATA},
    {"layer_set_fx", F_layer_set_fx, 2, BUILTIN_NEWER_DATA},
    {"layer_get_fx", F_layer_get_fx, 1, BUILTIN_NEWER_DATA},
    {"layer_clear_fx", F_layer_clear_fx, 1, BUILTIN_NEWER_DATA},
};

}  // namespace

void InitEffectFunctions() { Function_AddTable(kEffects); }
