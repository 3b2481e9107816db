// Date. First form: only the native behind the standard members the
// runtime does not carry out.
#pragma once

struct RValue;
class QZObjectBase;

void JS_InitDate();
// Throws the ReferenceError "unimplemented function".
void JS_Unimplemented(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);
