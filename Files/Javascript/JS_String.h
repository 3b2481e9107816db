// String: the constructor with "fromCharCode", String objects and the
// prototype's members. String objects hold "[[PrimitiveValue]]" (the text),
// "[[PrimitiveValue_UTF16]]" (its owned UTF-16 form), one placeholder per
// code-unit index "0", "1", ... (undefined, enumerable: the get hook gives
// their characters) and "length" in UTF-16 code units. The members count
// and index in UTF-16 code units and write UTF-8; the pattern members
// (JS_StringPattern) work on bytes.
#pragma once

#include <cstdint>
#include <memory>

#include "Files/Code/RValue.h"
#include "Files/Javascript/JS_UTF16.h"

class QZObjectBase;

void JS_InitString();
// String(value): "" without an argument, else the value's text.
void JS_StringCall(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);
// new String(value): a String object of the value's text.
void JS_StringConstruct(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);
// The get hook: an own member that holds a value; else a canonical index
// name below the length gives its one-unit string (enumerable, read-only),
// one at or past it undefined; any other name unset.
void JS_StringGetOwnProperty(QZObjectBase* object, RValue* out, const char* name);
// The UTF-16 code unit at index of a UTF-8 text; 0 out of range.
uint32_t JS_StringCodeUnitAt(const char* text, int64_t index);
// String.fromCharCode (units...): each a number reduced modulo 65536.
void JS_StringFromCharCode(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);

// The text the members start from: this as an object value through
// JS_ToString, and its UTF-16 form when asked. A String object whose
// "toString" is the prototype's own gives its primitive and its own UTF-16
// form without copying.
class CStringThis {
 public:
  CStringThis() = default;
  CStringThis(const CStringThis&) = delete;
  CStringThis& operator=(const CStringThis&) = delete;
  // False when there is no text: after the TypeError "NoMessage" when
  // checked, or when an exception is unwinding.
  bool Read(QZObjectBase* self, bool checked);
  const char* Text() const { return m_text; }
  int32_t Length() const { return m_length; }  // bytes
  const RValue* Value() { return m_value.value(); }
  const C_UTF16String& Units();

 private:
  ScopedRValue m_value;
  const char* m_text = "";
  int32_t m_length = 0;
  const C_UTF16String* m_units = nullptr;
  std::unique_ptr<C_UTF16String> m_ownUnits;
};

// The pattern members (JS_StringPattern).
void JS_StringMatch(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);
void JS_StringReplace(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);
void JS_StringSearch(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);
void JS_StringSplit(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);
