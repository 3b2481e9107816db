// tesslet-parse's whole run (its main is tools/tesslet/tesslet_parse.cpp),
// on the streams it is given, so that tests run it in their own process:
// shows what the interpreter makes of its inputs, one mode per run. The
// answer goes to standard output: the result lines, or an
// error's exact text alone on one line (exit status 1). Bad usage exits
// with status 2.
//
//   tesslet-parse --kinds vrs_action           INDEX NAME, one line per kind
//   tesslet-parse --params vrs_node            INDEX NAME and the parameter names
//   tesslet-parse --signature 'f(a:number)'    the function registry's entry the
//                                              signature makes (an earlier entry of
//                                              the name, such as a runner builtin's
//                                              open one, is removed first)
//   tesslet-parse --variable 'fps*'            the variable registry's entry
//   tesslet-parse --tokens FILE|- [--name N]   the tokens of the file (- standard
//                                              input), one a line; positions name
//                                              N, by default the file's name
//                                              ("main" for standard input)
//   tesslet-parse --tree FILE...|- [--config NAME] [--api FILE]
//                                              the program over the files in order:
//                                              its scripts, enums and macros as
//                                              trees, or the program's error
//     --config NAME  the build configuration #macro prefixes are tested against
//   tesslet-parse --passes FILE...|- [--config NAME] [--api FILE]
//                                              the same after the program's check
//                                              (script lines add " locals=a:0,..."),
//                                              or the check's error
//   tesslet-parse --compile FILE...|- [--opt FILE]... [--config NAME] [--api FILE]
//                                              the program built: per script
//                                              "#define NAME" and its instruction
//                                              listing, or the build's error;
//                                              --opt FILE is an optional source,
//                                              whose parse error a ready program
//                                              reports on standard error
//   tesslet-parse --type-check TYPE VALUE      the checker's message for the value, or ok
//   tesslet-parse --print VALUE | --dump VALUE the value as messages print it, or dumped
//                  VALUE: a literal (numbers, "text", true, false, undefined,
//                  [arrays], {structs}, calls of int64, real, bool, string, ptr
//                  and array_create over literals)
//     --api FILE     what the engine offers, one a line: "function SIG",
//                    "variable SIG", "constant NAME LITERAL" (a number, "text",
//                    true, false or undefined), "asset NAME INDEX", "remove
//                    NAME" (a function withdrawn)
#include "tools/tesslet/TessletParse_Main.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Files/Code/QZVRSException.h"
#include "Files/Code/Array.h"
#include "Files/Code/Code_Runtime.h"
#include "Files/Code/RValue.h"
#include "Files/Javascript/JS_Property.h"
#include "extensions/interpreter/actions/Actions_Kinds.h"
#include "extensions/interpreter/ast/Ast_Kinds.h"
#include "extensions/interpreter/core/Core_ApiText.h"
#include "extensions/interpreter/core/Core_Host.h"
#include "extensions/interpreter/core/Core_Signature.h"
#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/core/Core_Variables.h"
#include "Files/Code/Code_Function.h"
#include "extensions/interpreter/support/Support_Builtin.h"
#include "extensions/interpreter/support/Support_EnumTools.h"
#include "extensions/interpreter/support/Support_Exception.h"
#include "extensions/interpreter/support/Support_Stringify.h"
#include "extensions/interpreter/tokenizer/Tokenizer_Kinds.h"
#include "extensions/interpreter/tokenizer/Tokenizer_Run.h"
#include "extensions/interpreter/node_tools/NodeTools_Shape.h"
#include "extensions/interpreter/parser/Parser_Builder.h"
#include "extensions/interpreter/seek/Seek_Node.h"
#include "extensions/interpreter/vm/Vm_ProcResult.h"
#include "extensions/interpreter/vm/Vm_Program.h"
#include "extensions/interpreter/vm/Vm_ProgramText.h"
#include "extensions/interpreter/vm/Vm_TypeCheck.h"
#include "extensions/interpreter/vm/Vm_ValuePrint.h"
#include "tools/tesslet/Tesslet_Input.h"

namespace {
constexpr int kFailed = 1;
constexpr int kBadUsage = 2;
// The run's standard input, output and error.
std::istream* s_in = nullptr;
std::ostream* s_out = nullptr;
std::ostream* s_err = nullptr;

void Write(std::ostream* to, const char* format, va_list args) {
  char buffer[512];
  va_list again;
  va_copy(again, args);
  const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  if (n < 0) return va_end(again);
  if (static_cast<size_t>(n) < sizeof buffer) {
    to->write(buffer, n);
  } else {
    std::string text(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, again);
    to->write(text.data(), n);
  }
  va_end(again);
}

// printf onto the run's standard output and error.
__attribute__((format(printf, 1, 2))) void Out(const char* format, ...) {
  va_list args;
  va_start(args, format);
  Write(s_out, format, args);
  va_end(args);
}
__attribute__((format(printf, 1, 2))) void Err(const char* format, ...) {
  va_list args;
  va_start(args, format);
  Write(s_err, format, args);
  va_end(args);
}

int Usage() {
  Err(
               "usage: tesslet-parse --kinds ENUM | --params ENUM | --signature SIG | --variable SIG\n"
               "                     | --tokens FILE|- [--name NAME]\n"
               "                     | --tree FILE...|- [--config NAME] [--api FILE]\n"
               "                     | --passes FILE...|- [--config NAME] [--api FILE]\n"
               "                     | --compile FILE...|- [--opt FILE]... [--config NAME] [--api FILE]\n"
               "                     | --type-check TYPE VALUE | --print VALUE | --dump VALUE\n"
               "  ENUM: vrs_node, vrs_token, vrs_action or vrs_thread_proc_result\n");
  return kBadUsage;
}

std::string Number(double d) { return Tess_ValueText(RValue_MakeReal(d)); }

vrs_std_lyre_enum* EnumRecord(const char* name) {
  CTessState& state = Tess();
  for (vrs_std_lyre_enum* record : {state.mt_vrs_node, state.mt_vrs_token, state.mt_vrs_action,
                                    state.mt_vrs_thread_proc_result})
    if (std::strcmp(record->h_name.Text(), name) == 0) return record;
  return nullptr;
}

int ShowKinds(const char* name) {
  vrs_std_lyre_enum* record = EnumRecord(name);
  if (!record) return Usage();
  std::vector<std::string> kinds = vrs_std_Kind_getEnumConstructNames(record);
  for (size_t i = 0; i < kinds.size(); ++i) Out("%zu %s\n", i, kinds[i].c_str());
  return 0;
}

int ShowSignature(const char* signature) {
  std::string name = vrs_func_parse(signature).name;
  vrs_api_remove_function(name);
  vrs_func_add(signature, g_UndefinedValue);
  CTessState& state = Tess();
  std::string args;
  for (const CTypeChecker* checker : **state.vrs_func_args.Find(name)) {
    if (!args.empty()) args += ",";
    args += checker->name;
  }
  const double* marker = state.vrs_inst_data.Find(name);
  Out("%s least=%s most=%s args=%s rest=%s eval=%s inst=%s\n", name.c_str(),
              Number(*state.vrs_func_arg0.Find(name)).c_str(), Number(*state.vrs_func_arg1.Find(name)).c_str(),
              args.c_str(), (*state.vrs_func_rest.Find(name))->name, *state.vrs_func_eval.Find(name) ? "true" : "false",
              Number(marker ? *marker : 0).c_str());
  return 0;
}

int ShowVariable(const char* signature) {
  vrs_var_add(signature, g_UndefinedValue);
  CTessState& state = Tess();
  std::string name = vrs_var_parse(signature).name;
  Out("%s flags=%s type=%s\n", name.c_str(), Number(*state.vrs_var_flags.Find(name)).c_str(),
              (*state.vrs_var_types.Find(name))->name);
  return 0;
}

const CEnumType* EnumType(const char* name) {
  for (const CEnumType* type :
       {&g_vrs_node_type, &g_vrs_token_type, &g_vrs_action_type, &g_vrs_thread_proc_result_type})
    if (std::strcmp(type->Name(), name) == 0) return type;
  return nullptr;
}

int ShowParams(const char* name) {
  const CEnumType* type = EnumType(name);
  if (!type) return Usage();
  for (int i = 0; i < type->Count(); ++i) {
    const CEnumKind& kind = type->Kind(i);
    Out("%d %s", i, kind.name);
    for (const CEnumParamDef& param : kind.params) Out(" %s", param.name);
    Out("\n");
  }
  return 0;
}

std::optional<std::string> ReadInput(const char* path) { return TessletInput_Read(path, *s_in); }

int ShowTokens(const char* path, const char* name) {
  std::optional<std::string> code = ReadInput(path);
  if (!code) {
    Err( "tesslet-parse: cannot read %s\n", path);
    return kBadUsage;
  }
  std::string sourceName = name                        ? name
                           : std::strcmp(path, "-") == 0 ? "main"
                                                         : std::filesystem::path(path).filename().string();
  CEnumListRef tokens = vrs_parser_run(vrs_source::Make(sourceName, *code));
  if (!tokens) {
    Out("%s\n", Tess().vrs_parser_error_text.c_str());
    return kFailed;
  }
  for (const CEnumRef& token : tokens->items) Out("%s\n", vrs_std_Core_stringify(*token).c_str());
  return 0;
}

std::string SourceName(const char* path) { return TessletInput_SourceName(path); }

bool LoadApi(const char* path) { return TessletInput_LoadApi("tesslet-parse", path, *s_err); }

enum class EShow { Tree, Passes, Compiled };

int ShowTree(const std::vector<const char*>& paths, const std::vector<const char*>& optional, const char* config,
             const char* api, EShow show) {
  if (config) Tess().tess_config = CTessValue::String(config);
  if (api && !LoadApi(api)) return kBadUsage;
  std::vector<vrs_source*> sources;
  for (const char* path : paths) {
    std::optional<std::string> code = ReadInput(path);
    if (!code) {
      Err( "tesslet-parse: cannot read %s\n", path);
      return kBadUsage;
    }
    sources.push_back(vrs_source::Make(SourceName(path), *code));
    sources.back()->h_opt = std::find(optional.begin(), optional.end(), path) != optional.end();
  }
  if (show == EShow::Compiled) {
    vrs_program program(sources, EProgramStage::Built);
    if (!program.h_is_ready) {
      Out("%s\n", program.h_error_text.value_or("").c_str());
      return kFailed;
    }
    // The optional sources that did not parse.
    if (program.h_error_text) Err( "%s\n", program.h_error_text->c_str());
    // An empty last script's listing ends with its header's line feed. The
    // listing goes out a script at a time (a large program's whole text
    // would be the run's largest block).
    char last = '\n';
    program.h_print_each([&](std::string_view piece) {
      if (piece.empty()) return;
      *s_out << piece;
      last = piece.back();
    });
    if (last != '\n') *s_out << "\n";
    return 0;
  }
  bool check = show == EShow::Passes;
  vrs_program program(sources);
  if (program.h_error_text || (check && program.h_check())) {
    Out("%s\n", program.h_error_text->c_str());
    return kFailed;
  }
  *s_out << vrs_program_tree_text(program, check);
  return 0;
}

CTessValue NewStruct() {
  ScopedRValue made;
  Struct_Create(made.value());
  JS_InitPlainObject(made->obj);
  CTessValue value;
  value.Adopt(made.value());
  return value;
}

// The value of a literal's tree: numbers, strings, undefined, arrays,
// structs and calls of runner builtins over literals. False, with the
// reason in error, for anything else.
bool LiteralValue(const CEnumValue* node, CTessValue& out, std::string& error) {
  switch (node ? node->Index() : -1) {
    case VRS_NODE_UNDEFINED: out = CTessValue(); return true;
    case VRS_NODE_NUMBER: case VRS_NODE_CSTRING: out = Seek_Value(*node, "h_value"); return true;
    case VRS_NODE_ARRAY_DECL: case VRS_NODE_OBJECT_DECL: {
      CEnumListRef values = Seek_List(*node, "h_values");
      size_t n = Seek_Count(values);
      bool isArray = node->Index() == VRS_NODE_ARRAY_DECL;
      const auto* keys = isArray ? nullptr : EnumParam_If<CKeyListRef>(node->Field("h_keys"));
      out = isArray ? CTessValue::NewArray(static_cast<int32_t>(n)) : NewStruct();
      for (size_t i = 0; i < n; ++i) {
        CTessValue element;
        if (!LiteralValue(values->items[i].get(), element, error)) return false;
        if (isArray) RValue_Assign(&out.Get().arr->m_items[i], element.Ptr());
        else Tess_CallBuiltin("variable_struct_set", {out.Get(), CTessValue::String((*keys)->keys[i]).Get(), element.Get()});
      }
      return true;
    }
    case VRS_NODE_CALL: {
      CEnumRef callee = Seek_Node(*node, "h_x");
      std::string name = callee && callee->Index() == VRS_NODE_IDENT ? Seek_Text(*callee, "h_id") : "";
      // The builtins that make values from values; others may need an instance.
      static const char* const kMakers[] = {"int64", "real", "bool", "string", "ptr", "array_create"};
      bool maker = std::find(std::begin(kMakers), std::end(kMakers), name) != std::end(kMakers);
      int index = -1;
      if (!maker || !Function_Find(name.c_str(), &index) || index >= FUNCTION_INDEX_SCRIPT_BASE) {
        error = "Unknown function `" + name + "`";
        return false;
      }
      CEnumListRef args = Seek_List(*node, "h_args");
      std::vector<CTessValue> values(Seek_Count(args));
      for (size_t i = 0; i < values.size(); ++i)
        if (!LiteralValue(args->items[i].get(), values[i], error)) return false;
      std::vector<RValue> raw;
      for (const CTessValue& v : values) raw.push_back(v.Get());
      ScopedRValue result;
      BuiltinFunction function = nullptr;
      Function_GetInfo(index, nullptr, &function, nullptr);
      function(*result.value(), nullptr, nullptr, static_cast<int>(raw.size()), raw.data());
      out.Adopt(result.value());
      return true;
    }
    default: error = "Not a literal: " + (node ? vrs_std_Kind_enumConstructor(*node) : std::string("nothing")); return false;
  }
}

// The value the text stands for; false (the reason printed) when it is none.
bool ReadLiteral(const char* text, CTessValue& out) {
  vrs_builder builder(nullptr, nullptr, vrs_source::Make("value", std::string("v = ") + text + ";"));
  std::string error = builder.h_error_text.value_or("");
  CEnumValue* statement = builder.h_error_text || builder.h_scripts.empty()
                              ? nullptr
                              : vrs_node_tools_unpack(builder.h_scripts[0]->h_node.get());
  const CEnumParam* value = statement && statement->Index() == VRS_NODE_SET_OP ? statement->Field("h_b") : nullptr;
  if (error.empty() && !value) error = std::string("Not a literal: ") + text;
  if (error.empty() && LiteralValue(EnumParam_Get<CEnumRef>(*value).get(), out, error)) return true;
  Out("%s\n", error.c_str());
  return false;
}

int ShowValue(const char* mode, const char* type, const char* text) {
  CTessValue value;
  if (!ReadLiteral(text, value)) return kFailed;
  if (std::strcmp(mode, "--print") == 0) Out("%s\n", vrs_value_print(value.Get()).c_str());
  if (std::strcmp(mode, "--dump") == 0) Out("%s\n", vrs_value_dump(value.Get()).c_str());
  if (std::strcmp(mode, "--type-check") != 0) return 0;
  const CTypeChecker* const* checker = Tess().vrs_type_check_map.Find(type);
  if (!checker) {
    Out("Unknown type `%s`\n", type);
    return kFailed;
  }
  std::string message = (*checker)->check(value.Get());
  Out("%s\n", message.empty() ? "ok" : message.c_str());
  return 0;
}

int Run(const char* mode, const char* argument, const char* name) {
  if (name && std::strcmp(mode, "--tokens") != 0) return Usage();
  if (std::strcmp(mode, "--kinds") == 0) return ShowKinds(argument);
  if (std::strcmp(mode, "--params") == 0) return ShowParams(argument);
  if (std::strcmp(mode, "--signature") == 0) return ShowSignature(argument);
  if (std::strcmp(mode, "--variable") == 0) return ShowVariable(argument);
  if (std::strcmp(mode, "--tokens") == 0) return ShowTokens(argument, name);
  if (std::strcmp(mode, "--print") == 0 || std::strcmp(mode, "--dump") == 0) return ShowValue(mode, nullptr, argument);
  return Usage();
}
}  // namespace

int TessletParse_Main(int argc, char** argv, std::istream& in, std::ostream& out, std::ostream& err) {
  s_in = &in;
  s_out = &out;
  s_err = &err;
  // MODE ARGUMENT, and for --tokens optionally --name NAME before or after
  // them; --tree takes one or more files and its own options.
  const char* name = nullptr;
  const char* config = nullptr;
  const char* api = nullptr;
  std::vector<const char*> rest;
  std::vector<const char*> optional;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--name") == 0 && i + 1 < argc && !name) name = argv[++i];
    else if (std::strcmp(argv[i], "--config") == 0 && i + 1 < argc && !config) config = argv[++i];
    else if (std::strcmp(argv[i], "--api") == 0 && i + 1 < argc && !api) api = argv[++i];
    else if (std::strcmp(argv[i], "--opt") == 0 && i + 1 < argc && !rest.empty()) {
      rest.push_back(argv[++i]);
      optional.push_back(rest.back());
    }
    else rest.push_back(argv[i]);
  }
  const char* mode = rest.empty() ? "" : rest[0];
  EShow show = std::strcmp(mode, "--passes") == 0    ? EShow::Passes
               : std::strcmp(mode, "--compile") == 0 ? EShow::Compiled
                                                     : EShow::Tree;
  bool tree = show != EShow::Tree || std::strcmp(mode, "--tree") == 0;
  bool typeCheck = std::strcmp(mode, "--type-check") == 0;
  if (!optional.empty() && show != EShow::Compiled) return Usage();
  if (typeCheck ? rest.size() != 3 || name || config || api
      : tree    ? rest.size() < 2 || name
                : rest.size() != 2 || config || api)
    return Usage();
  int status = kFailed;
  try {
    Tess_HostStart();
    status = typeCheck ? ShowValue(mode, rest[1], rest[2])
             : tree    ? ShowTree(std::vector<const char*>(rest.begin() + 1, rest.end()), optional, config, api, show)
                       : Run(rest[0], rest[1], name);
  } catch (const QZVRSException& e) {
    Out("%s\n", Tess_ExceptionText(e).c_str());
  } catch (const std::exception& e) {
    Err( "tesslet-parse: %s\n", e.what());
  }
  s_out->flush();
  s_err->flush();
  Tess_HostStop();
  return status;
}
