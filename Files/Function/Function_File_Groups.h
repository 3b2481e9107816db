// The groups of rows of the file builtin files (Function_File_*.cpp), which
// Function_File joins in registration order, and the shut-down steps of the
// files that keep state.
#pragma once

#include "Files/Function/Table/Function_Table.h"

CBuiltinGroup FileBuiltins_Handles();  // binary and text handles
CBuiltinGroup FileBuiltins_System();   // files, folders, search, names, command line, environment
CBuiltinGroup FileBuiltins_Ini();      // the INI file of the script
CBuiltinGroup FileBuiltins_Formats();  // JSON, zip archives and CSV
CBuiltinGroup FileBuiltins_Http();     // the HTTP requests

// Empty both handle tables (nothing is closed).
void FileHandles_Reset();
// Close every handle the way its close builtin does.
void FileHandles_CloseOpen();
// Frees the script's INI without writing it.
void FileIni_Discard();
// Empties the search list of file_find_first.
void FileFind_Reset();

// Where a named file was found: the save area first, then the read location.
enum class FileFound { SaveArea, ReadLocation, Nowhere };
// The file's path where it exists (out empty when nowhere); out holds
// FILE_BUILTIN_PATH_CAPACITY bytes.
FileFound FileBuiltins_FindPath(const char* name, char* out);
