// The game's listing of the interpreter's script file Tesslet_vm_call: the
// rebinding of the interpreter's function values, which the project API
// also offers to interpreted code as method and method_get_self.
#include "Files/Code/Code_Listing.h"

QZ_SCRIPT(vrs_Script_tess_method);
QZ_SCRIPT(vrs_Script_tess_method_get_self);
