// The bytecode machine's stack instructions: popz, dup, the comparisons of
// set, and the array and static sub-operations of the break family.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "Files/Code/Array.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Entry.h"
#include "Files/Code/Code_VariableAccess.h"
#include "Files/Code/RValue.h"
#include "Files/Code/RefCountedString.h"
#include "Files/Code/RuntimeError.h"
#include "Files/Code/VM/VM_Exec.h"
#include "Files/Code/VM/VM_InstructionHandlers.h"
#include "Files/Code/Code_Compare.h"
#include "Files/GC/GC.h"
#include "Files/Javascript/JS_Compare.h"
#include "Files/Javascript/JS_Conversion.h"
#include "Files/Javascript/JS_Error.h"
#include "Files/Javascript/JS_Property.h"
#include "Files/Object/QZObjectBase.h"

namespace {

// The element a pushac referenced: its array and index.
struct CArrayRef {
  RefDynamicArrayOfRValue* array;
  int32_t index;
};
CArrayRef s_arrayRefContainer = {nullptr, 0};
CArrayRef s_savedArrayRefContainer = {nullptr, 0};

// ---- typed comparison (kinds 1-6) ----

enum class CmpClass { Double, Int32, Int64, Bool, String, Undefined, Array };

struct CCmpOperand {
  CmpClass cls;
  double d;
  int64_t i;
  const char* text;
};

CCmpOperand Narrow(VMFrame* frame, uint32_t type, const uint8_t* p, bool right, RValue* held) {
  CCmpOperand o{CmpClass::Double, 0, 0, nullptr};
  switch (type) {
    case VMT_DOUBLE:
      o.d = VM_Load<double>(p);
      return o;
    case VMT_FLOAT:
      o.d = VM_Load<float>(p);
      return o;
    case VMT_INT:
      o.cls = CmpClass::Int32;
      o.i = VM_Load<int32_t>(p);
      return o;
    case VMT_LONG:
      o.cls = CmpClass::Int64;
      o.i = VM_Load<int64_t>(p);
      return o;
    case VMT_BOOL:
      o.cls = CmpClass::Bool;
      o.i = VM_Load<int32_t>(p);
      return o;
    case VMT_STRING: {
      RefCountedString* s = VM_StringRecord(VM_Load<uint32_t>(p));
      o.cls = CmpClass::String;
      o.text = s && s->text ? s->text : "";
      return o;
    }
    default:
      break;
  }
  *held = VM_LoadValue(p);
  switch (RValue_Kind(held)) {
    case RVK_REAL:
    case RVK_BOOL:
      o.d = held->real;
      return o;
    case RVK_STRING:
      o.cls = CmpClass::String;
      o.text = RValue_GetCString(held) ? RValue_GetCString(held) : "";
      return o;
    case RVK_PTR:
    case RVK_OBJECT:
    case RVK_INT32:
      o.cls = CmpClass::Int32;
      o.i = RValue_Kind(held) == RVK_INT32 ? held->i32 : static_cast<int64_t>(held->bits);
      return o;
    case RVK_INT64:
      o.cls = CmpClass::Int64;
      o.i = held->i64;
      return o;
    case RVK_UNDEFINED:
      o.cls = CmpClass::Undefined;
      return o;
    case RVK_ARRAY:
      o.cls = CmpClass::Array;
      o.i = static_cast<int64_t>(held->bits);
      return o;
    default:
      VM_Error(frame, right ? "DoSet :1: Malformed variable" : "DoSet :2: Malformed variable");
  }
}

bool ByDifference(int kind, double d, double e) { return VM_CompareByDifference(kind, d, e); }

bool BySign(int kind, int s) {
  switch (kind) {
    case 1: return s < 0;
    case 2: return s <= 0;
    case 3: return s == 0;
    case 4: return s != 0;
    case 5: return s >= 0;
    default: return s > 0;
  }
}

// Converts a string operand to the other operand's class; false when the
// text is no number (kinds 3 and 4 then answer not equal, quietly).
bool ConvertString(CCmpOperand* s, CmpClass to, bool report) {
  bool failed = false;
  if (to == CmpClass::Double) {
    s->d = RValue_StringToReal(s->text, report, &failed);
  } else if (to == CmpClass::Bool) {
    s->i = RValue_StringToBool(s->text, report, &failed) ? 1 : 0;
  } else {
    s->i = RValue_StringToInt64(s->text, report, &failed);
  }
  s->cls = to;
  return !failed;
}

bool CompareReals(int kind, double a, double b) { return VM_CompareReals(kind, a, b); }

bool CompareTyped(VMFrame* frame, int kind, CCmpOperand l, CCmpOperand r) {
  double e = g_MathEpsilon;
  bool equality = kind == 3 || kind == 4;
  if (l.cls == CmpClass::Array || r.cls == CmpClass::Array) {
    bool ok = equality && (r.cls == CmpClass::Array || (l.cls == CmpClass::Array && r.cls == CmpClass::Undefined)) &&
              (l.cls == CmpClass::Array || l.cls == CmpClass::Undefined);
    if (!ok) VM_Error(frame, "illegal array use");
    return BySign(kind, l.cls == r.cls && l.i == r.i ? 0 : 1);
  }
  if (l.cls == CmpClass::String && r.cls == CmpClass::String) return BySign(kind, std::strcmp(l.text, r.text));
  if (l.cls == CmpClass::String && r.cls != CmpClass::Undefined) {
    if (!ConvertString(&l, r.cls, !equality)) return kind == 4;
  } else if (r.cls == CmpClass::String && l.cls != CmpClass::Undefined) {
    if (!ConvertString(&r, l.cls, !equality)) return kind == 4;
  }
  if (l.cls == CmpClass::Undefined || r.cls == CmpClass::Undefined)
    return l.cls == r.cls ? BySign(kind, 0) : kind == 4;
  if (l.cls == CmpClass::Double || r.cls == CmpClass::Double) {
    if (l.cls == CmpClass::Bool || r.cls == CmpClass::Bool) {
      double a = l.cls == CmpClass::Double ? l.d : static_cast<double>(l.i);
      double b = r.cls == CmpClass::Double ? r.d : static_cast<double>(r.i);
      return ByDifference(kind, std::trunc(a - b), e);
    }
    double a = l.cls == CmpClass::Double ? l.d : static_cast<double>(l.i);
    double b = r.cls == CmpClass::Double ? r.d : static_cast<double>(r.i);
    return CompareReals(kind, a, b);
  }
  if ((l.cls == CmpClass::Int64 && r.cls == CmpClass::Bool) || (l.cls == CmpClass::Bool && r.cls == CmpClass::Int64))
    return kind == 4;
  int64_t d = static_cast<int64_t>(static_cast<uint64_t>(l.i) - static_cast<uint64_t>(r.i));
  return BySign(kind, d < 0 ? -1 : (d > 0 ? 1 : 0));
}

// Kinds 7-15: the object runtime's comparisons on both operands as values.
bool CompareObjects(VMFrame* frame, int kind, RValue* l, RValue* r) {
  auto unset = [&](const char* before, const char* after) {
    if (RValue_Kind(l) == RVK_UNSET) JS_ThrowReferenceError(before);
    if (RValue_Kind(r) == RVK_UNSET) JS_ThrowReferenceError(after);
    return RValue_Kind(l) == RVK_UNSET || RValue_Kind(r) == RVK_UNSET;
  };
  switch (kind) {
    case 7:
    case 8:
    case 9:
    case 10: {
      if (unset("could not find lhs variable on assignment", "could not find lhs variable on assignment")) return false;
      RValue answer = RValue_MakeUnset();
      if (kind == 7 || kind == 10)
        JS_LessThan(&answer, l, r, true);
      else
        JS_LessThan(&answer, r, l, false);
      bool defined = RValue_Kind(&answer) != RVK_UNDEFINED && RValue_Kind(&answer) != RVK_UNSET;
      double value = defined ? RValue_ToReal(&answer) : 0;
      RValue_Release(&answer);
      if (kind == 7 || kind == 8) return defined && value != 0;
      return defined && value != 1;
    }
    case 11: {
      if (unset("could not find variable before 'in'", "could not find variable after 'in'")) return false;
      if (RValue_Kind(r) != RVK_OBJECT || !r->obj) {
        JS_ThrowTypeError("right-hand side of in operator must be an object");
        return false;
      }
      RValue name = RValue_MakeUnset();
      if (JS_ToString(&name, l) != JS_STATUS_DONE) {
        JS_ThrowTypeError("could not convert left-hand side of in operator to a string");
        return false;
      }
      RValue found = RValue_MakeUnset();
      JS_LookupProperty(r->obj, &found, RValue_GetCString(&name) ? RValue_GetCString(&name) : "");
      RValue_Release(&name);
      return RValue_Kind(&found) != RVK_UNSET;
    }
    case 12:
    case 13: {
      if (unset("could not find variable before comparison", "could not find variable after comparison")) return false;
      RValue answer = RValue_MakeUnset();
      JS_Equals(&answer, l, r);
      bool equal = RValue_ToBool(&answer);
      RValue_Release(&answer);
      return kind == 12 ? equal : !equal;
    }
    default: {
      if (unset("could not find variable before '==='/'!=='", "could not find variable after '==='/'!=='")) return false;
      bool equal = JS_StrictEquals(l, r);
      return kind == 14 ? equal : !equal;
    }
  }
  (void)frame;
}

}  // namespace

QZ_VM_HANDLER(DoPopNull) {
  if ((word >> 24) == 0xFF) return VM_ExecBreak(word, sp, operand, frame);
  switch (VM_Type1(word)) {
    case VMT_DOUBLE:
    case VMT_LONG:
      return sp + 8;
    case VMT_VALUE: {
      RValue v = VM_LoadValue(sp);
      if (RValue_Kind(&v) == RVK_UNSET) JS_ThrowReferenceError("DoPopNull : Could not find variable");
      RValue_Release(&v);
      return sp + 16;
    }
    case VMT_STRING:
      VM_ReleaseString(VM_Load<uint32_t>(sp));
      return sp + 4;
    case VMT_FLOAT:
    case VMT_INT:
    case VMT_BOOL:
      return sp + 4;
    default:
      return sp;
  }
}

QZ_VM_HANDLER(DoDup) {
  (void)operand;
  uint32_t type = (word >> 16) & 0xFF;
  if (type >= 7) return sp;
  uint8_t* top = reinterpret_cast<uint8_t*>(frame->record);
  if (word & 0x8000) {
    int32_t e = static_cast<int32_t>(word & 0x7FF), d = static_cast<int32_t>((word >> 11) & 0xF);
    int32_t unit = type == VMT_INT ? 4 : (type == VMT_VALUE ? 16 : 0);
    if (unit == 0) {
      RuntimeError_Show("Argument type %d currently unhandled by DoDup swap mode", static_cast<int>(type));
      return sp;
    }
    size_t moved = static_cast<size_t>(e * unit), under = static_cast<size_t>(d * unit);
    if (moved + under > static_cast<size_t>(top - sp)) VM_Error(frame, "dup reaches past the stack of %s", frame->name);
    // The top entries go below the next ones, however many there are.
    if (moved > 0 && under > 0) std::rotate(sp, sp + moved, sp + moved + under);
    return sp;
  }
  int32_t count = static_cast<int32_t>(word & 0x7FFF) + 1;
  size_t size = static_cast<size_t>(count) * VM_EntrySize(type);
  if (size > static_cast<size_t>(top - sp)) VM_Error(frame, "dup reaches past the stack of %s", frame->name);
  if (sp - frame->stack < static_cast<ptrdiff_t>(size) + 256) VM_Error(frame, "dup needs more stack than %s has", frame->name);
  uint8_t* copy = sp - size;
  std::memmove(copy, sp, size);
  if (type == VMT_VALUE) {
    for (int32_t i = 0; i < count; ++i) {
      RValue v = VM_LoadValue(copy + 16 * i), c;
      RValue_CopyConstruct(&c, &v);
      VM_StoreValue(copy + 16 * i, c);
    }
  } else if (type == VMT_STRING) {
    for (int32_t i = 0; i < count; ++i) {
      RefCountedString* s = VM_StringRecord(VM_Load<uint32_t>(copy + 4 * i));
      VM_Store<uint32_t>(copy + 4 * i, s ? VM_StringHandle(RefCountedString_Create(s->text)) : 0);
    }
  }
  return copy;
}

bool VM_CompareRealsWithoutDifference(int kind, double a, double b) {
  double e = g_MathEpsilon;
  if (std::isinf(a) && std::isinf(b)) return VM_CompareByDifference(kind, 0, e);
  if (std::isnan(a) && std::isnan(b)) return VM_CompareByDifference(kind, 2 * e, e);
  return false;
}

QZ_VM_HANDLER(DoSet) {
  (void)operand;
  int kind = static_cast<int>((word >> 8) & 0xF);
  uint32_t rightType = VM_Type1(word), leftType = VM_Type2(word);
  uint8_t* leftAt = sp + VM_EntrySize(rightType);
  uint8_t* end = leftAt + VM_EntrySize(leftType);
  bool result;
  double a, b;
  if (kind >= 1 && kind <= 6 && VM_RealEntry(sp, rightType, &b) && VM_RealEntry(leftAt, leftType, &a)) {
    // Two reals, the common case: nothing to release.
    VM_Store<int32_t>(end - 4, CompareReals(kind, a, b) ? 1 : 0);
    return end - 4;
  }
  // The operands are released however the comparison ends.
  struct CRelease {
    uint32_t rightType, leftType;
    uint8_t *right, *left;
    bool done = false;
    void Now() {
      done = true;
      VM_ReleaseEntry(rightType, right);
      VM_ReleaseEntry(leftType, left);
    }
    ~CRelease() {
      if (!done) Now();
    }
  } release{rightType, leftType, sp, leftAt};
  if (kind >= 7) {
    RValue r = RValue_MakeUnset(), l = RValue_MakeUnset();
    VM_ReadTypedValue(&r, rightType, sp);
    VM_ReadTypedValue(&l, leftType, leftAt);
    result = CompareObjects(frame, kind, &l, &r);
  } else if (kind >= 1) {
    RValue heldLeft = RValue_MakeUnset(), heldRight = RValue_MakeUnset();
    CCmpOperand r = Narrow(frame, rightType, sp, true, &heldRight);
    CCmpOperand l = Narrow(frame, leftType, leftAt, false, &heldLeft);
    result = CompareTyped(frame, kind, l, r);
  } else {
    result = false;  // kind 0 compares nothing
  }
  release.Now();
  end -= 4;
  VM_Store<int32_t>(end, result ? 1 : 0);
  return end;
}

// ---- the break family's array and static operations ----

uint8_t* VM_ExecArrayBreak(int32_t subOp, uint32_t word, uint8_t* sp, VMFrame* frame) {
  switch (subOp) {
    case -1: {
      int32_t index = VM_Load<int32_t>(sp);
      if (index < 0) VM_Error(frame, "Array index must be positive");
      if (index >= 32000) VM_Error(frame, "Array index must be < %d", 32000);
      return sp;
    }
    case -2: {
      int32_t index = VM_Load<int32_t>(sp);
      RValue array = VM_LoadValue(sp + 4);
      RValue* holder = &array;
      if (RValue_Kind(holder) == RVK_PTR && holder->ptr) holder = static_cast<RValue*>(holder->ptr);
      RValue out = RValue_MakeUnset();
      bool ok = Variable_GetSlotValue(&out, holder, frame->self, index, false, false);
      RValue_Release(&array);
      if (!ok)
        VM_Error(frame, "Variable Index [%d] out of range [%d]", index, g_ArrayIndexError.length);
      VM_StoreValue(sp + 4, out);
      return sp + 4;
    }
    case -3: {
      int32_t index = VM_Load<int32_t>(sp);
      RValue reference = VM_LoadValue(sp + 4);
      RValue value = VM_LoadValue(sp + 20);
      if (RValue_Kind(&reference) != RVK_PTR || !reference.ptr) {
        RValue_Release(&value);
        VM_Error(frame, "Array setup incorrect");
      }
      // The element is found again from its container and index: an
      // address taken before the array grew would dangle.
      auto* slot = static_cast<RValue*>(reference.ptr);
      CArrayRef ref = s_arrayRefContainer;
      if (ref.array) {
        if (ref.index >= Array_GetLength(ref.array)) {
          RValue_Release(&value);
          VM_Error(frame, "Variable Index [%d] out of range [%d]", ref.index, Array_GetLength(ref.array));
        }
        slot = Array_GetItem(ref.array, ref.index);
      }
      if (index < 0) {
        RValue_Release(&value);
        VM_Error(frame, "Variable Index [%d] out of range [%d]", index, 0);
      }
      {
        GCRootScope root(ref.array);
        Variable_SetSlotValue(slot, &value, frame->self, index);
      }
      RValue_Release(&value);
      s_arrayRefContainer = {nullptr, 0};
      return sp + 36;
    }
    case -4: {
      int32_t index = VM_Load<int32_t>(sp);
      RValue array = VM_LoadValue(sp + 4);
      RValue* holder = &array;
      if (RValue_Kind(holder) == RVK_PTR && holder->ptr) holder = static_cast<RValue*>(holder->ptr);
      if (RValue_Kind(holder) != RVK_ARRAY || !holder->arr) {
        RuntimeError_Show("variable is not an array");
        return sp + 4;
      }
      if (index < 0) {
        int32_t length = Array_GetLength(holder->arr);
        VM_ReleaseEntry(VMT_VALUE, sp + 4);
        VM_Error(frame, "Variable Index [%d] out of range [%d]", index, length);
      }
      RefDynamicArrayOfRValue* a = holder->arr;
      Array_StampOwner(a);
      if (index >= Array_GetLength(a)) Array_SetLength(a, index + 1);
      if (index >= Array_GetLength(a)) VM_Error(frame, "Variable Index [%d] out of range [%d]", index, Array_GetLength(a));
      RValue* element = Array_GetItem(a, index);
      if (RValue_Kind(element) != RVK_ARRAY) {
        RValue_Release(element);
        RValue_SetArray(element, Array_Create());
        GC_WriteBarrier(a, element->arr);
      }
      RValue reference{};
      reference.ptr = element;
      reference.kind = RVK_PTR;
      RValue_Release(&array);
      VM_StoreValue(sp + 4, reference);
      s_arrayRefContainer = {a, index};
      return sp + 4;
    }
    case -5:
      g_ArrayOwner = VM_Load<int32_t>(sp);
      return sp + 4;
    case -6: {
      QZObjectBase* object = frame->code ? CCode::GetFunctionObject(frame->code) : nullptr;
      RValue* slot = object ? object->SlotAt(99999) : nullptr;
      sp -= 4;
      VM_Store<int32_t>(sp, slot && RValue_Kind(slot) != RVK_UNSET ? 1 : 0);
      return sp;
    }
    case -7:
      if (QZObjectBase* object = frame->code ? CCode::GetFunctionObject(frame->code) : nullptr)
        RValue_SetReal(object->FindOrAllocSlot(99999), 1.0);
      return sp;
    case -8:
      s_savedArrayRefContainer = s_arrayRefContainer;
      return sp;
    case -9:
      s_arrayRefContainer = s_savedArrayRefContainer;
      s_savedArrayRefContainer = {nullptr, 0};
      return sp;
    case -10: {
      RValue v = VM_LoadValue(sp);
      bool isNull = RValue_Kind(&v) == RVK_UNDEFINED || (RValue_Kind(&v) == RVK_PTR && !v.ptr);
      sp -= 4;
      VM_Store<int32_t>(sp, isNull ? 1 : 0);
      return sp;
    }
    default:
      VM_Error(frame, "Unhandled break instruction %08x", word);
  }
}
