// Memory files: a file read whole into a growing byte buffer when it is
// opened, read and written there, and written back whole to the save area
// when it is closed. The file handles of the scripts, the machine-bound map
// files and the image writers work on them; nothing touches the disk
// between the open and the close.
#pragma once

#include <cstdint>
#include <string>

class IBuffer;

struct LoadSaveFile {
  IBuffer* buffer;   // grow kind, alignment 1: its position is the file's
  bool text;         // opened with "t"
  char* name;        // the path written back on close, or null
  int32_t writeBack;  // 1: the bytes go to name on close
};

// path is a resolved path. Mode letters anywhere in the text: "r" or "a"
// read the file, "w", "a" or "+" write it back on close, "a" starts at the
// end, "t" skips a UTF-8 byte-order mark; "b" means nothing. Null when an
// open for reading only finds no file, and for an empty path.
LoadSaveFile* LoadSave_fopen(const char* path, const char* mode);
// A read-only memory file over a copy of length bytes of text, never
// written back.
LoadSaveFile* LoadSave_FromText(const char* text, int64_t length);
// Writes back when asked (to the save area), then frees everything.
void LoadSave_fclose(LoadSaveFile* file);

// The file's length: the bytes written back on close.
int64_t LoadSave_Length(const LoadSaveFile* file);
// The next byte, or -1 at the end (the position still moves on by one).
int LoadSave_fgetc(LoadSaveFile* file);
// Writes the text with every LF not preceded by CR turned into CR LF;
// answers the bytes written.
int64_t LoadSave_fputs(LoadSaveFile* file, const char* text);
int64_t LoadSave_fread(void* destination, int64_t elementSize, int64_t count, LoadSaveFile* file);
// The buffer grows to fit; answers the elements written.
int64_t LoadSave_fwrite(const void* source, int64_t elementSize, int64_t count, LoadSaveFile* file);
// origin 0 start, 1 current, 2 end; answers the new position (any other
// origin leaves it). A position below 0 becomes 0.
int64_t LoadSave_fseek(LoadSaveFile* file, int64_t offset, int origin);
int64_t LoadSave_ftell(const LoadSaveFile* file);
bool LoadSave_feof(const LoadSaveFile* file);
// At the end, or at a CR or LF.
bool LoadSave_IsEndOfLine(const LoadSaveFile* file);
// Skips white space, then reads the longest number text strtod accepts at
// the position, never past the file's end; answers the bytes taken (0 and
// *out 0 when no number is there).
int64_t LoadSave_ReadReal(LoadSaveFile* file, double* out);

// The text of file_text_read_string: the bytes from the position up to the
// next LF or CR or the end, the line end left unread, every byte 255 dropped.
void LoadSave_ReadString(LoadSaveFile* file, std::string* out);
// The text of file_text_readln: the bytes up to and including the next LF,
// or to the end.
void LoadSave_ReadLine(LoadSaveFile* file, std::string* out);
