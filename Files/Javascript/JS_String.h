// String: the constructor, String objects ("[[PrimitiveValue]]" the text,
// "[[PrimitiveValue_UTF16]]" its owned UTF-16 form, "length" in UTF-16
// code units) and the prototype's "toString" and "valueOf".
#pragma once

struct RValue;
class QZObjectBase;

void JS_InitString();
// String(value): "" without an argument, else the value's text.
void JS_StringCall(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);
// new String(value): a String object of the value's text.
void JS_StringConstruct(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);
