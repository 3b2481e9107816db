/*
 * Turns single record fields into typed buffer writes, and typed reads back into plain values. The
 * reader's ok flag is tested by each read and cleared on a refusal, so a caller can test it once
 * after a whole record.
 */
#include "Files/Buffer/Buffer_Record.h"

#include "Files/Code/Code_Conversion.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"

void Buffer_PutS32(IBuffer* buffer, int32_t value) {
  RValue r = RValue_MakeInt32(value);
  buffer->Write(BUFFER_S32, &r);
}

void Buffer_PutU32(IBuffer* buffer, uint32_t value) {
  RValue r = RValue_MakeReal(double(value));
  buffer->Write(BUFFER_U32, &r);
}

void Buffer_PutF32(IBuffer* buffer, float value) {
  RValue r = RValue_MakeReal(double(value));
  buffer->Write(BUFFER_F32, &r);
}

double CBufferRecordReader::Next(int type) {
  if (!ok) return 0;
  RValue r = RValue_MakeUnset();
  if (b->Read(type, &r) != BUFFER_OK) ok = false;
  const double v = ok ? RValue_ToReal(&r) : 0;
  RValue_Release(&r);
  return v;
}

bool CBufferRecordReader::Text(std::string* out, bool* present) {
  *present = false;
  if (!ok) return false;
  RValue r = RValue_MakeUnset();
  if (b->Read(BUFFER_STRING, &r) != BUFFER_OK) ok = false;
  const char* text = ok ? RValue_GetCString(&r) : nullptr;
  if (text && std::string(text) != BUFFER_RECORD_NULL_TEXT) {
    *out = text;
    *present = true;
  }
  RValue_Release(&r);
  return ok;
}

bool CBufferRecordReader::Count(int64_t leastBytes, int32_t* out) {
  *out = S32();
  // With 20 bytes left after the count and 8 bytes an element, 2 elements pass and 3 fail the
  // reader. leastBytes must not be 0.
  if (ok && (*out < 0 || *out > b->BytesLeft() / leastBytes)) ok = false;
  return ok;
}
