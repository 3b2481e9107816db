#include "extensions/interpreter/vm/Vm_TypeCheck.h"

#include <iterator>

namespace {
// Every checker accepts every value in this first form; the value checks
// themselves come with the call machinery that runs them.
std::string AcceptAll(const RValue&) { return std::string(); }

const CTypeChecker kCheckers[] = {
    {"bool", AcceptAll},     {"number", AcceptAll},  {"?number", AcceptAll},    {"float", AcceptAll},
    {"?float", AcceptAll},   {"real", AcceptAll},    {"?real", AcceptAll},      {"color", AcceptAll},
    {"date", AcceptAll},     {"int", AcceptAll},     {"index", AcceptAll},      {"id", AcceptAll},
    {"sprite", AcceptAll},   {"background", AcceptAll}, {"sound", AcceptAll},   {"font", AcceptAll},
    {"script", AcceptAll},   {"shader", AcceptAll},  {"timeline", AcceptAll},   {"object", AcceptAll},
    {"room", AcceptAll},     {"buffer", AcceptAll},  {"list", AcceptAll},       {"grid", AcceptAll},
    {"path", AcceptAll},     {"string", AcceptAll},  {"?string", AcceptAll},    {"array", AcceptAll},
    {"?array", AcceptAll},
};
}  // namespace

const CTypeChecker vrs_type_check_any = {"any", AcceptAll};

lyre_ds_string_map<const CTypeChecker*> vrs_type_check_init() {
  lyre_ds_string_map<const CTypeChecker*> map;
  map.Set(vrs_type_check_any.name, &vrs_type_check_any);
  for (const CTypeChecker& checker : kCheckers) map.Set(checker.name, &checker);
  return map;
}
