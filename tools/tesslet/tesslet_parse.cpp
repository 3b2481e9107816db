// tesslet-parse: shows what the interpreter makes of its inputs, one mode
// per run. The answer goes to standard output: the result lines, or an
// error's exact text alone on one line (exit status 1). Bad usage exits
// with status 2.
//
//   tesslet-parse --kinds vrs_action           INDEX NAME, one line per kind
//   tesslet-parse --signature 'f(a:number)'    the function registry's entry
//   tesslet-parse --variable 'fps*'            the variable registry's entry
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "Files/Code/QZVRSException.h"
#include "extensions/interpreter/core/Core_Host.h"
#include "extensions/interpreter/core/Core_Signature.h"
#include "extensions/interpreter/core/Core_State.h"
#include "extensions/interpreter/core/Core_Variables.h"
#include "extensions/interpreter/support/Support_EnumTools.h"
#include "extensions/interpreter/support/Support_Exception.h"

namespace {
constexpr int kFailed = 1;
constexpr int kBadUsage = 2;

int Usage() {
  std::fprintf(stderr,
               "usage: tesslet-parse --kinds ENUM | --signature SIG | --variable SIG\n"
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
  for (size_t i = 0; i < kinds.size(); ++i) std::printf("%zu %s\n", i, kinds[i].c_str());
  return 0;
}

int ShowSignature(const char* signature) {
  vrs_func_add(signature, g_UndefinedValue);
  CTessState& state = Tess();
  std::string name = vrs_func_parse(signature).name;
  std::string args;
  for (const CTypeChecker* checker : **state.vrs_func_args.Find(name)) {
    if (!args.empty()) args += ",";
    args += checker->name;
  }
  const double* marker = state.vrs_inst_data.Find(name);
  std::printf("%s least=%s most=%s args=%s rest=%s eval=%s inst=%s\n", name.c_str(),
              Number(*state.vrs_func_arg0.Find(name)).c_str(), Number(*state.vrs_func_arg1.Find(name)).c_str(),
              args.c_str(), (*state.vrs_func_rest.Find(name))->name, *state.vrs_func_eval.Find(name) ? "true" : "false",
              Number(marker ? *marker : 0).c_str());
  return 0;
}

int ShowVariable(const char* signature) {
  vrs_var_add(signature, g_UndefinedValue);
  CTessState& state = Tess();
  std::string name = vrs_var_parse(signature).name;
  std::printf("%s flags=%s type=%s\n", name.c_str(), Number(*state.vrs_var_flags.Find(name)).c_str(),
              (*state.vrs_var_types.Find(name))->name);
  return 0;
}

int Run(const char* mode, const char* argument) {
  if (std::strcmp(mode, "--kinds") == 0) return ShowKinds(argument);
  if (std::strcmp(mode, "--signature") == 0) return ShowSignature(argument);
  if (std::strcmp(mode, "--variable") == 0) return ShowVariable(argument);
  return Usage();
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return Usage();
  int status = kFailed;
  try {
    Tess_HostStart();
    status = Run(argv[1], argv[2]);
  } catch (const QZVRSException& e) {
    std::printf("%s\n", Tess_ExceptionText(e).c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tesslet-parse: %s\n", e.what());
  }
  std::fflush(stdout);
  Tess_HostStop();
  return status;
}
