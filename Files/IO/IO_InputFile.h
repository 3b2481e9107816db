// The input file of "-record" and "-playback": one record of the step
// tables per step, back to back, no header, every field little-endian in
// the tables' order (5,146 bytes). A recording run writes each step's
// record at the end of its input update; a playback run reads one per step
// in place of the window's input. Main thread only.
#pragma once

#include <cstdint>

#include "Files/IO/IO_Tables.h"

inline constexpr int32_t IO_INPUT_RECORD_SIZE = 5146;

void IO_EncodeRecord(const CIOStepTables& tables, uint8_t* out);
void IO_DecodeRecord(const uint8_t* in, CIOStepTables* tables);

// Opens the file, unbuffered, closing one still open: for playback to read
// ("rb"), else emptied to write and read ("w+b"). False when it cannot.
bool IO_InputFile_Open(const char* name, bool playback);
void IO_InputFile_Close();
bool IO_InputFile_IsOpen();
bool IO_InputFile_IsPlayback();
// The next record into the step tables, and device 0's position from it;
// false at the end of the file, where a record cut short counts as none.
bool IO_InputFile_ReadRecord();
// Device 0's position read from the file divided by n from now on (1: as
// it is), to play a file recorded in a window n times the size of this
// one (Window_SetSizeDivisor).
void IO_InputFile_SetMouseDivisor(int32_t n);
// The step tables as one record, flushed.
void IO_InputFile_WriteRecord();
