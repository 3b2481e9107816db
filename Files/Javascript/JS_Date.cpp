#include "Files/Javascript/JS_Date.h"

#include "Files/Javascript/JS_Error.h"

// The Date constructor and prototype come with the date library.
void JS_InitDate() {}

void JS_Unimplemented(RValue&, QZObjectBase*, QZObjectBase*, int, RValue*) {
  JS_ThrowReferenceError("unimplemented function");
}
