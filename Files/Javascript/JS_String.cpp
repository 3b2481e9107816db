/*
 * Builds the String constructor, its prototype and String objects, and implements the members that
 * need no pattern. A member first reads its this through CStringThis, then works either on the
 * UTF-8 text or on the UTF-16 form from Units(), and writes UTF-8 to result. When a conversion
 * fails or an exception is unwinding, a member returns early and leaves result as the caller
 * passed it. A String object owns its UTF-16 form in a hidden cell, which the get hook and
 * CStringThis both borrow. JS_InitString has to run before objects are constructed, because it
 * sets the prototype they are given.
 */
#include "Files/Javascript/JS_String.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "Files/Code/Code_Args.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/GC/GC.h"
#include "Files/Javascript/JS_Conversion.h"
#include "Files/Javascript/JS_Date.h"
#include "Files/Javascript/JS_Error.h"
#include "Files/Javascript/JS_Function.h"
#include "Files/Javascript/JS_Library.h"
#include "Files/Javascript/JS_Property.h"
#include "Files/Javascript/JS_Prototypes.h"
#include "Files/Javascript/JS_UTF16.h"
#include "Files/Javascript/JS_Unicode.h"
#include "Files/Code/CScriptRef.h"
#include "Files/Object/QZObjectBase.h"
#include "Files/Support/UTF8.h"

namespace {

constexpr const char* kUnitsMember = "[[PrimitiveValue_UTF16]]";

// The text of argument 0 into text: 0 done; 1 the value has no text
// (the caller throws); 2 unwinding. No argument or an unset one gives "".
int ArgumentText(int argc, RValue* args, RValue* text) {
  // An explicit undefined is not RVK_UNSET, so it goes on to JS_ToString; only a truly absent
  // value becomes "".
  if (argc < 1 || RValue_Kind(&args[0]) == RVK_UNSET) {
    RValue_SetString(text, "");
    return JS_STATUS_DONE;
  }
  return JS_ToString(text, &args[0]);
}

void StringValueOf(RValue& result, QZObjectBase* self, QZObjectBase*, int, RValue*) {
  // Registered as both "toString" and "valueOf". CStringThis::Read also compares against this
  // function's address to recognise an unreplaced "toString", so the two must stay in step.
  const RValue* primitive = JS_PrimitiveOf(self, "String");
  if (!primitive) {
    JS_ThrowTypeError("NoMessage");
    return;
  }
  RValue_SetString(&result, RValue_GetCString(primitive));
}

const C_UTF16String* OwnUnits(QZObjectBase* object) {
  // The pointer is borrowed: the object's cell owns the units, so they last no longer than the
  // object. Null means the object was not made by JS_StringConstruct.
  const RValue* cell = Struct_FindMember(object, kUnitsMember);
  return cell && RValue_Kind(cell) == RVK_PTR ? static_cast<const C_UTF16String*>(cell->ptr) : nullptr;
}

// A missing argument reads as undefined.
double IntegerArgument(int argc, RValue* args, int i) { return JS_ToIntegerValue(Arg_OptValue(argc, args, i)); }

// A value taken as a 32-bit integer (saturated).
int64_t Int32Of(double d) { return int64_t(std::clamp(d, -2147483648.0, 2147483647.0)); }

// The UTF-16 form of argument i's text; false when unwinding.
bool ArgumentUnits(int argc, RValue* args, int i, std::unique_ptr<C_UTF16String>* units) {
  ScopedRValue text;
  // Only unwinding stops here; a value without text does not, unlike in StringConcat.
  if (JS_ToString(text.value(), Arg_OptValue(argc, args, i)) == JS_STATUS_UNWINDING) return false;
  *units = std::make_unique<C_UTF16String>(RValue_GetCString(text.value()));
  return true;
}

bool UnitsEqualAt(const C_UTF16String& s, int64_t at, const C_UTF16String& t) {
  // No bounds check: the caller guarantees that at + t.m_length does not pass s.m_length. memcmp
  // counts bytes, hence the factor.
  return std::memcmp(s.m_units + at, t.m_units, sizeof(uint16_t) * size_t(t.m_length)) == 0;
}

void StringCharAt(RValue& result, QZObjectBase* self, QZObjectBase*, int argc, RValue* args) {
  CStringThis s;
  if (!s.Read(self, true)) return;
  const double index = IntegerArgument(argc, args, 0);
  const C_UTF16String& units = s.Units();
  // The range is tested on the double, before the cast, so a huge or infinite index never reaches
  // int64_t.
  const uint16_t unit = index >= 0 && index < units.m_length ? units.m_units[int64_t(index)] : 0;
  RValue_SetString(&result, UTF16_ToUTF8(&unit, 1).c_str());
}

void StringCharCodeAt(RValue& result, QZObjectBase* self, QZObjectBase*, int argc, RValue* args) {
  CStringThis s;
  if (!s.Read(self, true)) return;
  const double index = IntegerArgument(argc, args, 0);
  const C_UTF16String& units = s.Units();
  // Same range test as StringCharAt, but out of range answers the number 0.
  RValue_SetReal(&result, index >= 0 && index < units.m_length ? units.m_units[int64_t(index)] : 0);
}

void StringConcat(RValue& result, QZObjectBase* self, QZObjectBase*, int argc, RValue* args) {
  CStringThis s;
  if (!s.Read(self, false)) return;
  // Joining needs no UTF-16, so the bytes are copied once and the arguments' bytes appended in
  // argument order.
  std::string text(s.Text(), size_t(s.Length()));
  for (int i = 0; i < argc; ++i) {
    ScopedRValue piece;
    // A single argument that fails drops the whole result, including what was already joined.
    if (JS_ToString(piece.value(), &args[i]) != JS_STATUS_DONE) return;
    if (const char* t = RValue_GetCString(piece.value())) text += t;
  }
  RValue_SetString(&result, text.c_str());
}

void StringIndexOf(RValue& result, QZObjectBase* self, QZObjectBase*, int argc, RValue* args) {
  CStringThis s;
  std::unique_ptr<C_UTF16String> search;
  if (!s.Read(self, false) || !ArgumentUnits(argc, args, 0, &search)) return;
  const C_UTF16String& units = s.Units();
  const double k = argc > 1 ? JS_ToIntegerValue(&args[1]) : 0;
  // Clamped to 0..length: for "abc" a position of -5 starts at 0 and one of 10 starts at 3, where
  // an empty search text then answers 3.
  const int64_t start = int64_t(std::min(std::max(k, 0.0), double(units.m_length)));
  if (search->m_length == 0) return RValue_SetReal(&result, double(start));
  // The bound keeps UnitsEqualAt inside the text; a search text longer than the rest never enters
  // the loop and gives -1.
  for (int64_t p = start; p + search->m_length <= units.m_length; ++p)
    if (UnitsEqualAt(units, p, *search)) return RValue_SetReal(&result, double(p));
  RValue_SetReal(&result, -1);
}

void StringLastIndexOf(RValue& result, QZObjectBase* self, QZObjectBase*, int argc, RValue* args) {
  CStringThis s;
  std::unique_ptr<C_UTF16String> search;
  if (!s.Read(self, false) || !ArgumentUnits(argc, args, 0, &search)) return;
  const C_UTF16String& units = s.Units();
  const double k = argc > 1 ? JS_ToIntegerValue(&args[1]) : double(units.m_length);
  // The last place where the search text still fits. "banana" with "an" starts at 6 - 2 = 4, fails
  // there and matches at 3.
  const double start = std::min(k, double(units.m_length - search->m_length));
  // Negative when the search text is longer than this text or when the given position is negative.
  if (start < 0) return RValue_SetReal(&result, -1);
  if (search->m_length == 0) return RValue_SetReal(&result, start);
  for (auto p = int64_t(start); p >= 0; --p)
    if (UnitsEqualAt(units, p, *search)) return RValue_SetReal(&result, double(p));
  RValue_SetReal(&result, -1);
}

void StringLocaleCompare(RValue& result, QZObjectBase* self, QZObjectBase*, int argc, RValue* args) {
  CStringThis s;
  if (!s.Read(self, false)) return;
  ScopedRValue that;
  if (JS_ToString(that.value(), Arg_OptValue(argc, args, 0)) != JS_STATUS_DONE) return;
  // Compares UTF-8 bytes, which orders by code point and takes no account of a locale. strcmp
  // promises only a sign, so it is reduced to -1, 0 or 1.
  const int c = std::strcmp(s.Text(), RValue_GetCString(that.value()) ? RValue_GetCString(that.value()) : "");
  RValue_SetReal(&result, c < 0 ? -1 : c > 0 ? 1 : 0);
}

// A start or end of slice: negative counts from the end, clamped to the text.
int64_t SliceIndex(double d, int64_t length) {
  // With length 5, -2 gives 3, -9 gives 0 and 9 gives 5.
  const int64_t v = Int32Of(d);
  return v < 0 ? std::max<int64_t>(length + v, 0) : std::min<int64_t>(v, length);
}

bool IsUndefinedArgument(int argc, RValue* args, int i) {
  // Absent and undefined count alike, so slice(1) and slice(1, undefined) both run to the end.
  return i >= argc || RValue_Kind(&args[i]) == RVK_UNDEFINED;
}

void StringSlice(RValue& result, QZObjectBase* self, QZObjectBase*, int argc, RValue* args) {
  CStringThis s;
  if (!s.Read(self, false)) return;
  const C_UTF16String& units = s.Units();
  const int64_t start = SliceIndex(IntegerArgument(argc, args, 0), units.m_length);
  const int64_t end =
      IsUndefinedArgument(argc, args, 1) ? units.m_length : SliceIndex(JS_ToIntegerValue(&args[1]), units.m_length);
  // An end before the start gives length 0, not a swap: "hello".slice(3, 1) is empty.
  units.ToText(&result, int32_t(start), int32_t(std::max<int64_t>(end - start, 0)));
}

void StringSubstring(RValue& result, QZObjectBase* self, QZObjectBase*, int argc, RValue* args) {
  CStringThis s;
  if (!s.Read(self, false)) return;
  const C_UTF16String& units = s.Units();
  // Unlike SliceIndex, a negative position becomes 0 and does not count from the end.
  auto clamp = [&](double d) { return std::clamp<int64_t>(Int32Of(d), 0, units.m_length); };
  const int64_t start = clamp(IntegerArgument(argc, args, 0));
  const int64_t end = IsUndefinedArgument(argc, args, 1) ? units.m_length : clamp(JS_ToIntegerValue(&args[1]));
  // The bounds are put in order: "hello".substring(3, 1) takes 2 units from 1, "el".
  units.ToText(&result, int32_t(std::min(start, end)), int32_t(std::max(start, end) - std::min(start, end)));
}

// Every code point replaced by its mapping when it has one.
template <uint32_t (*Map)(uint32_t)>
void StringCase(RValue& result, QZObjectBase* self, QZObjectBase*, int, RValue*) {
  CStringThis s;
  if (!s.Read(self, false)) return;
  // Room for the worst case: each source byte yields at most one code point, and a code point
  // takes at most 4 bytes. A mapping may therefore need more bytes than its source without
  // overrunning the buffer.
  std::string out(size_t(s.Length()) * 4 + 1, '\0');
  char* end = out.data();
  for (const char* p = s.Text(); *p;) UTF8_EncodeChar(&end, Map(UTF8_DecodeCodePoint(&p)));
  out.resize(size_t(end - out.data()));
  RValue_SetString(&result, out.c_str());
}

// The white space of "trim", which is its own set.
bool IsTrimSpace(uint32_t cp) {
  return cp == 9 || cp == 10 || cp == 12 || cp == 13 || cp == 32 || cp == 0xA0 || cp == 0x2028 || cp == 0x2029;
}

void StringTrim(RValue& result, QZObjectBase* self, QZObjectBase*, int, RValue*) {
  CStringThis s;
  if (!s.Read(self, false)) return;
  const char* p = s.Text();
  // q decodes one code point ahead and p follows only past white space, so on the break p still
  // stands at the first character to keep.
  for (const char* q = p; *q;) {
    if (!IsTrimSpace(UTF8_DecodeCodePoint(&q))) break;
    p = q;
  }
  std::string out;
  // The length of out up to the last character that is not white space. Inner spaces are kept once
  // something follows them: "a b  " ends with kept at 3.
  size_t kept = 0;
  char bytes[4];
  while (*p) {
    const uint32_t cp = UTF8_DecodeCodePoint(&p);
    char* end = bytes;
    UTF8_EncodeChar(&end, cp);
    out.append(bytes, size_t(end - bytes));
    if (!IsTrimSpace(cp)) kept = out.size();
  }
  out.resize(kept);
  RValue_SetString(&result, out.c_str());
}

// Whether the name is the canonical text of a non-negative integer: the
// text of the absolute integer value of the name is the name.
bool CanonicalIndex(const char* name, double* index) {
  // A cheap refusal for names such as "length" before any conversion; 'I' lets "Infinity" through
  // to the full test.
  if (!((*name >= '0' && *name <= '9') || *name == 'I')) return false;
  ScopedRValue text;
  RValue_SetString(text.value(), name);
  *index = std::fabs(JS_ToIntegerValue(text.value()));
  // The round trip refuses other spellings: "07" comes back as "7" and "1.5" as "1", so neither is
  // an index.
  ScopedRValue back;
  RValue n = RValue_MakeReal(*index);
  JS_ToString(back.value(), &n);
  return std::strcmp(RValue_GetCString(back.value()), name) == 0;
}

}  // namespace

bool CStringThis::Read(QZObjectBase* self, bool checked) {
  // A String object with the prototype's own "toString" reads as its primitive.
  if (const RValue* primitive = JS_PrimitiveOf(self, "String"); primitive && OwnUnits(self)) {
    RValue method;
    // The lookup also finds a "toString" that a script has put on the object or the prototype. Its
    // native function then differs, and the text must come from calling it through JS_ToString
    // below.
    if (JS_LookupProperty(self, &method, "toString") && RValue_Kind(&method) == RVK_OBJECT &&
        JS_IsMethodObject(method.obj) && static_cast<CScriptRef*>(method.obj)->m_nativeFunction == StringValueOf &&
        RValue_GetCString(primitive)) {
      RValue_Assign(m_value.value(), primitive);
      // Borrowed from the object, which has to outlive this reader.
      m_units = OwnUnits(self);
    }
  }
  // m_units is still null exactly when the shortcut above was not taken.
  if (!m_units) {
    RValue object;
    object.obj = self;
    object.flags = 0;
    object.kind = RVK_OBJECT;
    const int status = JS_ToString(m_value.value(), &object);
    // With checked false, a this without text makes Read return false with no error thrown from
    // here.
    if (status == JS_STATUS_NOT_CONVERTIBLE && checked) JS_ThrowTypeError("NoMessage");
    if (status != JS_STATUS_DONE || !RValue_GetCString(m_value.value())) return false;
  }
  m_text = RValue_GetCString(m_value.value());
  m_length = m_value->str->length;
  return true;
}

const C_UTF16String& CStringThis::Units() {
  // Built on first use and kept, so members that work on bytes never pay for it. Call only after
  // Read has returned true; the reference lasts as long as this reader.
  if (!m_units) {
    m_ownUnits = std::make_unique<C_UTF16String>(m_text);
    m_units = m_ownUnits.get();
  }
  return *m_units;
}

uint32_t JS_StringCodeUnitAt(const char* text, int64_t index) {
  if (!text || index < 0) return 0;
  // Walks from the start on each call, so reading a whole text index by index takes quadratic
  // time.
  for (const char* p = text; *p;) {
    const uint32_t cp = UTF8_DecodeCodePoint(&p);
    // Such a code point fills two units. U+1F600 gives 0xD800 + (0xF600 >> 10) = 0xD83D at index 0
    // and 0xDC00 + 0x200 = 0xDE00 at index 1.
    if (cp > 0xFFFF) {
      if (index == 0) return 0xD800 + ((cp - 0x10000) >> 10);
      if (index == 1) return 0xDC00 + (cp & 0x3FF);
      index -= 2;
    } else {
      if (index == 0) return cp;
      index -= 1;
    }
  }
  return 0;
}

void JS_StringFromCharCode(RValue& result, QZObjectBase*, QZObjectBase*, int argc, RValue* args) {
  std::basic_string<uint16_t> codes;
  for (int i = 0; i < argc; ++i) {
    ScopedRValue number;
    RValue_SetReal(number.value(), 0);
    if (JS_ToNumber(number.value(), &args[i], false) == JS_STATUS_UNWINDING) return;
    const double d = RValue_Kind(number.value()) == RVK_INT64 ? double(number->i64) : number->real;
    // NaN and the infinities become 0. 65601 gives 65, and -1 gives -1 + 65536 = 65535, as fmod
    // keeps the sign.
    double unit = std::isfinite(d) ? std::fmod(std::trunc(d), 65536.0) : 0;
    if (unit < 0) unit += 65536;
    codes.push_back(uint16_t(unit));
  }
  // Converted in one call, so the two halves of a surrogate pair given as neighbouring arguments
  // arrive side by side.
  RValue_SetString(&result, UTF16_ToUTF8(codes.data(), int32_t(codes.size())).c_str());
}

void JS_StringGetOwnProperty(QZObjectBase* object, RValue* out, const char* name) {
  RValue* own = object->FindSlotByName(name);
  const uint32_t kind = own ? RValue_Kind(own) : RVK_UNSET;
  // An undefined cell counts as empty, because index placeholders are undefined until their first
  // read.
  if (kind != RVK_UNSET && kind != RVK_UNDEFINED) {
    *out = *own;
    return;
  }
  *out = RValue_MakeUnset();
  double index = 0;
  if (!CanonicalIndex(name, &index)) return;
  const C_UTF16String* units = OwnUnits(object);
  // Compared as doubles, so an index too large for an integer ends here and is not cast.
  if (!units || index >= units->m_length) {
    *out = g_UndefinedValue;
    return;
  }
  // The character is kept in the index's cell: the hook hands out a
  // borrowed copy, which needs an owner.
  const uint16_t unit = units->m_units[int64_t(index)];
  // For an index below the length this normally finds the placeholder made by JS_StringConstruct.
  // Once filled, the test at the top answers later reads.
  RValue* cell = object->FindOrAllocSlotByName(name);
  RValue_SetString(cell, UTF16_ToUTF8(&unit, 1).c_str());
  cell->flags = RVF_ENUMERABLE;
  *out = *cell;
}

void JS_StringCall(RValue& result, QZObjectBase*, QZObjectBase*, int argc, RValue* args) {
  ScopedRValue text;
  RValue_SetUndefined(text.value());
  int status = ArgumentText(argc, args, text.value());
  // Throwing does not leave the function; the status test below does.
  if (status == JS_STATUS_NOT_CONVERTIBLE) JS_ThrowTypeError("NoMessage");
  if (status != JS_STATUS_DONE) return;
  RValue_Assign(&result, text.value());
}

void JS_StringConstruct(RValue& result, QZObjectBase*, QZObjectBase*, int argc, RValue* args) {
  ScopedRValue text;
  RValue_SetUndefined(text.value());
  int status = ArgumentText(argc, args, text.value());
  if (status == JS_STATUS_NOT_CONVERTIBLE) JS_ThrowTypeError("Could not convert argument to a string in new String");
  if (status != JS_STATUS_DONE) return;
  QZObjectBase* object = JS_NewWrapper(result, "String", g_StringPrototype, text.value());
  // Keeps the new object alive while the members below are allocated.
  GCRootScope holder(object);
  object->m_getOwnProperty = JS_StringGetOwnProperty;
  object->m_deleteProperty = JS_DefaultDeleteProperty;
  object->m_defineOwnProperty = JS_DefaultDefineOwnProperty;
  auto* units = new C_UTF16String(RValue_GetCString(text.value()));
  const int32_t length = units->m_length;
  RValue owned;
  owned.ptr = units;
  owned.flags = RVF_OWNED;
  owned.kind = RVK_PTR;
  // The member's flags word marks the pointer as owned by the object.
  RValue* cell = object->FindOrAllocSlotByName(kUnitsMember);
  // The cell is overwritten as a plain struct next, so whatever it held must be released first.
  RValue_Release(cell);
  *cell = owned;
  // Placeholders give each index an own, enumerable member without making its character yet. A
  // text of n units therefore adds n members.
  for (int32_t i = 0; i < length; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "%d", i);
    object->AddRValue(name, &g_UndefinedValue, JS_FLAGS_DATA);
  }
  object->AddReal("length", length, 0);
}

void JS_InitString() {
  QZObjectBase* prototype = JS_NewRootedObject("[[String]]", g_ObjectPrototype);
  // Set before the constructor exists, since JS_StringConstruct reads it for every object it
  // makes.
  g_StringPrototype = prototype;
  prototype->AddReal("length", 0, 0);
  static const JSMember kMembers[] = {
      {"toString", StringValueOf, 0},
      {"valueOf", StringValueOf, 0},
      {"charAt", StringCharAt, 1},
      {"charCodeAt", StringCharCodeAt, 1},
      {"concat", StringConcat, 1},
      {"indexOf", StringIndexOf, 1},
      {"lastIndexOf", StringLastIndexOf, 1},
      {"localeCompare", StringLocaleCompare, 1},
      {"match", JS_StringMatch, 1},
      {"search", JS_StringSearch, 1},
      {"replace", JS_StringReplace, 2},
      {"slice", StringSlice, 2},
      {"split", JS_StringSplit, 2},
      {"substring", StringSubstring, 2},
      {"toLowerCase", StringCase<JS_UnicodeToLower>, 0},
      {"toLocaleLowerCase", JS_Unimplemented, 0},
      {"toUpperCase", StringCase<JS_UnicodeToUpper>, 0},
      {"toLocaleUpperCase", JS_Unimplemented, 0},
      {"trim", StringTrim, 0},
  };
  JS_AddMethods(prototype, kMembers, JS_FLAGS_MEMBER);
  // Call and construct are separate functions: String(x) yields a text, new String(x) an object.
  CScriptRef* constructor = JS_NewConstructor(JS_StringCall, JS_StringConstruct, 1, prototype, 0);
  // Nothing reachable holds the constructor until JS_SetGlobalObject stores it.
  GCRootScope holder(constructor);
  JS_AddMethod(constructor, "fromCharCode", JS_StringFromCharCode, 1, 0);
  JS_SetGlobalObject("String", constructor, 0);
}
