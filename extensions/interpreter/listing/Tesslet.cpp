// The game's listing of the client's main script file: the shader switch,
// the default shader hook and the scripts' cache data.
#include "Files/Code/Code_Listing.h"

QZ_SCRIPT(vrs_Script_shader_set_tess);
QZ_SCRIPT(vrs_Script_tess_shader_updated_default);
QZ_SCRIPT(vrs_Script_tess_cache_data_create);
