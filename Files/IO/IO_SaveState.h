// The input part of a saved game. First form: the record's version (852)
// and a slot count of 0; no input state is kept yet.
#pragma once

class IBuffer;

void IO_WriteSaveState(IBuffer* buffer);
// False when the record is cut short or of another version.
bool IO_ReadSaveState(IBuffer* buffer);
