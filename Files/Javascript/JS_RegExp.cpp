#include "Files/Javascript/JS_RegExp.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "Files/Code/Code_Args.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/GC/GC.h"
#include "Files/Javascript/JS_Array.h"
#include "Files/Javascript/JS_Conversion.h"
#include "Files/Javascript/JS_Error.h"
#include "Files/Javascript/JS_Library.h"
#include "Files/Javascript/JS_Property.h"
#include "Files/Javascript/JS_Prototypes.h"
#include "Files/Code/CScriptRef.h"
#include "Files/Object/QZObjectBase.h"

namespace {

// The language-compatible options every pattern compiles with.
constexpr uint32_t kCompatOptions = PCRE2_ALT_BSUX | PCRE2_ALLOW_EMPTY_CLASS | PCRE2_MATCH_UNSET_BACKREF;

// Where the matching loops write the names of PCRE2's errors.
DummyConsole s_discard;

pcre2_code* Program(QZObjectBase* regexp) {
  return regexp ? static_cast<pcre2_code*>(regexp->m_regexProgram) : nullptr;
}

// Whether a later start offset can change what a failed attempt found: only
// \G looks at the start offset itself, so without it no match from i means
// none from any later offset.
bool StartDependent(QZObjectBase* regexp) {
  const RValue* source = regexp ? Struct_FindMember(regexp, "source") : nullptr;
  const char* text = source ? RValue_GetCString(source) : nullptr;
  return !text || std::strstr(text, "\\G") != nullptr;
}

void ReportError(int rc, const char* unknown) {
  const char* name = unknown;
  switch (rc) {
    case PCRE2_ERROR_NULL:
      name = "PCRE_ERROR_NULL error\n";
      break;
    case PCRE2_ERROR_BADOPTION:
      name = "PCRE_ERROR_BADOPTION error\n";
      break;
    case PCRE2_ERROR_BADMAGIC:
      name = "PCRE_ERROR_BADMAGIC error\n";
      break;
    case PCRE2_ERROR_INTERNAL:
      name = "PCRE_ERROR_UNKNOWN_NODE error\n";
      break;
    case PCRE2_ERROR_NOMEMORY:
      name = "PCRE_ERROR_NOMEMORY error\n";
      break;
    default:
      break;
  }
  s_discard.Write(name);
}

bool Member(QZObjectBase* object, const char* name) {
  ScopedRValue value;
  JS_GetProperty(object, value.value(), name);
  return RValue_Kind(value.value()) != RVK_UNSET && Arg_GetBool(value.value(), 0);
}

void PutLastIndex(QZObjectBase* regexp, double index, bool throwOnReject) {
  RValue value = RValue_MakeReal(index);
  JS_PutProperty(regexp, &value, "lastIndex", throwOnReject);
}

// The start of "exec" and "test": lastIndex when global, else 0.
int64_t StartOffset(QZObjectBase* regexp) {
  ScopedRValue lastIndex;
  JS_GetProperty(regexp, lastIndex.value(), "lastIndex");
  const int32_t index = RValue_Kind(lastIndex.value()) == RVK_UNSET ? 0 : Arg_GetInt32(lastIndex.value(), 0);
  return Member(regexp, "global") ? index : 0;
}

// The receiver and the text of "exec" and "test"; false after the TypeError.
bool MatchArguments(QZObjectBase* self, int argc, RValue* args, RValue* text) {
  if (!JS_IsRegExpObject(self)) {
    JS_ThrowTypeError("NoMessage");
    return false;
  }
  const int status = JS_ToString(text, Arg_OptValue(argc, args, 0));
  if (status == JS_STATUS_NOT_CONVERTIBLE)
    JS_ThrowTypeError("Could not convert pattern argument to a string in new RegExp");
  return status == JS_STATUS_DONE && RValue_GetCString(text);
}

size_t TextLength(const RValue* text) { return size_t(text->str->length); }

void RegExpTest(RValue& result, QZObjectBase* self, QZObjectBase*, int argc, RValue* args) {
  ScopedRValue text;
  if (!MatchArguments(self, argc, args, text.value())) return;
  CRegExpMatch match(JS_REGEXP_TEST_PAIRS);
  const int rc = JS_RegExpSearch(self, RValue_GetCString(text.value()), TextLength(text.value()), StartOffset(self),
                                 &match);
  RValue_SetBool(&result, rc > 0);
}

void RegExpToString(RValue& result, QZObjectBase* self, QZObjectBase*, int, RValue*) {
  if (!JS_IsRegExpObject(self)) {
    JS_ThrowTypeError("NoMessage");
    return;
  }
  ScopedRValue source;
  JS_GetProperty(self, source.value(), "source");
  const char* s = RValue_GetCString(source.value());
  std::string text = std::string("/") + (s ? s : "") + "/";
  if (Member(self, "global")) text += 'g';
  if (Member(self, "ignoreCase")) text += 'i';
  if (Member(self, "multiline")) text += 'm';
  RValue_SetString(&result, text.c_str());
}

struct Flags {
  bool global = false, ignoreCase = false, multiline = false, malformed = false;
};

Flags ReadFlags(const char* text) {
  Flags f;
  for (const char* p = text; *p; ++p) {
    bool* flag = *p == 'g' ? &f.global : *p == 'i' ? &f.ignoreCase : *p == 'm' ? &f.multiline : nullptr;
    if (!flag || *flag) f.malformed = true;
    if (flag) *flag = true;
  }
  return f;
}

// The source and flags texts of a construction; false after the error.
bool ConstructionTexts(int argc, RValue* args, std::string* source, std::string* flags) {
  const RValue* pattern = Arg_OptValue(argc, args, 0);
  const RValue* flagValue = Arg_OptValue(argc, args, 1);
  const bool flagsUndefined = RValue_Kind(flagValue) == RVK_UNDEFINED;
  if (RValue_Kind(pattern) == RVK_OBJECT && JS_IsRegExpObject(pattern->obj)) {
    if (!flagsUndefined) {
      JS_ThrowTypeError("flags is not undefined at RegExp construction");
      return false;
    }
    ScopedRValue from;
    JS_GetProperty(pattern->obj, from.value(), "source");
    source->assign(RValue_GetCString(from.value()) ? RValue_GetCString(from.value()) : "");
    if (Member(pattern->obj, "global")) *flags += 'g';
    if (Member(pattern->obj, "ignoreCase")) *flags += 'i';
    if (Member(pattern->obj, "multiline")) *flags += 'm';
    return true;
  }
  if (RValue_Kind(pattern) != RVK_UNDEFINED) {
    ScopedRValue text;
    const int status = JS_ToString(text.value(), pattern);
    if (status == JS_STATUS_NOT_CONVERTIBLE)
      JS_ThrowTypeError("Could not convert pattern argument to a string in new RegExp");
    if (status != JS_STATUS_DONE) return false;
    source->assign(RValue_GetCString(text.value()) ? RValue_GetCString(text.value()) : "",
                   size_t(text->str ? text->str->length : 0));
  }
  if (!flagsUndefined) {
    ScopedRValue text;
    const int status = JS_ToString(text.value(), flagValue);
    if (status == JS_STATUS_NOT_CONVERTIBLE)
      JS_ThrowTypeError("Could not convert flags argument to a string in new RegExp");
    if (status != JS_STATUS_DONE) return false;
    flags->assign(RValue_GetCString(text.value()) ? RValue_GetCString(text.value()) : "");
  }
  return true;
}

}  // namespace

CRegExpMatch::CRegExpMatch(int pairs)
    : m_data(pcre2_match_data_create(uint32_t(pairs), nullptr)), m_pairs(pairs) {}

CRegExpMatch::~CRegExpMatch() { pcre2_match_data_free(m_data); }

bool CRegExpMatch::Pair(int j, size_t* start, size_t* end) const {
  if (!m_data || j < 0 || uint32_t(j) >= pcre2_get_ovector_count(m_data)) return false;
  const PCRE2_SIZE* vector = pcre2_get_ovector_pointer(m_data);
  if (vector[2 * j] == PCRE2_UNSET) return false;
  *start = vector[2 * j];
  *end = vector[2 * j + 1];
  return true;
}

bool JS_IsRegExpObject(const QZObjectBase* object) {
  return object && object->m_className && std::strcmp(object->m_className, "RegExp") == 0;
}

int JS_RegExpMatchAt(QZObjectBase* regexp, const char* text, size_t length, int64_t offset, CRegExpMatch* match,
                     const char* unknown) {
  pcre2_code* program = Program(regexp);
  if (offset < 0 || offset > int64_t(length)) return 0;
  const int rc = program && match->Data() ? pcre2_match(program, reinterpret_cast<PCRE2_SPTR>(text), length,
                                                        PCRE2_SIZE(offset), 0, match->Data(), nullptr)
                                          : PCRE2_ERROR_NULL;
  if (rc >= 0) return rc == 0 ? match->Pairs() : rc;
  if (rc == PCRE2_ERROR_NOMATCH) return 0;
  ReportError(rc, unknown);
  return -1;
}

bool JS_RegExpStartDependent(QZObjectBase* regexp) { return StartDependent(regexp); }

int JS_RegExpSearch(QZObjectBase* regexp, const char* text, size_t length, int64_t start, CRegExpMatch* match) {
  // Only a pattern that looks at the start offset can match from a later
  // offset after failing from an earlier one; errors end the loop too.
  const bool stepOn = StartDependent(regexp);
  for (int64_t i = start; i >= 0 && i <= int64_t(length); ++i) {
    const int rc = JS_RegExpMatchAt(regexp, text, length, i, match);
    if (rc != 0) return rc > 0 ? rc : 0;
    if (!stepOn) return 0;
  }
  return 0;
}

int64_t JS_RegExpMatchFrom(QZObjectBase* regexp, const char* text, size_t length, CRegExpMatch* match, int* count,
                           int64_t start) {
  const int rc = JS_RegExpSearch(regexp, text, length, start, match);
  size_t from = 0;
  size_t end = 0;
  if (rc <= 0 || !match->Pair(0, &from, &end)) {
    PutLastIndex(regexp, 0, false);
    return -1;
  }
  PutLastIndex(regexp, double(end), true);
  *count = rc;
  return int64_t(end);
}

void JS_RegExpExec(RValue& result, QZObjectBase* self, QZObjectBase*, int argc, RValue* args) {
  ScopedRValue text;
  if (!MatchArguments(self, argc, args, text.value())) return;
  const char* s = RValue_GetCString(text.value());
  const size_t length = TextLength(text.value());
  CRegExpMatch match(JS_REGEXP_PAIRS);
  const int rc = JS_RegExpSearch(self, s, length, StartOffset(self), &match);
  size_t start = 0;
  size_t end = 0;
  if (rc <= 0 || !match.Pair(0, &start, &end)) {
    PutLastIndex(self, 0, false);
    RValue_Release(&result);
    result.bits = 0;
    result.flags = 0;
    result.kind = RVK_NULL;
    return;
  }
  uint32_t groups = 0;
  pcre2_pattern_info(Program(self), PCRE2_INFO_CAPTURECOUNT, &groups);
  PutLastIndex(self, double(end), true);
  ScopedRValue made;
  QZObjectBase* array = JS_ArrayCreate(made.value(), groups + 1);
  GCRootScope holder(array);
  array->AddReal("index", double(start), JS_FLAGS_DATA);
  array->AddRValue("input", text.value(), JS_FLAGS_DATA);
  QZObjectBase* store = JS_ArrayStore(array);
  JS_ArrayResize(store, groups + 1);
  for (uint32_t j = 0; j <= groups; ++j) {
    size_t a = 0;
    size_t b = 0;
    ScopedRValue element;
    // A pair below the count that took no part reads as the empty text.
    if (int(j) < rc)
      RValue_SetString(element.value(), match.Pair(int(j), &a, &b) ? std::string(s + a, b - a).c_str() : "");
    else
      RValue_SetUndefined(element.value());
    JS_ArraySetIndex(store, j, element.value());
  }
  RValue_Assign(&result, made.value());
}

void JS_RegExpConstruct(RValue& result, QZObjectBase*, QZObjectBase*, int argc, RValue* args) {
  std::string source;
  std::string flagText;
  if (!ConstructionTexts(argc, args, &source, &flagText)) return;
  const Flags flags = ReadFlags(flagText.c_str());
  if (flags.malformed) {
    JS_ThrowSyntaxError("malformed flags in RegExp");
    return;
  }
  uint32_t options = kCompatOptions;
  if (flags.ignoreCase) options |= PCRE2_CASELESS;
  if (flags.multiline) options |= PCRE2_MULTILINE;
  int error = 0;
  PCRE2_SIZE errorOffset = 0;
  pcre2_code* program = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(source.data()), source.size(), options, &error,
                                      &errorOffset, nullptr);
  if (!program) {
    PCRE2_UCHAR message[256];
    if (pcre2_get_error_message(error, message, sizeof message) < 0) message[0] = '\0';
    JS_ThrowSyntaxError(reinterpret_cast<const char*>(message));
    return;
  }
  ScopedRValue made;
  JS_NewObject(made.value());
  QZObjectBase* regexp = made->obj;
  regexp->m_regexProgram = program;
  GCRootScope holder(regexp);
  regexp->m_className = "RegExp";
  regexp->m_prototype = g_RegExpPrototype;
  if (g_RegExpPrototype) GC_WriteBarrier(regexp, g_RegExpPrototype);
  regexp->AddString("source", source.c_str(), 0);
  RValue b = JS_BoolValue(flags.global);
  regexp->AddRValue("global", &b, 0);
  b = JS_BoolValue(flags.ignoreCase);
  regexp->AddRValue("ignoreCase", &b, 0);
  b = JS_BoolValue(flags.multiline);
  regexp->AddRValue("multiline", &b, 0);
  regexp->AddReal("lastIndex", 0, RVF_WRITABLE);
  RValue_Assign(&result, made.value());
}

void JS_RegExpFree(QZObjectBase* object) {
  pcre2_code_free(static_cast<pcre2_code*>(object->m_regexProgram));
  object->m_regexProgram = nullptr;
  object->m_regexStudy = nullptr;
}

void JS_InitRegExp() {
  QZObjectBase* prototype = JS_NewRootedObject("RegExp", g_ObjectPrototype);
  g_RegExpPrototype = prototype;
  JS_AddMethod(prototype, "toString", RegExpToString, 0, JS_FLAGS_MEMBER);
  JS_AddMethod(prototype, "exec", JS_RegExpExec, 1, JS_FLAGS_MEMBER);
  JS_AddMethod(prototype, "test", RegExpTest, 1, JS_FLAGS_MEMBER);
  JS_SetGlobalObject("RegExp", JS_NewConstructor(JS_RegExpConstruct, JS_RegExpConstruct, 2, prototype, 0), 0);
}
