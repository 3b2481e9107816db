#include "Files/Code/Code_Args.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "Files/Code/Code_Conversion.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Code/Text.h"
#include "Files/Code/ValueText.h"
#include "Files/Javascript/JS_Conversion.h"
#include "Files/Support/Support_Ascii.h"
#include "Platform/MemoryManager/MemoryManager.h"

const BuiltinFunctionRecord* g_CurrentBuiltin = nullptr;

namespace {
// The argument text pool. Texts handed out stay where they are until the
// pool is rewound, so a pool that fills up moves on to a larger block and
// keeps the full one (retired) until then.
struct ArgStringPool {
  char* start = nullptr;
  char* position = nullptr;
  int32_t capacity = 0;
};
ArgStringPool s_pool;
std::vector<char*> s_retiredBlocks;

constexpr int32_t kFirstPoolSize = 1024;

void Pool_Grow(int32_t room) {
  int32_t grown = s_pool.capacity + (s_pool.capacity / 2 > room ? s_pool.capacity / 2 : room);
  if (grown < kFirstPoolSize) grown = kFirstPoolSize;
  auto* block = static_cast<char*>(MemoryManager_Alloc(static_cast<size_t>(grown), __FILE__, __LINE__, false));
  if (!block) return;
  if (s_pool.start) s_retiredBlocks.push_back(s_pool.start);
  s_pool = ArgStringPool{block, block, grown};
}

// Copies text into the pool, taking room bytes (at least the text and its NUL).
const char* Pool_Add(const char* text, int32_t room) {
  if (s_pool.capacity - static_cast<int32_t>(s_pool.position - s_pool.start) < room) Pool_Grow(room);
  if (s_pool.capacity - static_cast<int32_t>(s_pool.position - s_pool.start) < room) return "";
  char* copy = s_pool.position;
  std::memcpy(copy, text, std::strlen(text) + 1);
  s_pool.position += room;
  return copy;
}

const char* BuiltinName() { return g_CurrentBuiltin ? g_CurrentBuiltin->name : ""; }

void Reject(const RValue* v, int i, const char* expecting) {
  RuntimeError_Show("%s argument %d incorrect type (%s) expecting a %s", BuiltinName(), i + 1, RValue_KindName(v),
                    expecting);
}

// A string whose first character is a decimal digit.
bool IsDigitText(const RValue* v) {
  const char* text = RValue_GetCString(v);
  return text && Ascii_IsDigit(text[0]);
}

// The object runtime's number form of a value: a real or an int64, which
// hold nothing to release.
RValue ToNumber(const RValue* v, bool keepInt64) {
  RValue number;
  number.bits = 0;
  number.flags = 0;
  number.kind = RVK_REAL;
  JS_ToNumber(&number, v, keepInt64);
  return number;
}

bool IsNaNReal(const RValue* v) { return RValue_Kind(v) == RVK_REAL && std::isnan(v->real); }
}  // namespace

bool Arg_GetBool(const RValue* args, int i) {
  const RValue* v = &args[i];
  switch (RValue_Kind(v)) {
    case RVK_REAL:
      return v->real > 0.5;
    case RVK_BOOL:
      return v->real != 0.0;  // NaN counts as true
    case RVK_OBJECT:
      return v->obj != nullptr;
    case RVK_INT32:
      return v->i32 > 0;
    case RVK_INT64:
      return v->i64 > 0;
    case RVK_UNDEFINED:
      return false;
    default:
      Reject(v, i, "Boolean (QZGB)");
      return false;
  }
}

namespace {
double ReadReal(const RValue* args, int i, bool acceptMinus, const char* expecting) {
  const RValue* v = &args[i];
  switch (RValue_Kind(v)) {
    case RVK_REAL:
    case RVK_BOOL:
      return v->real;
    case RVK_INT32:
      return v->i32;
    case RVK_INT64:
      return static_cast<double>(v->i64);
    case RVK_STRING: {
      const char* text = RValue_GetCString(v);
      bool minusDigit = acceptMinus && text && text[0] == '-' && Ascii_IsDigit(text[1]);
      if (!IsDigitText(v) && !minusDigit) break;
      [[fallthrough]];
    }
    case RVK_OBJECT: {
      RValue number = ToNumber(v, false);
      return ReadReal(&number, 0, acceptMinus, expecting);
    }
    default:
      break;
  }
  Reject(v, i, expecting);
  return 0.0;
}
}  // namespace

double Arg_GetFloat(const RValue* args, int i) { return ReadReal(args, i, true, "Number (QZGF)"); }

double Arg_GetReal(const RValue* args, int i) { return ReadReal(args, i, false, "Number (QZGR)"); }

int32_t Arg_GetInt32Converted(const RValue* args, int i) {
  const RValue* v = &args[i];
  switch (RValue_Kind(v)) {
    case RVK_REAL:
    case RVK_BOOL:
      return static_cast<int32_t>(static_cast<uint32_t>(Real_TruncToInt64(v->real)));
    case RVK_INT32:
      return v->i32;
    case RVK_INT64:
      return static_cast<int32_t>(static_cast<uint32_t>(v->i64));
    case RVK_STRING:
    case RVK_OBJECT: {
      bool isString = RValue_Kind(v) == RVK_STRING;
      if (isString && !IsDigitText(v)) break;
      RValue number = ToNumber(v, false);
      if (IsNaNReal(&number)) {
        if (isString)
          RuntimeError_Show("%s argument %d unable to convert to integer from provided string (%s), result is nan",
                            BuiltinName(), i + 1, RValue_GetCString(v));
        else
          RuntimeError_Show("%s argument %d unable to convert to integer, result is nan", BuiltinName(), i + 1);
      }
      return Arg_GetInt32(&number, 0);
    }
    default:
      break;
  }
  Reject(v, i, "Number (QZGI32)");
  return 0;
}

uint32_t Arg_GetUInt32(const RValue* args, int i) {
  const RValue* v = &args[i];
  switch (RValue_Kind(v)) {
    case RVK_REAL:
    case RVK_BOOL:
      if (v->real < 0) return static_cast<uint32_t>(Real_TruncToInt32(v->real));
      return static_cast<uint32_t>(Real_TruncToInt64(v->real));
    case RVK_INT32:
      return static_cast<uint32_t>(v->i32);
    case RVK_INT64:
      return static_cast<uint32_t>(v->i64);
    case RVK_STRING:
      if (!IsDigitText(v)) break;
      [[fallthrough]];
    case RVK_OBJECT: {
      RValue number = ToNumber(v, false);
      return Arg_GetUInt32(&number, 0);
    }
    default:
      break;
  }
  Reject(v, i, "Number (QZGU32)");
  return 0;
}

int64_t Arg_GetInt64(const RValue* args, int i) {
  const RValue* v = &args[i];
  switch (RValue_Kind(v)) {
    case RVK_REAL:
    case RVK_BOOL:
      return Real_TruncToInt64(v->real);
    case RVK_INT32:
      return v->i32;
    case RVK_INT64:
      return v->i64;
    case RVK_STRING:
      if (!IsDigitText(v)) break;
      [[fallthrough]];
    case RVK_OBJECT: {
      RValue number = ToNumber(v, true);
      return Arg_GetInt64(&number, 0);
    }
    default:
      break;
  }
  Reject(v, i, "Number");
  return 0;
}

void* Arg_GetPointer(const RValue* args, int i) {
  const RValue* v = &args[i];
  if (RValue_Kind(v) == RVK_PTR) return v->ptr;
  Reject(v, i, "Pointer");
  return nullptr;
}

intptr_t Arg_GetNumberOrPointer(const RValue* args, int i) {
  const RValue* v = &args[i];
  switch (RValue_Kind(v)) {
    case RVK_REAL:
      return static_cast<intptr_t>(Real_TruncToInt64(v->real));
    case RVK_INT32:
      return v->i32;
    case RVK_INT64:
      return static_cast<int32_t>(static_cast<uint32_t>(v->i64));
    case RVK_PTR:
      return reinterpret_cast<intptr_t>(v->ptr);
    default:
      Reject(v, i, "Number or Pointer");
      return -1;
  }
}

const char* Arg_GetString(const RValue* args, int i) {
  const RValue* v = &args[i];
  switch (RValue_Kind(v)) {
    case RVK_STRING: {
      const char* text = RValue_GetCString(v);
      return text ? text : "";
    }
    case RVK_REAL:
    case RVK_BOOL:
    case RVK_OBJECT:
    case RVK_INT32:
    case RVK_INT64: {
      ScopedTextAccumulator acc(16);
      RValue_AppendText(acc.get(), v);
      return Pool_Add(acc.text(), acc.get()->capacity);
    }
    default:
      Reject(v, i, "String (QZGS)");
      return "";
  }
}

bool Arg_OptBool(int argc, const RValue* args, int i, bool otherwise) {
  return i < argc ? Arg_GetBool(args, i) : otherwise;
}
double Arg_OptFloat(int argc, const RValue* args, int i, double otherwise) {
  return i < argc ? Arg_GetFloat(args, i) : otherwise;
}
double Arg_OptReal(int argc, const RValue* args, int i, double otherwise) {
  return i < argc ? Arg_GetReal(args, i) : otherwise;
}
int32_t Arg_OptInt32(int argc, const RValue* args, int i, int32_t otherwise) {
  return i < argc ? Arg_GetInt32(args, i) : otherwise;
}
uint32_t Arg_OptUInt32(int argc, const RValue* args, int i, uint32_t otherwise) {
  return i < argc ? Arg_GetUInt32(args, i) : otherwise;
}
int64_t Arg_OptInt64(int argc, const RValue* args, int i, int64_t otherwise) {
  return i < argc ? Arg_GetInt64(args, i) : otherwise;
}
intptr_t Arg_OptNumberOrPointer(int argc, const RValue* args, int i, intptr_t otherwise) {
  return i < argc ? Arg_GetNumberOrPointer(args, i) : otherwise;
}
const char* Arg_OptString(int argc, const RValue* args, int i, const char* otherwise) {
  return i < argc ? Arg_GetString(args, i) : otherwise;
}
const RValue* Arg_OptValue(int argc, const RValue* args, int i) { return i < argc ? &args[i] : &g_UndefinedValue; }
RValue* Arg_OptValue(int argc, RValue* args, int i) {
  return i < argc ? &args[i] : const_cast<RValue*>(&g_UndefinedValue);
}

char* ArgString_ResetPool() {
  for (char* block : s_retiredBlocks) MemoryManager_Free(block);
  s_retiredBlocks.clear();
  s_pool.position = s_pool.start;
  return s_pool.start;
}

void ArgString_FreePool() {
  ArgString_ResetPool();
  MemoryManager_Free(s_pool.start);
  s_pool = ArgStringPool{};
}
