/*
 * Compiles script patterns with PCRE, hangs the program and study data on script objects and
 * matches texts against them. Construction reads the pattern and flag texts, rejects bad flags,
 * compiles, and then builds the object with its members. "exec" and "test" check the receiver,
 * take a start offset from "lastIndex" and go through JS_RegExpSearch, which repeats
 * JS_RegExpMatchAt, where pcre_exec is called. "lastIndex" is the state carried from one match to
 * the next. JS_InitRegExp has to run after the object prototype is set, because it uses that as
 * the parent.
 */
#include "Files/Javascript/JS_RegExp.h"

#include <pcre.h>

#include <climits>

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

// The options every pattern compiles with, before those of its flags.
constexpr int kCompileOptions = PCRE_JAVASCRIPT_COMPAT;

// Where the matching loops write the names of PCRE's errors.
DummyConsole s_discard;

// An object without a program gives null here; pcre_exec answers that with PCRE_ERROR_NULL, which
// the search turns into no match.
pcre* Program(QZObjectBase* regexp) { return regexp ? static_cast<pcre*>(regexp->m_regexProgram) : nullptr; }

pcre_extra* Study(QZObjectBase* regexp) {
  return regexp ? static_cast<pcre_extra*>(regexp->m_regexStudy) : nullptr;
}

// Whether a later start offset can change what a failed attempt found: \G
// looks at the start offset itself, and a backtracking verb such as
// (*COMMIT) can end an attempt before the matcher has tried the later
// positions. Without either, no match from i means none from any later
// offset.
bool StartDependent(QZObjectBase* regexp) {
  const RValue* source = regexp ? Struct_FindMember(regexp, "source") : nullptr;
  const char* text = source ? RValue_GetCString(source) : nullptr;
  // Errs towards true: a missing source, or a harmless text such as a\(* that happens to contain
  // "(*", only costs extra attempts. A wrong false would lose matches.
  return !text || std::strstr(text, "\\G") != nullptr || std::strstr(text, "(*") != nullptr;
}

void ReportError(int rc, const char* unknown) {
  const char* name = unknown;
  switch (rc) {
    case PCRE_ERROR_NULL:
      name = "PCRE_ERROR_NULL error\n";
      break;
    case PCRE_ERROR_BADOPTION:
      name = "PCRE_ERROR_BADOPTION error\n";
      break;
    case PCRE_ERROR_BADMAGIC:
      name = "PCRE_ERROR_BADMAGIC error\n";
      break;
    case PCRE_ERROR_UNKNOWN_NODE:
      name = "PCRE_ERROR_UNKNOWN_NODE error\n";
      break;
    case PCRE_ERROR_NOMEMORY:
      name = "PCRE_ERROR_NOMEMORY error\n";
      break;
    // Codes not listed, such as PCRE_ERROR_MATCHLIMIT, keep the caller's text.
    default:
      break;
  }
  s_discard.Write(name);
}

bool Member(QZObjectBase* object, const char* name) {
  ScopedRValue value;
  JS_GetProperty(object, value.value(), name);
  // An absent property counts as false and is not passed on for conversion.
  return RValue_Kind(value.value()) != RVK_UNSET && Arg_GetBool(value.value(), 0);
}

void PutLastIndex(QZObjectBase* regexp, double index, bool throwOnReject) {
  RValue value = RValue_MakeReal(index);
  // Goes through the put operation, so the writable attribute is honoured: if "lastIndex" is
  // read-only, the write is dropped, or throws when throwOnReject is set.
  JS_PutProperty(regexp, &value, "lastIndex", throwOnReject);
}

// The start of "exec" and "test": lastIndex when global, else 0.
int64_t StartOffset(QZObjectBase* regexp) {
  ScopedRValue lastIndex;
  JS_GetProperty(regexp, lastIndex.value(), "lastIndex");
  const int32_t index = RValue_Kind(lastIndex.value()) == RVK_UNSET ? 0 : Arg_GetInt32(lastIndex.value(), 0);
  // A negative "lastIndex" is passed on unchanged; the search loop then makes no attempt and
  // answers no match.
  return Member(regexp, "global") ? index : 0;
}

// The receiver and the text of "exec" and "test"; false after the TypeError.
bool MatchArguments(QZObjectBase* self, int argc, RValue* args, RValue* text) {
  // The receiver is checked first, since a method can be called with some other object, or none,
  // as self.
  if (!JS_IsRegExpObject(self)) {
    JS_ThrowTypeError("NoMessage");
    return false;
  }
  const int status = JS_ToString(text, Arg_OptValue(argc, args, 0));
  if (status == JS_STATUS_NOT_CONVERTIBLE)
    JS_ThrowTypeError("Could not convert pattern argument to a string in new RegExp");
  // On false the callers return at once and leave their result untouched. On true the text is a
  // string with characters, which TextLength relies on.
  return status == JS_STATUS_DONE && RValue_GetCString(text);
}

// Takes the stored byte length; the value must be a string with a non-null str, as MatchArguments
// ensures.
size_t TextLength(const RValue* text) { return size_t(text->str->length); }

void RegExpTest(RValue& result, QZObjectBase* self, QZObjectBase*, int argc, RValue* args) {
  ScopedRValue text;
  if (!MatchArguments(self, argc, args, text.value())) return;
  // 30 integers hold 10 pairs. A pattern with more groups still works, because a full vector is
  // answered as 10, which is above 0.
  CRegExpMatch match(JS_REGEXP_TEST_VECTOR);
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
  // The letters come in the fixed order g, i, m, whatever order they were given in: source a+b
  // with flags "mg" prints as /a+b/gm.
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
    // Both an unknown letter and a repeated one are malformed: "gi" is accepted, while "gx" and
    // "gig" are not. The empty text gives all flags false.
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
  // Copying from a RegExp takes only its source and flags as text. The new object compiles its own
  // program, so no two objects share one that each would free.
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
  // An undefined pattern leaves the source empty, and the empty pattern matches the empty text at
  // the start offset.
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

bool CRegExpMatch::Pair(int j, size_t* start, size_t* end) const {
  // PCRE marks a group that took no part with -1, which is also the vector's initial value. With
  // 30 integers, j may run from 0 to 9.
  if (j < 0 || j >= Pairs() || m_vector[size_t(2 * j)] < 0) return false;
  *start = size_t(m_vector[size_t(2 * j)]);
  *end = size_t(m_vector[size_t(2 * j + 1)]);
  return true;
}

// Decided by the class name's text alone; a null object or a null class name answers false.
bool JS_IsRegExpObject(const QZObjectBase* object) {
  return object && object->m_className && std::strcmp(object->m_className, "RegExp") == 0;
}

int JS_RegExpMatchAt(QZObjectBase* regexp, const char* text, size_t length, int64_t offset, CRegExpMatch* match,
                     const char* unknown) {
  // An offset equal to the length is allowed, because a pattern can match the empty text at the
  // very end.
  if (offset < 0 || offset > int64_t(length)) return 0;
  // PCRE's lengths are ints: a longer text is read up to INT_MAX bytes.
  const int n = length > size_t(INT_MAX) ? INT_MAX : int(length);
  // Comparing offset with n first keeps the cast to int in range. A vector of 100 integers gives
  // 33 pairs, so a match that sets 40 groups returns 0 from PCRE and is answered as 33.
  const int rc = offset <= n ? pcre_exec(Program(regexp), Study(regexp), text, n, int(offset), 0, match->Vector(),
                                         match->Size())
                             : PCRE_ERROR_NOMATCH;
  // 0: the vector is full, every pair it holds is set.
  if (rc >= 0) return rc == 0 ? match->Pairs() : rc;
  if (rc == PCRE_ERROR_NOMATCH) return 0;
  ReportError(rc, unknown);
  // Kept apart from 0 so that a loop over offsets can stop at an error instead of trying the next
  // offset.
  return -1;
}

bool JS_RegExpStartDependent(QZObjectBase* regexp) { return StartDependent(regexp); }

int JS_RegExpSearch(QZObjectBase* regexp, const char* text, size_t length, int64_t start, CRegExpMatch* match) {
  // Only a pattern that looks at the start offset can match from a later
  // offset after failing from an earlier one; errors end the loop too.
  const bool stepOn = StartDependent(regexp);
  // For \Ga on "ba", the attempt at 0 fails and the one at 1 matches. For plain a, the first
  // attempt already scans ahead and finds the match at 1 by itself.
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
  // On failure *count is left as it was, so callers must look at the answer first.
  if (rc <= 0 || !match->Pair(0, &from, &end)) {
    PutLastIndex(regexp, 0, false);
    return -1;
  }
  PutLastIndex(regexp, double(end), true);
  *count = rc;
  // The end can equal start after an empty match, as for x* on "ab" from 0. A caller that loops
  // from the answer has to step forward itself or it would find the same match again.
  return int64_t(end);
}

void JS_RegExpExec(RValue& result, QZObjectBase* self, QZObjectBase*, int argc, RValue* args) {
  ScopedRValue text;
  if (!MatchArguments(self, argc, args, text.value())) return;
  const char* s = RValue_GetCString(text.value());
  const size_t length = TextLength(text.value());
  CRegExpMatch match(JS_REGEXP_VECTOR);
  const int rc = JS_RegExpSearch(self, s, length, StartOffset(self), &match);
  size_t start = 0;
  size_t end = 0;
  if (rc <= 0 || !match.Pair(0, &start, &end)) {
    PutLastIndex(self, 0, false);
    // The old value is released before the fields are overwritten; otherwise its reference would
    // be lost.
    RValue_Release(&result);
    result.bits = 0;
    result.flags = 0;
    result.kind = RVK_NULL;
    return;
  }
  int groups = 0;
  // The array's size comes from the pattern, not from rc, so it is the same for every match. With
  // (a)|(b)|(c) on "a", rc is 2 but groups is 3: the array has 4 elements, and the last two are
  // undefined.
  pcre_fullinfo(Program(self), Study(self), PCRE_INFO_CAPTURECOUNT, &groups);
  PutLastIndex(self, double(end), true);
  ScopedRValue made;
  QZObjectBase* array = JS_ArrayCreate(made.value(), uint32_t(groups + 1));
  GCRootScope holder(array);
  // A byte offset: in UTF-8 text "éa" the match of a has index 2.
  array->AddReal("index", double(start), JS_FLAGS_DATA);
  array->AddRValue("input", text.value(), JS_FLAGS_DATA);
  QZObjectBase* store = JS_ArrayStore(array);
  JS_ArrayResize(store, uint32_t(groups + 1));
  for (int j = 0; j <= groups; ++j) {
    // PCRE gives a pair below the count that took no part as the empty
    // text, and none at or past the count.
    const char* substring = nullptr;
    ScopedRValue element;
    if (pcre_get_substring(s, match.Vector(), rc, j, &substring) >= 0)
      RValue_SetString(element.value(), substring);
    else
      RValue_SetUndefined(element.value());
    // PCRE allocates each substring it returns. The pointer stays null when the call fails, so
    // there is nothing to free then.
    if (substring) pcre_free_substring(substring);
    JS_ArraySetIndex(store, uint32_t(j), element.value());
  }
  RValue_Assign(&result, made.value());
}

void JS_RegExpConstruct(RValue& result, QZObjectBase*, QZObjectBase*, int argc, RValue* args) {
  std::string source;
  std::string flagText;
  // Every step that can fail on bad input comes before the object is made, so an error leaves
  // result untouched.
  if (!ConstructionTexts(argc, args, &source, &flagText)) return;
  const Flags flags = ReadFlags(flagText.c_str());
  if (flags.malformed) {
    JS_ThrowSyntaxError("malformed flags in RegExp");
    return;
  }
  int options = kCompileOptions;
  if (flags.ignoreCase) options |= PCRE_CASELESS;
  if (flags.multiline) options |= PCRE_MULTILINE;
  const char* error = nullptr;
  int errorOffset = 0;
  // errorOffset is not read afterwards, but PCRE requires its address. The null last argument
  // selects PCRE's default character tables.
  pcre* program = pcre_compile(source.c_str(), options, &error, &errorOffset, nullptr);
  if (!program) {
    JS_ThrowSyntaxError(error ? error : "");
    return;
  }
  const char* studyError = nullptr;
  // Study data is optional: null is a normal answer when PCRE finds nothing useful, and pcre_exec
  // accepts it.
  pcre_extra* study = pcre_study(program, 0, &studyError);
  ScopedRValue made;
  JS_NewObject(made.value());
  QZObjectBase* regexp = made->obj;
  // From here the object owns both blocks, and JS_RegExpFree releases them.
  regexp->m_regexProgram = program;
  regexp->m_regexStudy = study;
  GCRootScope holder(regexp);
  regexp->m_className = "RegExp";
  regexp->m_prototype = g_RegExpPrototype;
  if (g_RegExpPrototype) GC_WriteBarrier(regexp, g_RegExpPrototype);
  // Flags 0 make these members read-only, so they keep describing the compiled program; a changed
  // "source" or flag would not recompile it.
  regexp->AddString("source", source.c_str(), 0);
  RValue b = JS_BoolValue(flags.global);
  regexp->AddRValue("global", &b, 0);
  b = JS_BoolValue(flags.ignoreCase);
  regexp->AddRValue("ignoreCase", &b, 0);
  b = JS_BoolValue(flags.multiline);
  regexp->AddRValue("multiline", &b, 0);
  // Writable, unlike the others, because matching stores its end offset here through the put
  // operation.
  regexp->AddReal("lastIndex", 0, RVF_WRITABLE);
  RValue_Assign(&result, made.value());
}

void JS_RegExpFree(QZObjectBase* object) {
  if (object->m_regexStudy) pcre_free_study(static_cast<pcre_extra*>(object->m_regexStudy));
  if (object->m_regexProgram) pcre_free(object->m_regexProgram);
  // Clearing both fields makes a second call on the same object do nothing.
  object->m_regexProgram = nullptr;
  object->m_regexStudy = nullptr;
}

void JS_InitRegExp() {
  QZObjectBase* prototype = JS_NewRootedObject("RegExp", g_ObjectPrototype);
  // Objects constructed before this assignment get a null prototype and so do not find the methods
  // added below.
  g_RegExpPrototype = prototype;
  JS_AddMethod(prototype, "toString", RegExpToString, 0, JS_FLAGS_MEMBER);
  JS_AddMethod(prototype, "exec", JS_RegExpExec, 1, JS_FLAGS_MEMBER);
  JS_AddMethod(prototype, "test", RegExpTest, 1, JS_FLAGS_MEMBER);
  // The same function serves for the plain call and for new, so both build a fresh object.
  JS_SetGlobalObject("RegExp", JS_NewConstructor(JS_RegExpConstruct, JS_RegExpConstruct, 2, prototype, 0), 0);
}
