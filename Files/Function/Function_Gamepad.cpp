// The gamepad builtins. A device is a slot of the gamepad table; one outside
// it reads as nothing (0, false, "", undefined). The reading builtins warn
// once when there is no controller service.
#include "Files/Function/Function_Gamepad.h"

#include <string>

#include "Files/Code/Code_Args.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Function/Table/Function_Table.h"
#include "Files/IO/IO_File.h"
#include "Files/IO/IO_Gamepad.h"
#include "Files/IO/IO_GamepadClass.h"
#include "Files/IO/IO_GamepadMapping.h"
#include "Platform/MemoryManager/MemoryManager.h"
#include "Files/Support/Support_Various.h"

namespace {

// Scripts name a device by number, Gamepad_Get turns it into a pad pointer, and a null pointer is
// how a bad device shows in the builtins. The shared helpers hold the common shape of reading
// arguments, finding the pad and setting the result, so a builtin mostly supplies a lambda or a
// member pointer. The mapping builtins work on one linked list of entries, which
// Gamepad_LoadDatabase empties and refills. InitGamepadFunctions registers the table, loads that
// database and then calls XInput_Load, in that order.
constexpr const char* kOutOfRange = "device index out of range";

// A pad that is not null may still be disconnected, so callers that need a live one also test
// IsConnected.
CGamepad* PadArg(const RValue* args) { return Gamepad_Get(Arg_GetInt32(args, 0)); }

// The reading builtins: the warning, then the pad (null for a bad device).
CGamepad* ReadPadArg(const RValue* args) {
  // The warning comes before the lookup, so a bad device number does not suppress it.
  Gamepad_WarnNoXInput();
  return PadArg(args);
}

void PadTruth(RValue& result, bool value) { RValue_SetReal(&result, value ? 1 : 0); }

template <typename Read>
void ConnectedCount(RValue& result, const RValue* args, Read read) {
  const CGamepad* pad = PadArg(args);
  // The null test must stay first, as it guards the IsConnected call. A known but disconnected pad
  // counts 0, just like a bad device.
  RValue_SetReal(&result, pad && pad->IsConnected() ? read(*pad) : 0);
}

// The button builtins read the mapped index of argument 1.
template <typename Read>
void ButtonRead(RValue& result, const RValue* args, Read read) {
  // The device is kept as a number because the button mapping needs it as well as the pad.
  const int32_t device = Arg_GetInt32(args, 0);
  const int32_t button = Arg_GetInt32(args, 1);
  Gamepad_WarnNoXInput();
  const CGamepad* pad = Gamepad_Get(device);
  // Mapping and reading happen only once a pad is found. The mapped index, not the script's own,
  // is what the lambda receives.
  RValue_SetReal(&result, pad ? read(*pad, Gamepad_MapButtonIndex(device, button)) : 0);
}

QZ_BUILTIN(F_gamepad_is_supported) { PadTruth(result, XInput_IsLoaded()); }
QZ_BUILTIN(F_gamepad_get_device_count) { RValue_SetReal(&result, Gamepad_GetCount()); }
QZ_BUILTIN(F_gamepad_is_connected) {
  const CGamepad* pad = PadArg(args);
  PadTruth(result, pad && pad->IsConnected());
}
QZ_BUILTIN(F_gamepad_get_description) {
  const CGamepad* pad = PadArg(args);
  RValue_SetString(&result, pad ? pad->GetDescription() : "");
}

// A setting of argument 1 within [0, 1]; outside it the error, and nothing
// changes. The result is 0 either way.
void SetUnitSetting(RValue& result, const RValue* args, float CGamepad::*setting, const char* error) {
  CGamepad* pad = PadArg(args);
  const float value = Arg_GetFloat32(args, 1);
  // The result is set before the range test, so the early return also leaves 0 behind.
  RValue_SetReal(&result, 0);
  // Both ends are accepted: 0 and 1 pass, while 1.01 is refused. The test stands before the pad
  // check, so a value out of range is reported even for a bad device.
  if (value < 0.0f || value > 1.0f) {
    RuntimeError_ShowText(error);
    return;
  }
  // A good value for a bad device is dropped without a message.
  if (pad) pad->*setting = value;
}

void GetSetting(RValue& result, const RValue* args, float CGamepad::*setting) {
  const CGamepad* pad = PadArg(args);
  // The member pointer lets one body serve both the threshold and the dead zone.
  RValue_SetReal(&result, pad ? pad->*setting : 0);
}

QZ_BUILTIN(F_gamepad_get_button_threshold) { GetSetting(result, args, &CGamepad::threshold); }
QZ_BUILTIN(F_gamepad_set_button_threshold) {
  SetUnitSetting(result, args, &CGamepad::threshold, "Button threshold is outside the accepted range");
}
QZ_BUILTIN(F_gamepad_get_axis_deadzone) { GetSetting(result, args, &CGamepad::deadZone); }
QZ_BUILTIN(F_gamepad_set_axis_deadzone) {
  SetUnitSetting(result, args, &CGamepad::deadZone, "Axis dead zone is outside the accepted range");
}

QZ_BUILTIN(F_gamepad_button_count) {
  ConnectedCount(result, args, [](const CGamepad& p) { return p.ButtonCount(); });
}
QZ_BUILTIN(F_gamepad_button_check) {
  // The stated return type makes the button lambdas all give a double, so ButtonRead treats a
  // check and an analogue value alike.
  ButtonRead(result, args, [](const CGamepad& p, int32_t i) -> double { return p.ButtonDown(i) ? 1 : 0; });
}
QZ_BUILTIN(F_gamepad_button_check_pressed) {
  ButtonRead(result, args, [](const CGamepad& p, int32_t i) -> double { return p.ButtonPressed(i) ? 1 : 0; });
}
QZ_BUILTIN(F_gamepad_button_check_released) {
  ButtonRead(result, args, [](const CGamepad& p, int32_t i) -> double { return p.ButtonReleased(i) ? 1 : 0; });
}
QZ_BUILTIN(F_gamepad_button_value) {
  ButtonRead(result, args, [](const CGamepad& p, int32_t i) -> double { return p.ButtonValue(i); });
}
QZ_BUILTIN(F_gamepad_axis_count) {
  ConnectedCount(result, args, [](const CGamepad& p) { return p.AxisCount(); });
}
QZ_BUILTIN(F_gamepad_axis_value) {
  const int32_t device = Arg_GetInt32(args, 0);
  const int32_t axis = Arg_GetInt32(args, 1);
  Gamepad_WarnNoXInput();
  const CGamepad* pad = Gamepad_Get(device);
  // This follows ButtonRead, but the index goes through the axis mapping instead of the button
  // mapping.
  RValue_SetReal(&result, pad ? pad->AxisValue(Gamepad_MapAxisIndex(device, axis)) : 0);
}
QZ_BUILTIN(F_gamepad_hat_count) {
  ConnectedCount(result, args, [](const CGamepad& p) { return p.HatCount(); });
}
QZ_BUILTIN(F_gamepad_hat_value) {
  const int32_t hat = Arg_GetInt32(args, 1);
  const CGamepad* pad = ReadPadArg(args);
  // A negative hat answers 0 without reaching the pad. Hats are read by the script's own index,
  // with no mapping step.
  RValue_SetReal(&result, pad && hat >= 0 ? pad->HatValue(hat) : 0);
}

QZ_BUILTIN(F_gamepad_set_vibration) {
  // Both strengths are read before the device, so a wrong value there is met even when slot 0
  // names no pad.
  const float left = Arg_GetFloat32(args, 1), right = Arg_GetFloat32(args, 2);
  CGamepad* pad = ReadPadArg(args);
  RValue_SetReal(&result, 0);
  if (pad) pad->SetVibration(left, right);
}
QZ_BUILTIN(F_gamepad_set_colour) {
  ReadPadArg(args);
  RValue_SetReal(&result, 0);
}

const char* KeyText(const RValue* key) {
  // Printing a null pointer with %s is undefined, so a key that yields no text becomes an empty
  // string for the messages.
  const char* text = RValue_GetCString(key);
  return text ? text : "";
}

QZ_BUILTIN(F_gamepad_set_option) {
  const int32_t device = Arg_GetInt32(args, 0);
  CGamepad* pad = ReadPadArg(args);
  const char* key = RValue_GetCString(&args[1]);
  // The chain stops at the first failure, so SetOption sees only a real pad and a key with text.
  // The value is passed on as an RValue and is not narrowed to a number.
  const bool set = pad && key && pad->SetOption(key, &args[2]);
  // A bad device, a key without text and a refused option all end in this one message. It prints
  // the device number because there may be no pad to ask.
  if (!set) g_DebugConsole->Output("Failed to set option '%s' for gamepad %d.\n", KeyText(&args[1]), device);
  RValue_SetBool(&result, set);
}
QZ_BUILTIN(F_gamepad_get_option) {
  const int32_t device = Arg_GetInt32(args, 0);
  CGamepad* pad = ReadPadArg(args);
  const char* key = RValue_GetCString(&args[1]);
  const CGamepadOption* option = pad && key ? pad->FindOption(key) : nullptr;
  if (!option) {
    g_DebugConsole->Output("Could not get option '%s' for gamepad %d.\n", KeyText(&args[1]), device);
    // Undefined lets a script tell a missing option from one that holds 0 or an empty string.
    RValue_SetUndefined(&result);
    return;
  }
  RValue_Assign(&result, &option->value);
}

QZ_BUILTIN(F_gamepad_get_guid) {
  const CGamepad* pad = PadArg(args);
  const char* guid = pad ? pad->GetGuid() : nullptr;
  // There are three outcomes: the error text for a bad device, "none" for a pad without a guid,
  // and otherwise the guid.
  RValue_SetString(&result, !pad ? kOutOfRange : guid ? guid : "none");
}
QZ_BUILTIN(F_gamepad_get_mapping) {
  const CGamepad* pad = PadArg(args);
  std::string text;
  if (!pad) text = kOutOfRange;
  else if (!pad->GetMappingText(&text)) text = "no mapping";
  RValue_SetString(&result, text.c_str());
}
QZ_BUILTIN(F_gamepad_test_mapping) {
  CGamepad* pad = PadArg(args);
  // The line is read whether or not the pad exists, so a wrong argument shows up either way.
  const char* line = Arg_GetString(args, 1);
  if (pad) pad->SetMappingFromString(line);
}
QZ_BUILTIN(F_gamepad_remove_mapping) {
  if (CGamepad* pad = PadArg(args)) pad->ClearMapping();
}
QZ_BUILTIN(F_gamepad_add_hardware_mapping_from_string) {
  const char* line = Arg_GetString(args, 0);
  // Null means the line could not be parsed. Only a parsed entry joins the list, and it is not
  // freed here.
  if (GamepadMapping* entry = Gamepad_ParseMapping(line)) {
    Gamepad_AddMapping(entry);
  } else {
    g_DebugConsole->Output("Unable to parse mapping string - %s\n", line);
  }
}
QZ_BUILTIN(F_gamepad_add_hardware_mapping_from_file) {
  RValue_SetReal(&result, Gamepad_LoadMappingFile(Arg_GetString(args, 0)));
}
QZ_BUILTIN(F_gamepad_get_hardware_mappings) {
  std::string text;
  // The walk gives the entries in list order, each ending in a newline; an empty list gives an
  // empty string.
  for (const GamepadMapping* m = Gamepad_FirstMapping(); m; m = m->next) text += GamepadMapping_ToText(*m) + "\n";
  RValue_SetString(&result, text.c_str());
}

// The last column is the argument count and has to cover the highest slot a builtin reads:
// gamepad_set_vibration reads slots 0 to 2, so it has 3. The two spellings of colour share one
// function.
const CBuiltinDef kGamepadRows[] = {
    {"gamepad_is_supported", F_gamepad_is_supported, 0},
    {"gamepad_get_device_count", F_gamepad_get_device_count, 0},
    {"gamepad_is_connected", F_gamepad_is_connected, 1},
    {"gamepad_get_description", F_gamepad_get_description, 1},
    {"gamepad_get_button_threshold", F_gamepad_get_button_threshold, 1},
    {"gamepad_set_button_threshold", F_gamepad_set_button_threshold, 2},
    {"gamepad_get_axis_deadzone", F_gamepad_get_axis_deadzone, 1},
    {"gamepad_set_axis_deadzone", F_gamepad_set_axis_deadzone, 2},
    {"gamepad_button_count", F_gamepad_button_count, 1},
    {"gamepad_button_check", F_gamepad_button_check, 2},
    {"gamepad_button_check_pressed", F_gamepad_button_check_pressed, 2},
    {"gamepad_button_check_released", F_gamepad_button_check_released, 2},
    {"gamepad_button_value", F_gamepad_button_value, 2},
    {"gamepad_axis_count", F_gamepad_axis_count, 1},
    {"gamepad_axis_value", F_gamepad_axis_value, 2},
    {"gamepad_hat_value", F_gamepad_hat_value, 2},
    {"gamepad_hat_count", F_gamepad_hat_count, 1},
    {"gamepad_remove_mapping", F_gamepad_remove_mapping, 1},
    {"gamepad_test_mapping", F_gamepad_test_mapping, 2},
    {"gamepad_get_mapping", F_gamepad_get_mapping, 1},
    {"gamepad_get_guid", F_gamepad_get_guid, 1},
    {"gamepad_set_vibration", F_gamepad_set_vibration, 3},
    {"gamepad_add_hardware_mapping_from_string", F_gamepad_add_hardware_mapping_from_string, 1},
    {"gamepad_add_hardware_mapping_from_file", F_gamepad_add_hardware_mapping_from_file, 1},
    {"gamepad_get_hardware_mappings", F_gamepad_get_hardware_mappings, 0},
    {"gamepad_set_color", F_gamepad_set_colour, 2},
    {"gamepad_set_colour", F_gamepad_set_colour, 2},
    {"gamepad_set_option", F_gamepad_set_option, 3},
    {"gamepad_get_option", F_gamepad_get_option, 2},
};

// The environment's one mapping line goes to the front like a parsed one.
void AddEnvironmentMapping() {
  char* line = Support_GetEnv("SDL_GAMECONTROLLERCONFIG");
  // An unset variable is normal and leaves the database as it is.
  if (!line) return;
  if (GamepadMapping* entry = Gamepad_ParseMapping(line)) Gamepad_AddMapping(entry);
  // The text belongs to this function, so it is freed whether or not it gave an entry.
  MemoryManager_Free(line);
}

}  // namespace

void Gamepad_LoadDatabase() {
  // Emptying the list first makes a repeated call rebuild the database instead of adding every
  // entry again.
  Gamepad_FreeMappings();
  Gamepad_ParseMappings(g_GamepadBuiltinMappings, static_cast<int64_t>(std::char_traits<char>::length(g_GamepadBuiltinMappings)));
  Gamepad_LoadMappingFile("gamecontrollerdb.txt");
  // This runs last, and since entries go to the front, the environment's mapping ends up ahead of
  // those loaded before it.
  AddEnvironmentMapping();
}

void InitGamepadFunctions() {
  Function_AddTable(kGamepadRows);
  Gamepad_LoadDatabase();
  XInput_Load();
}
