#include "extensions/interpreter/api/Api_Preinit.h"

#include "extensions/interpreter/api/Api_Constants.h"
#include "extensions/interpreter/api/Api_Functions.h"
#include "extensions/interpreter/api/Api_Variables.h"

void tess_preinit_api() {
  tess_preinit_init_funcs();
  tess_preinit_init_consts();
  tess_preinit_init_arrays();
}
