// The built-in variable table filled in id order (Variable_BuiltIn_Names.cpp).
#pragma once

// Fills the table (Files/Variable/Table/Variable_BuiltIn.h): the instance
// variables (their accessors entered by
// Variable_BuiltIn_RegisterInstanceAccessors), the global-style variables
// and the platform's read-only ones, in their fixed id order. The rows are
// the variables' own, defined with them here, above the table.
void Variable_BuiltIn_Init();
