// Error objects and the routines that throw them.
//
// An error object is a plain object of class "Error" under its class's
// prototype with the members "message", "name" (the class name) and
// "callstack" (all flags 0); its slot 0 holds a companion object whose
// "constructor" refers back to it. The seven classes: Error, EvalError,
// RangeError, ReferenceError, SyntaxError, TypeError, URIError.
#pragma once

struct RValue;
class QZObjectBase;
class CScriptRef;

// result := a new error object whose message is the text of argument 0
// ("" without arguments). result holds a value (it is released).
void JS_CreateErrorObject(const char* className, QZObjectBase* prototype, RValue& result, QZObjectBase* self,
                          QZObjectBase* other, int argc, RValue* args);

// The constructors of the seven classes (call and construct alike).
void JS_ErrorConstruct(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);
void JS_EvalErrorConstruct(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);
void JS_RangeErrorConstruct(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);
void JS_ReferenceErrorConstruct(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);
void JS_SyntaxErrorConstruct(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);
void JS_TypeErrorConstruct(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);
void JS_URIErrorConstruct(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);

// Throw a new error of the class with the message (taken literally). The
// standard objects exist only in script-object mode: outside it the
// message is raised as a run-time error instead.
void JS_ThrowTypeError(const char* message);
void JS_ThrowRangeError(const char* message);
void JS_ThrowReferenceError(const char* message);
void JS_ThrowSyntaxError(const char* message);

// Builds one error class: its prototype (class "[[Error]]", under parent,
// with "name", "message" "", "toString" and "constructor"), stored and
// rooted in *holder, and answers its constructor (class "Function", the
// native as call and construct, prototype slot the class prototype).
CScriptRef* JS_CreateErrorClass(const char* className, void (*construct)(RValue&, QZObjectBase*, QZObjectBase*, int,
                                                                        RValue*),
                                QZObjectBase** holder, QZObjectBase* parent);
// The error prototypes' "toString": name ": " message, or whichever is not empty.
void JS_ErrorToString(RValue& result, QZObjectBase* self, QZObjectBase* other, int argc, RValue* args);
