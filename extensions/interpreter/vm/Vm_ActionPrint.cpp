#include "extensions/interpreter/vm/Vm_ActionPrint.h"

#include "Files/Code/Array.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Function.h"
#include "extensions/interpreter/actions/Actions_Kinds.h"
#include "extensions/interpreter/support/Support_Builtin.h"
#include "extensions/interpreter/support/Support_EnumTools.h"
#include "extensions/interpreter/support/Support_Stringify.h"
#include "extensions/interpreter/vm/Vm_TypeCheck.h"

namespace {
bool IsNumeric(const RValue& v) {
  uint32_t kind = RValue_Kind(&v);
  return kind == RVK_REAL || kind == RVK_INT32 || kind == RVK_INT64 || kind == RVK_BOOL;
}

const RValue& Named(const CEnumValue& action, const char* name) {
  const CEnumParam* param = action.Field(name);
  const auto* value = param ? EnumParam_If<CFieldValue>(param) : nullptr;
  return value ? value->Get() : g_UndefinedValue;
}

// What `string` gives: counts, offsets, rows and columns.
std::string Text(const RValue& v) { return Tess_ValueText(v); }

std::string QuotedName(const RValue& f) { return "\"" + vrs_action_list_print_action_get_func_name(f) + "\""; }

std::string JoinArray(const RValue& array, std::string (*text)(const RValue&)) {
  std::string out;
  if (RValue_Kind(&array) != RVK_ARRAY || !array.arr) return out;
  for (int32_t i = 0; i < array.arr->m_length; ++i) out += (i ? "," : "") + text(array.arr->m_items[i]);
  return out;
}

std::string Stringify(const RValue& v) { return vrs_std_Core_stringify(v); }

// The builtin a whole number in the builtin table's range indexes, or null.
const char* BuiltinName(const RValue& f) {
  if (!IsNumeric(f)) return nullptr;
  double d = RValue_ToReal(&f);
  if (!(d >= 0 && d < g_BuiltinFunctions.count) || d != static_cast<double>(static_cast<int32_t>(d))) return nullptr;
  const char* name = nullptr;
  Function_GetInfo(static_cast<int>(d), &name, nullptr, nullptr);
  return name;
}

std::string GeneralParam(const CEnumParam& param) {
  if (const auto* value = EnumParam_If<CFieldValue>(&param)) {
    const RValue& v = value->Get();
    if (IsNumeric(v)) return vrs_std_Core_stringify(v);
    if (RValue_Kind(&v) == RVK_STRING) return "\"" + vrs_std_Core_stringify(v) + "\"";
    if (RValue_Kind(&v) == RVK_UNDEFINED) return "null";
    // A checker is a native record, not a script value: its script name
    // is the text a script's function value has.
    if (const CTypeChecker* checker = vrs_type_check_find(v)) return checker->check_name;
    return vrs_std_Core_stringify(v);
  }
  return EnumParam_IsUndefined(param) ? "null" : vrs_std_Core_stringify(param);
}

std::string Form(const CEnumValue& action) {
  switch (action.Index()) {
    case VRS_ACTION_CALL_SCRIPT: {
      const CEnumParam* param = action.Field("h_script");
      CTessRecord* const* record = param ? EnumParam_If<CTessRecord*>(param) : nullptr;
      const auto* script = record ? dynamic_cast<const vrs_script*>(*record) : nullptr;
      return "(" + (script ? script->h_name : std::string("null")) + ", " + Text(Named(action, "h_argc")) + ")";
    }
    case VRS_ACTION_OBJECT_DECL: return "(" + JoinArray(Named(action, "h_fields"), Stringify) + ")";
    case VRS_ACTION_ENV_SET:
      return "(" + QuotedName(Named(action, "h_f")) + ", " + QuotedName(Named(action, "h_ch")) + ")";
    case VRS_ACTION_ENV: return "(" + QuotedName(Named(action, "h_f")) + ")";
    case VRS_ACTION_CALL_FUNC:
      return "(" + QuotedName(Named(action, "h_func")) + ", " + Text(Named(action, "h_argc")) + ", [" +
             JoinArray(Named(action, "h_args"), vrs_action_list_print_action_get_func_name) + "], " +
             vrs_action_list_print_action_get_func_name(Named(action, "h_rest")) + ", " +
             vrs_std_Core_stringify(Named(action, "h_inst")) + ", " + Text(Named(action, "h_out")) + ")";
    // Its getter and setter are builtin indexes, which differ between the
    // processes that load the same build (the game, the tools, the tests):
    // named, as a call's function is, the listing stays one text.
    case VRS_ACTION_DS_AOP:
      return "(" + Text(Named(action, "h_o")) + ", " + Text(Named(action, "h_argc")) + ", " +
             QuotedName(Named(action, "h_get")) + ", " + QuotedName(Named(action, "h_set")) + ", " +
             Text(Named(action, "h_out")) + ")";
    default: break;
  }
  int n = vrs_std_lyre_enum_tools_getParameterCount(action);
  if (n <= 1) return "";
  std::string out = "(";
  for (int i = 1; i < n; ++i) out += (i > 1 ? ", " : "") + GeneralParam(vrs_std_lyre_enum_tools_getParameter(action, i));
  return out + ")";
}
}  // namespace

std::string vrs_action_list_print_action_get_func_name(const RValue& f) {
  if (const CTypeChecker* checker = vrs_type_check_find(f)) return checker->check_name;
  if (Tess_Truth(Tess_CallBuiltin("is_method", {f}).Get())) {
    CTessValue index = Tess_CallBuiltin("method_get_index", {f});
    return Tess_CallBuiltin("script_get_name", {index.Get()}).Text();
  }
  if (IsNumeric(f) && Tess_Truth(Tess_CallBuiltin("script_exists", {f}).Get()))
    return Tess_CallBuiltin("script_get_name", {f}).Text();
  if (const char* builtin = BuiltinName(f)) return builtin;
  return vrs_std_Core_stringify(f);
}

std::string vrs_action_list_print_action(const CEnumValue& action) {
  // A packed position is read where it is kept: a listing makes no records.
  std::string row = "null", col = "null";
  const CEnumParam* d = action.ParamCount() > 0 ? &action.Param(0) : nullptr;
  if (const auto* packed = d ? EnumParam_If<CPackedPos>(d) : nullptr) {
    row = Text(RValue_MakeReal(packed->row));
    col = Text(RValue_MakeReal(packed->col));
  } else if (const vrs_pos* pos = action.Position()) {
    row = Text(RValue_MakeReal(pos->h_row));
    col = Text(RValue_MakeReal(pos->h_col));
  }
  return "L" + row + "\tc" + col + "\t" + vrs_std_Kind_enumConstructor(action) + Form(action);
}

std::string vrs_action_list_print(const CActionList& actions) {
  std::string out;
  for (size_t i = 0; i < actions.size(); ++i) {
    if (i > 0) out += "\n";
    out += std::to_string(i) + "\t" + (actions[i] ? vrs_action_list_print_action(*actions[i]) : "null");
  }
  return out;
}
