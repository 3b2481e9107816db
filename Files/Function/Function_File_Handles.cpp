// Script file handles: binary files (file_bin_*) and text files
// (file_text_*), 31 handles each (1 to 31; 0 is never handed out), each a
// memory file that reaches the disk only when it is closed.
#include <cstdio>
#include <string>

#include "Files/Code/Code_Args.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Code/Text.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Function/Function_File_Groups.h"
#include "Files/IO/IO_File.h"
#include "Files/IO/IO_LoadSave.h"
#include "Platform/MemoryManager/MemoryManager.h"

namespace {

// A handle is used directly as the array index, so leaving out slot 0 gives the usable handles 1
// to 31.
constexpr int kHandleCount = 32;  // slot 0 unused
constexpr const char* kTooManyFiles = "Cannot open another file (maximum exceeded).";
constexpr const char* kFailedToOpen = "ERROR!!! :: Failed to open file: %s\n";

// The mode numbers are those a script passes to file_bin_open; a number other than 0 or 1 is
// stored as BIN_READ_WRITE.
enum BinaryMode : int32_t { BIN_READ = 0, BIN_WRITE = 1, BIN_READ_WRITE = 2 };
enum TextState : int32_t { TEXT_FREE = 0, TEXT_READING = 1, TEXT_WRITING = 2 };

// Owns both path and file. The path is kept after opening because file_bin_rewrite opens the same
// file again by it.
struct BinarySlot {
  char* path;
  int32_t mode;
  LoadSaveFile* file;
  bool inUse;
};
// Here state says both whether the slot is taken and in which direction it works, so no separate
// inUse is needed.
struct TextSlot {
  char* path;
  LoadSaveFile* file;
  int32_t state;
};

// Static storage starts zeroed, and zero means free in both tables, so they are usable before the
// first reset.
BinarySlot s_binary[kHandleCount];
TextSlot s_text[kHandleCount];

// Answers the lowest free handle, or -1 when all are taken, so closed handles are soon used again:
// with 1, 2 and 3 open, closing 2 makes 2 the next one given out. It reserves nothing; the slot
// stays free until the caller fills it.
template <typename Slot, typename IsFree>
int LowestFree(Slot (&slots)[kHandleCount], IsFree isFree) {
  for (int i = 1; i < kHandleCount; ++i)
    if (isFree(slots[i])) return i;
  return -1;
}

bool HandleInRange(int32_t handle) { return handle >= 1 && handle < kHandleCount; }

void SetHandleReal(RValue& result, double d) { RValue_SetReal(&result, d); }

// The binary slot of an open handle, or null after the run-time error.
BinarySlot* OpenBinary(const RValue* args, const char* error) {
  const int32_t handle = Arg_GetInt32(args, 0);
  if (HandleInRange(handle) && s_binary[handle].inUse) return &s_binary[handle];
  RuntimeError_ShowText(error);
  return nullptr;
}

// The state must match exactly, so a handle open for writing gets the same error from a read
// builtin as one that is closed.
TextSlot* TextIn(const RValue* args, int32_t state, const char* error) {
  const int32_t handle = Arg_GetInt32(args, 0);
  if (HandleInRange(handle) && s_text[handle].state == state) return &s_text[handle];
  RuntimeError_ShowText(error);
  return nullptr;
}

// Takes a slot that is in use. The reset clears inUse and both pointers, so OpenBinary refuses the
// handle until it is given out again.
void CloseBinary(BinarySlot* slot) {
  LoadSave_fclose(slot->file);
  QZ_FREE(slot->path);
  *slot = BinarySlot{};
}

void CloseText(TextSlot* slot) {
  QZ_FREE(slot->path);
  LoadSave_fclose(slot->file);
  *slot = TextSlot{};
}

// --- binary files ---

QZ_BUILTIN(F_file_bin_open) {
  SetHandleReal(result, -1);
  // The slot is filled only after the file has opened, so the failures below can return without
  // giving a handle back.
  const int handle = LowestFree(s_binary, [](const BinarySlot& s) { return !s.inUse; });
  if (handle < 0) {
    RuntimeError_ShowText(kTooManyFiles);
    return;
  }
  const char* name = Arg_GetString(args, 0);
  const int32_t mode = Arg_GetInt32(args, 1);
  char path[FILE_BUILTIN_PATH_CAPACITY];
  // A name that ends in a folder separator names no file, in any mode: it
  // would open the file of the name without it.
  path[0] = '\0';
  // A name that fails the check keeps the empty path. A valid name found nowhere gets its path in
  // the save area, which is where a new file is made.
  if (File_CheckFileName(name) && FileBuiltins_FindPath(name, path) == FileFound::Nowhere)
    File_ResolveSavePath(path, sizeof path, name);
  // The folder has to exist before a new file can be written into it; reading needs none.
  if (mode != BIN_READ) File_CreateFolderFor(path);
  LoadSaveFile* file = LoadSave_fopen(path, mode == BIN_READ ? "rb" : mode == BIN_WRITE ? "wb" : "rw");
  if (!file) {
    g_DebugConsole->Output("Error opening binary file %s\n", name);
    return;
  }
  s_binary[handle] = {String_Duplicate(path), mode == BIN_READ || mode == BIN_WRITE ? mode : BIN_READ_WRITE, file, true};
  SetHandleReal(result, handle);
}

// Starts the file again from empty by closing it and opening its stored path with "wb+". The
// handle keeps its number but turns write-only: file_bin_read_byte then fails on it, even if it
// was opened for reading, and file_bin_write_byte works.
QZ_BUILTIN(F_file_bin_rewrite) {
  BinarySlot* slot = OpenBinary(args, "Trying to rewrite unopened file.");
  if (!slot) return;
  LoadSave_fclose(slot->file);
  slot->file = LoadSave_fopen(slot->path, "wb+");
  LoadSave_fseek(slot->file, 0, 0);
  slot->mode = BIN_WRITE;
}

QZ_BUILTIN(F_file_bin_close) {
  if (BinarySlot* slot = OpenBinary(args, "Trying to close unopened file.")) CloseBinary(slot);
}

QZ_BUILTIN(F_file_bin_position) {
  if (BinarySlot* slot = OpenBinary(args, "File is not opened.")) SetHandleReal(result, double(LoadSave_ftell(slot->file)));
}

QZ_BUILTIN(F_file_bin_size) {
  if (BinarySlot* slot = OpenBinary(args, "File is not opened.")) SetHandleReal(result, double(LoadSave_Length(slot->file)));
}

QZ_BUILTIN(F_file_bin_seek) {
  BinarySlot* slot = OpenBinary(args, "File is not opened.");
  if (!slot) return;
  const int64_t position = Arg_GetInt32(args, 1);
  // A negative position is taken as 0, so seeking to -5 goes to the start.
  LoadSave_fseek(slot->file, position < 0 ? 0 : position, 0);
}

QZ_BUILTIN(F_file_bin_read_byte) {
  BinarySlot* slot = OpenBinary(args, "File is not opened.");
  if (!slot) return;
  // Zero is what a failed read answers, next to the error.
  SetHandleReal(result, 0);
  // A write-only handle counts as a failed read without touching the file, so it shares the error
  // path with a negative result of LoadSave_fgetc.
  const int byte = slot->mode == BIN_WRITE ? -1 : LoadSave_fgetc(slot->file);
  if (byte < 0) {
    RuntimeError_ShowText("Error reading byte.");
    return;
  }
  SetHandleReal(result, byte);
}

QZ_BUILTIN(F_file_bin_write_byte) {
  BinarySlot* slot = OpenBinary(args, "File is not opened.");
  // Writing to a handle opened for reading is ignored without an error, unlike a bad handle, which
  // OpenBinary reports.
  if (!slot || slot->mode == BIN_READ) return;
  // Only the low eight bits are written: 258 writes 2 and -1 writes 255.
  const uint8_t byte = uint8_t(Arg_GetInt32(args, 1) & 0xFF);
  LoadSave_fwrite(&byte, 1, 1, slot->file);
}

// --- text files ---

int TakeTextHandle() {
  // The handle found is not reserved. Its state stays TEXT_FREE until the slot is filled, so a
  // caller that fails afterwards has nothing to undo.
  const int handle = LowestFree(s_text, [](const TextSlot& s) { return s.state == TEXT_FREE; });
  if (handle < 0) RuntimeError_ShowText(kTooManyFiles);
  return handle;
}

// Fills the slot and answers the handle, or -1 with the failure line.
int OpenText(int handle, const char* name, const char* path, const char* mode, int32_t state) {
  // An empty path counts as a failed open and never reaches LoadSave_fopen. The message shows the
  // name the script gave, not the resolved path.
  LoadSaveFile* file = *path ? LoadSave_fopen(path, mode) : nullptr;
  if (!file) {
    g_DebugConsole->Output(kFailedToOpen, name);
    return -1;
  }
  s_text[handle] = {String_Duplicate(path), file, state};
  return handle;
}

QZ_BUILTIN(F_file_text_open_read) {
  SetHandleReal(result, -1);
  const int handle = TakeTextHandle();
  if (handle < 0) return;
  const char* name = Arg_GetString(args, 0);
  char path[FILE_BUILTIN_PATH_CAPACITY];
  // The answer can be ignored: a file found nowhere leaves the path empty, and OpenText reports
  // that.
  FileBuiltins_FindPath(name, path);
  SetHandleReal(result, OpenText(handle, name, path, "rt", TEXT_READING));
}

QZ_BUILTIN(F_file_text_open_write) {
  SetHandleReal(result, -1);
  const int handle = TakeTextHandle();
  if (handle < 0) return;
  const char* name = Arg_GetString(args, 0);
  char path[FILE_BUILTIN_PATH_CAPACITY];
  // The folder is created only for a name that resolves to a place in the save area.
  if (File_ResolveSaveFilePath(path, sizeof path, name)) File_CreateFolderFor(path);
  SetHandleReal(result, OpenText(handle, name, path, "w", TEXT_WRITING));
}

QZ_BUILTIN(F_file_text_open_append) {
  SetHandleReal(result, -1);
  const int handle = TakeTextHandle();
  if (handle < 0) return;
  const char* name = Arg_GetString(args, 0);
  char path[FILE_BUILTIN_PATH_CAPACITY];
  if (File_ResolveSaveFilePath(path, sizeof path, name)) {
    // A file of the game's folder is continued in the save area.
    if (!File_ExistsInSaveArea(name) && File_ExistsAtReadPath(name)) {
      int64_t size = 0;
      // The copy must be made before the "a+" open below, which then adds to it. It is skipped
      // when the save area already has the file, so earlier appended text is not overwritten. The
      // loaded block belongs to this function; without one, no copy is made.
      if (uint8_t* bytes = File_LoadFromReadPath(name, &size)) {
        File_SaveToSaveArea(path, bytes, size);
        QZ_FREE(bytes);
      }
    }
    File_CreateFolderFor(path);
  }
  SetHandleReal(result, OpenText(handle, name, path, "a+", TEXT_WRITING));
}

QZ_BUILTIN(F_file_text_open_from_string) {
  SetHandleReal(result, -1);
  const int handle = TakeTextHandle();
  if (handle < 0) return;
  // The kind is checked because the text itself becomes the file: a number is refused with -1, not
  // converted.
  if (RValue_Kind(&args[0]) != RVK_STRING) {
    g_DebugConsole->Write("ERROR!!! :: wrong type for filename\n");
    return;
  }
  const char* text = RValue_GetCString(&args[0]);
  // The length comes from the string's own count, and a null text gives an empty file of length 0.
  const int64_t length = text ? args[0].str->length : 0;
  // There is no real path, but CloseText frees this field, so it has to be an allocated copy and
  // not the literal.
  s_text[handle] = {String_Duplicate("FileFromString"), LoadSave_FromText(text, length), TEXT_READING};
  SetHandleReal(result, handle);
}

// A number outside 1 to 31 is an error, but a handle in range that is already free is ignored, so
// closing twice does no harm.
QZ_BUILTIN(F_file_text_close) {
  const int32_t handle = Arg_GetInt32(args, 0);
  if (!HandleInRange(handle)) {
    RuntimeError_ShowText("Trying to close text file that has not been opened.");
    return;
  }
  if (s_text[handle].state != TEXT_FREE) CloseText(&s_text[handle]);
}

constexpr const char* kNotReading = "File is not opened for reading.";

// One line's text between the file and its string, kept from call to call.
std::string& LineBuffer() {
  // Being static, the string can keep its capacity between calls. Every caller gets the same
  // object and the next call clears it, so the text has to be handed to the result before anyone
  // asks for the buffer again.
  static std::string line;
  line.clear();
  return line;
}
constexpr const char* kNotWriting = "File not opened for writing.";

QZ_BUILTIN(F_file_text_read_string) {
  TextSlot* slot = TextIn(args, TEXT_READING, kNotReading);
  if (!slot) return;
  std::string& line = LineBuffer();
  LoadSave_ReadString(slot->file, &line);
  RValue_SetString(&result, line.c_str());
}

QZ_BUILTIN(F_file_text_read_real) {
  TextSlot* slot = TextIn(args, TEXT_READING, kNotReading);
  if (!slot) return;
  // Zero is the answer when LoadSave_ReadReal stores no number.
  double value = 0;
  LoadSave_ReadReal(slot->file, &value);
  SetHandleReal(result, value);
}

QZ_BUILTIN(F_file_text_readln) {
  TextSlot* slot = TextIn(args, TEXT_READING, kNotReading);
  if (!slot) return;
  std::string& line = LineBuffer();
  LoadSave_ReadLine(slot->file, &line);
  RValue_SetString(&result, line.c_str());
}

QZ_BUILTIN(F_file_text_eof) {
  if (TextSlot* slot = TextIn(args, TEXT_READING, kNotReading)) SetHandleReal(result, LoadSave_feof(slot->file) ? 1 : 0);
}

QZ_BUILTIN(F_file_text_eoln) {
  if (TextSlot* slot = TextIn(args, TEXT_READING, kNotReading))
    SetHandleReal(result, LoadSave_IsEndOfLine(slot->file) ? 1 : 0);
}

// Adds no line break; a script ends the line with file_text_writeln.
QZ_BUILTIN(F_file_text_write_string) {
  if (TextSlot* slot = TextIn(args, TEXT_WRITING, kNotWriting)) LoadSave_fputs(slot->file, Arg_GetString(args, 1));
}

QZ_BUILTIN(F_file_text_write_real) {
  TextSlot* slot = TextIn(args, TEXT_WRITING, kNotWriting);
  if (!slot) return;
  char text[1024];
  // "%g" keeps six significant digits, so 3.14159265 is written as 3.14159 and 1234567 as
  // 1.23457e+06. The space after it separates numbers written one after another.
  std::snprintf(text, sizeof text, "%g ", Arg_GetReal(args, 1));
  LoadSave_fputs(slot->file, text);
}

QZ_BUILTIN(F_file_text_writeln) {
  if (TextSlot* slot = TextIn(args, TEXT_WRITING, kNotWriting)) LoadSave_fputs(slot->file, "\n");
}

const CBuiltinDef kHandles[] = {
    {"file_bin_open", F_file_bin_open, 2},
    {"file_bin_rewrite", F_file_bin_rewrite, 1},
    {"file_bin_close", F_file_bin_close, 1},
    {"file_bin_position", F_file_bin_position, 1},
    {"file_bin_size", F_file_bin_size, 1},
    {"file_bin_seek", F_file_bin_seek, 2},
    {"file_bin_read_byte", F_file_bin_read_byte, 1},
    {"file_bin_write_byte", F_file_bin_write_byte, 2},
    {"file_text_open_read", F_file_text_open_read, 1},
    {"file_text_open_write", F_file_text_open_write, 1},
    {"file_text_open_append", F_file_text_open_append, 1},
    {"file_text_open_from_string", F_file_text_open_from_string, 1},
    {"file_text_close", F_file_text_close, 1},
    {"file_text_read_string", F_file_text_read_string, 1},
    {"file_text_read_real", F_file_text_read_real, 1},
    {"file_text_readln", F_file_text_readln, 1},
    {"file_text_eof", F_file_text_eof, 1},
    {"file_text_eoln", F_file_text_eoln, 1},
    {"file_text_write_string", F_file_text_write_string, 2},
    {"file_text_write_real", F_file_text_write_real, 2},
    {"file_text_writeln", F_file_text_writeln, 1},
};

}  // namespace

CBuiltinGroup FileBuiltins_Handles() { return Function_MakeGroup(kHandles); }

void FileHandles_Reset() {
  // What a previous registration left open is dropped unwritten.
  for (int i = 0; i < kHandleCount; ++i) {
    // This has to come before the close, since closing is what would write the file to disk.
    if (s_binary[i].file) s_binary[i].file->writeBack = 0;
    if (s_text[i].file) s_text[i].file->writeBack = 0;
    // Called for unused slots as well, so LoadSave_fclose and QZ_FREE must accept null here.
    LoadSave_fclose(s_binary[i].file);
    LoadSave_fclose(s_text[i].file);
    QZ_FREE(s_binary[i].path);
    QZ_FREE(s_text[i].path);
    s_binary[i] = BinarySlot{};
    s_text[i] = TextSlot{};
  }
}

// Closes through the same helpers as the close builtins, so pending writes reach the disk, unlike
// in FileHandles_Reset. Free slots are passed over.
void FileHandles_CloseOpen() {
  for (int i = 1; i < kHandleCount; ++i) {
    if (s_binary[i].inUse) CloseBinary(&s_binary[i]);
    if (s_text[i].state != TEXT_FREE) CloseText(&s_text[i]);
  }
}
