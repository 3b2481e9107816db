// The file builtins: text and binary file handles, whole files, folders,
// searches and file names, the command line and environment, INI files,
// JSON, CSV and zip archives, with the HTTP builtins that the networking
// module provides. The bodies and their rows stay in Function_File_*.cpp.
#pragma once

#include <vector>

#include "Files/Function/Table/Function_Table.h"

// Empties the handle tables, then registers the 64 names in order.
void InitFileFunctions();
// Every entry InitFileFunctions registers, in order (for tests).
std::vector<CBuiltinDef> FileBuiltins_All();

// At shutdown: closes every open binary and text handle (a file open for
// writing is written now), closes the script's INI without saving it, and
// empties the file search.
void FileHandles_CloseAll();
