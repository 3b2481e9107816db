// The built-in variables of an instance as script properties, in
// script-object mode.
#pragma once

class CInstance;

// Gives the instance an accessor property (flags 1) over the getter and
// setter of every built-in variable that instances expose; nothing outside
// script-object mode or when the instance is not extensible.
void Instance_AddBuiltinProperties(CInstance* instance);
