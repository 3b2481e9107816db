#include "Files/Javascript/JS_Call.h"

bool JS_IsCallable(const RValue*) { return false; }

int JS_CallMethodValue(QZObjectBase*, RValue*, const RValue*, int, RValue**) { return 1; }
