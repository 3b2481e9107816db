// The handlers the saved-game tests' game lists.
#include "Common/HandlerLog.h"

QZ_LOGGED_HANDLER(vrs_Object_objSave_Create_0)
QZ_LOGGED_HANDLER(vrs_Object_objSave_Other_4)
QZ_LOGGED_HANDLER(vrs_Object_objSave_CleanUp_0)
