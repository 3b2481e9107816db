// The both-ways programs: each source beside the compiled code a game would
// have for it, written the way the game's compiled scripts are (a frame,
// locals, builtins by name, scripts called through the compiled signature,
// with-statements, the script exception caught natively).
#include "Tesslet/BothWaysGame.h"

#include "Files/Code/Array.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Guard.h"
#include "Files/Code/Code_Method.h"
#include "Files/Code/Code_Operators.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Code/Code_VariableAccess.h"
#include "Files/Code/QZVRSException.h"
#include "Files/Function/Function_Math.h"
#include "Files/Object/CInstance.h"
#include "Files/Code/CScriptRef.h"

// Runs each sample program as native code: a top-level function opens a CCompiledFrame, works on
// CLocal values through the BW helpers and the runner's array, struct and method calls, and prints
// through show_debug_message. Functions that a program's source declares are compiled functions
// too, reached through BWCall, a method value or @@NewVRSObject@@. The table at the end ties each
// source text to its top-level function and to the lines expected of it, so the three have to
// change together. The object index below is shared state: the with program reads it when it runs,
// so it must be set to a real object first.
int g_BothWaysBoxObject = -1;

namespace {
// show_debug_message(value).
void BWShow(CCompiledFrame& frame, const RValue& value) {
  // The builtin is found by its name, and the call form needs a place for a result even though
  // nothing here reads it.
  CBuiltinRef show("show_debug_message");
  CLocal ignored;
  show(frame, ignored, value);
}

// The text of string(value).
void BWString(CCompiledFrame& frame, CLocal& out, const RValue& value) {
  CBuiltinRef string("string");
  string(frame, out, value);
}

void BWNewArray(CCompiledFrame& frame, CLocal& out) {
  // Called with a count of zero and no argument array, so the new array starts without elements
  // and callers fill it through Array_Set or Array_Set2D.
  CBuiltinRef new_array("@@NewVRSArray@@");
  new_array.Call(frame.Self(), frame.Other(), out.get(), 0, nullptr);
}

// The id the runner gives the name (what the link record would hold).
int BWId(const char* name) { return Code_Variable_GetId(nullptr, name); }

void BWGet(QZObjectBase* object, const char* name, CLocal& out) {
  // ARRAY_INDEX_NONE asks for the variable itself, not an element of it. When the lookup fails,
  // out becomes undefined, so a reused local can't show a value left from an earlier read.
  if (!Variable_GetFromObject(object, BWId(name), ARRAY_INDEX_NONE, out.get(), false, false))
    RValue_SetUndefined(out.get());
}

void BWSet(QZObjectBase* object, const char* name, const RValue& value) {
  // The setter takes a pointer to a mutable RValue, so it is given this copy and the caller's
  // const slot is never handed over.
  RValue copy = value;
  Variable_SetOnObject(object, BWId(name), ARRAY_INDEX_NONE, &copy);
}

// Gives a number a slot of its own, since the operators and compiled scripts take RValue pointers
// and can't be handed a plain double.
CLocal BWNumber(double d) {
  CLocal v;
  v = d;
  return v;
}

// Calls a compiled script with the frame's self and other.
void BWCall(CCompiledFrame& frame, CompiledScriptFunction script, CLocal& out, RValue* arg) {
  RValue* args[] = {arg};
  // A null arg is passed on as a count of 0; the array then still has one null entry, which the
  // count keeps out of use.
  script(frame.Self(), frame.Other(), out.get(), arg ? 1 : 0, args);
}

// --- fib ---
RValue* vrs_Script_bw_fib(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CCompiledFrame frame("vrs_Script_bw_fib", self, other, result, argc, args);
  frame.Line(2);
  const double n = RValue_ToReal(&frame.Arg(0));
  // Ends the recursion by giving the argument back unchanged: fib(0) is 0 and fib(1) is 1.
  if (n < 2) return frame.Return(frame.Arg(0));
  frame.Line(3);
  CLocal left, right;
  CLocal minus1 = BWNumber(n - 1), minus2 = BWNumber(n - 2);
  BWCall(frame, vrs_Script_bw_fib, left, minus1.get());
  BWCall(frame, vrs_Script_bw_fib, right, minus2.get());
  // The sum is built in left, which is then the return value. For n = 3, left is fib(2) = 1 and
  // right is fib(1) = 1, giving 2.
  RValue_AddAssign(left.get(), right.get());
  return frame.Return(left);
}

RValue* vrs_GlobalScript_bw_fib(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CCompiledFrame frame("vrs_GlobalScript_bw_fib", self, other, result, argc, args);
  CLocal value, first, second;
  CLocal fifteen = BWNumber(15), one = BWNumber(1), two = BWNumber(2);
  BWCall(frame, vrs_Script_bw_fib, value, fifteen.get());
  BWShow(frame, value);
  BWCall(frame, vrs_Script_bw_fib, first, one.get());
  BWCall(frame, vrs_Script_bw_fib, second, two.get());
  // fib(1) and fib(2) are both 1, so the second line printed is 2.
  RValue_AddAssign(first.get(), second.get());
  BWShow(frame, first);
  return frame.Return();
}

// --- strings ---
RValue* vrs_GlobalScript_bw_strings(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                                    RValue** args) {
  CCompiledFrame frame("vrs_GlobalScript_bw_strings", self, other, result, argc, args);
  CBuiltinRef string_length("string_length");
  CLocal s, comma, length, t, cd;
  s = "";
  comma = ",";
  for (double i = 0; i < 5; ++i) {
    CLocal piece;
    BWString(frame, piece, BWNumber(i));
    // The comma joins the piece before the piece joins s, the order in which the source evaluates
    // s += string(i) + ",". After five passes s is "0,1,2,3,4,", whose length of 10 is the next
    // line printed.
    RValue_AddAssign(piece.get(), comma.get());
    RValue_AddAssign(s.get(), piece.get());
  }
  BWShow(frame, s);
  string_length(frame, length, s);
  BWShow(frame, length);
  t = "ab";
  cd = "cd";
  RValue_AddAssign(t.get(), cd.get());
  CLocal number;
  BWString(frame, number, BWNumber(12.5));
  // A fraction is turned into text with two decimals, so 12.5 adds "12.50" and the line reads
  // abcd12.50. The source leaves t alone and prints a sum; appending to t itself gives the same
  // output because t isn't read again.
  RValue_AddAssign(t.get(), number.get());
  BWShow(frame, t);
  return frame.Return();
}

// --- arrays ---
RValue* vrs_GlobalScript_bw_arrays(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                                   RValue** args) {
  CCompiledFrame frame("vrs_GlobalScript_bw_arrays", self, other, result, argc, args);
  CBuiltinRef array_length("array_length");
  CLocal a, grid, b, text, first, second;
  BWNewArray(frame, a);
  for (int32_t i = 0; i < 5; ++i) {
    CLocal square = BWNumber(double(i) * i);
    Array_Set(a.get(), i, square.get());
  }
  text = "end";
  // Writing past the end grows the array: it had 5 elements, index 7 makes it 8 long, and the
  // skipped places 5 and 6 print as 0.
  Array_Set(a.get(), 7, text.get());
  BWShow(frame, a);
  BWNewArray(frame, grid);
  text = "x";
  // Row 1 is written while the grid is still empty, so the write has to create the rows as well as
  // the element. Row 1 becomes 0, 0, "x", and row 0 gets its single element from the next write.
  Array_Set2D(grid.get(), 1, 2, text.get());
  CLocal one = BWNumber(1);
  Array_Set2D(grid.get(), 0, 0, one.get());
  BWShow(frame, grid);
  array_length(frame, first, a);
  array_length(frame, second, *RValue_ArrayItem(grid.get(), 1));
  // 8 elements in a plus 3 in the grid's row 1 make the 11 printed.
  RValue_AddAssign(first.get(), second.get());
  BWShow(frame, first);
  // Assigning an array shares it instead of copying it, so the write through b below shows up in
  // a[0]. The printed "shared" depends on this.
  b = a;
  text = "shared";
  Array_Set(b.get(), 0, text.get());
  BWShow(frame, *RValue_ArrayItem(a.get(), 0));
  return frame.Return();
}

// --- structs and constructors ---
// total = function() { return left + right; }
RValue* vrs_Script_bw_Pair_total(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CCompiledFrame frame("vrs_Script_bw_Pair_total", self, other, result, argc, args);
  CLocal left, right;
  // The members are read from the frame's self, so the function gives the right sum only when it
  // runs with the struct as self; the binding made in the constructor sees to that.
  BWGet(frame.Self(), "left", left);
  BWGet(frame.Self(), "right", right);
  RValue_AddAssign(left.get(), right.get());
  return frame.Return(left);
}

// function Pair(a, b) constructor { left = a; right = b; total = function() ... }
RValue* vrs_Script_bw_Pair(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CCompiledFrame frame("vrs_Script_bw_Pair", self, other, result, argc, args);
  BWSet(frame.Self(), "left", frame.Arg(0));
  BWSet(frame.Self(), "right", frame.Arg(1));
  CLocal total;
  // Binds the method to the struct under construction, so a later call finds this struct's left
  // and right whatever self the caller has.
  Method_Create(total.get(), vrs_Script_bw_Pair_total, frame.Self());
  BWSet(frame.Self(), "total", total);
  return frame.Return();
}

RValue* vrs_GlobalScript_bw_structs(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc,
                                    RValue** args) {
  CCompiledFrame frame("vrs_GlobalScript_bw_structs", self, other, result, argc, args);
  CBuiltinRef new_object("@@NewVRSObject@@");
  CBuiltinRef names_count("variable_struct_names_count");
  CLocal pair, p, member, method, called, q, n, name, extra, count;
  // The constructor is bound to no object, as its self is the struct that new makes for each call.
  Method_Create(pair.get(), vrs_Script_bw_Pair, nullptr);
  // Stands for the constructor keyword of the source. A method value's object is a CScriptRef,
  // which is what makes the cast valid, and the flag is set before the value goes to
  // @@NewVRSObject@@.
  static_cast<CScriptRef*>(pair->obj)->m_flags |= SCRIPTREF_FLAG_CONSTRUCTOR;
  new_object(frame, p, pair, BWNumber(3), BWNumber(4));
  BWGet(p->obj, "left", member);
  BWShow(frame, member);
  BWGet(p->obj, "total", method);
  // The caller's own self and other are passed here, yet the answer is 3 + 4 = 7, because the
  // method carries its binding to p.
  Method_Call(frame.Self(), frame.Other(), called.get(), 0, method.get(), nullptr);
  BWShow(frame, called);
  Struct_Create(q.get());
  BWSet(q->obj, "n", BWNumber(1));
  name = "q";
  BWSet(q->obj, "name", name);
  BWGet(q->obj, "n", n);
  CLocal five = BWNumber(5);
  RValue_AddAssign(n.get(), five.get());
  // q.n += 5 is a read, an add on the local and this write back; without the write the struct
  // would keep 1 instead of 6.
  BWSet(q->obj, "n", n);
  BWGet(p->obj, "right", extra);
  CLocal ten = BWNumber(10);
  RValue_MulAssign(extra.get(), ten.get());
  BWSet(q->obj, "extra", extra);
  // n was already stored as 6, so adding 4 * 10 = 40 changes just the local: 46 is printed and q.n
  // stays 6.
  RValue_AddAssign(n.get(), extra.get());
  BWShow(frame, n);
  // Counts n, name and extra: the member added after creation counts like the first two, giving 3.
  names_count(frame, count, q);
  BWShow(frame, count);
  return frame.Return();
}

// --- with over instances ---
RValue* vrs_GlobalScript_bw_with(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CCompiledFrame frame("vrs_GlobalScript_bw_with", self, other, result, argc, args);
  // Each pass makes the next instance the frame's self, so frame.Self() must be read again inside
  // the loop and not kept from before it. Pass() is both the step and the test, which is why the
  // for has no third part.
  for (CWith with(frame, g_BothWaysBoxObject); with.Pass();) {
    CLocal hp, id, line, colon, text;
    BWGet(frame.Self(), "hp", hp);
    CLocal one = BWNumber(1);
    RValue_SubAssign(hp.get(), one.get());
    // The lowered hp has to be stored on the instance, since the second loop reads it from there:
    // 8 + 6 + 4 = 18.
    BWSet(frame.Self(), "hp", hp);
    // The cast holds because self is an instance during a pass. The expected output lists 100003
    // first, so the order of the visit is part of what is checked.
    BWString(frame, line, BWNumber(static_cast<CInstance*>(frame.Self())->id));
    colon = ": ";
    RValue_AddAssign(line.get(), colon.get());
    BWString(frame, text, hp);
    RValue_AddAssign(line.get(), text.get());
    BWShow(frame, line);
  }
  CLocal total = BWNumber(0);
  for (CWith with(frame, g_BothWaysBoxObject); with.Pass();) {
    CLocal hp;
    BWGet(frame.Self(), "hp", hp);
    RValue_AddAssign(total.get(), hp.get());
  }
  BWShow(frame, total);
  return frame.Return();
}

// --- try/catch ---
// function risky(k) { if (k > 2) throw "too big"; return k * 10; }
RValue* vrs_Script_bw_risky(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CCompiledFrame frame("vrs_Script_bw_risky", self, other, result, argc, args);
  frame.Line(2);
  if (RValue_ToReal(&frame.Arg(0)) > 2) {
    CBuiltinRef throw_value("@@throw@@");
    CLocal message, ignored;
    message = "too big";
    // Leaves the function by a C++ exception, so the return below is reached just for k up to 2,
    // giving 0, 10 and 20.
    throw_value(frame, ignored, message);
  }
  frame.Line(3);
  return frame.Return(BWNumber(RValue_ToReal(&frame.Arg(0)) * 10));
}

RValue* vrs_GlobalScript_bw_try(QZObjectBase* self, QZObjectBase* other, RValue* result, int argc, RValue** args) {
  CCompiledFrame frame("vrs_GlobalScript_bw_try", self, other, result, argc, args);
  CLocal total = BWNumber(0);
  for (double i = 0; i < 5; ++i) {
    CLocal k = BWNumber(i);
    try {
      CLocal value;
      // For k of 3 and 4 this call throws before the addition, so total keeps 0 + 10 + 20 = 30.
      // The locals inside the try are destroyed on the way out, and the loop goes on with the next
      // i.
      BWCall(frame, vrs_Script_bw_risky, value, k.get());
      RValue_AddAssign(total.get(), value.get());
    } catch (const QZVRSException&) {
      CLocal line, index;
      line = "caught at ";
      BWString(frame, index, k);
      RValue_AddAssign(line.get(), index.get());
      BWShow(frame, line);
    }
  }
  BWShow(frame, total);
  try {
    CLocal a;
    BWNewArray(frame, a);
    CLocal one = BWNumber(1);
    Array_Set(a.get(), 0, one.get());
    // Index 3 is past the single element, so the read raises the runner's own error before
    // anything is printed. It arrives as the same exception type as a script's throw, so one kind
    // of handler serves both.
    BWShow(frame, *RValue_ArrayItem(a.get(), 3));
  } catch (const QZVRSException&) {
    CLocal line;
    line = "the runner's error";
    BWShow(frame, line);
  }
  CLocal after;
  after = "after";
  BWShow(frame, after);
  return frame.Return();
}
}  // namespace

// Each name also becomes part of a test's name and of the interpreted script's name, so it must be
// unique and made of letters, digits or underscores. Each output string holds one newline per
// show_debug_message call, the last one included.
const CBothWaysProgram g_BothWaysPrograms[] = {
    {"fib",
     "function fib(n) {\n"
     "  if (n < 2) return n;\n"
     "  return fib(n - 1) + fib(n - 2);\n"
     "}\n"
     "show_debug_message(fib(15));\n"
     "show_debug_message(fib(1) + fib(2));\n",
     vrs_GlobalScript_bw_fib, "610\n2\n"},
    {"strings",
     "var s = \"\";\n"
     "for (var i = 0; i < 5; i++) s += string(i) + \",\";\n"
     "show_debug_message(s);\n"
     "show_debug_message(string_length(s));\n"
     "var t = \"ab\";\n"
     "t += \"cd\";\n"
     "show_debug_message(t + string(12.5));\n",
     vrs_GlobalScript_bw_strings, "0,1,2,3,4,\n10\nabcd12.50\n"},
    {"arrays",
     "var a = [];\n"
     "for (var i = 0; i < 5; i++) a[i] = i * i;\n"
     "a[7] = \"end\";\n"
     "show_debug_message(a);\n"
     "var grid = [];\n"
     "grid[1][2] = \"x\";\n"
     "grid[0][0] = 1;\n"
     "show_debug_message(grid);\n"
     "show_debug_message(array_length(a) + array_length(grid[1]));\n"
     "var b = a;\n"
     "b[0] = \"shared\";\n"
     "show_debug_message(a[0]);\n",
     vrs_GlobalScript_bw_arrays, "[ 0,1,4,9,16,0,0,\"end\" ]\n[ [ 1 ],[ 0,0,\"x\" ] ]\n11\nshared\n"},
    {"structs",
     "function Pair(a, b) constructor {\n"
     "  left = a;\n"
     "  right = b;\n"
     "  total = function() { return left + right; };\n"
     "}\n"
     "var p = new Pair(3, 4);\n"
     "show_debug_message(p.left);\n"
     "show_debug_message(p.total());\n"
     "var q = {n: 1, name: \"q\"};\n"
     "q.n += 5;\n"
     "q.extra = p.right * 10;\n"
     "show_debug_message(q.n + q.extra);\n"
     "show_debug_message(variable_struct_names_count(q));\n",
     vrs_GlobalScript_bw_structs, "3\n7\n46\n3\n"},
    {"with",
     "with (obj_box) {\n"
     "  hp -= 1;\n"
     "  show_debug_message(string(id) + \": \" + string(hp));\n"
     "}\n"
     "var total = 0;\n"
     "with (obj_box) total += hp;\n"
     "show_debug_message(total);\n",
     vrs_GlobalScript_bw_with, "100003: 8\n100002: 6\n100001: 4\n18\n"},
    {"try",
     "function risky(k) {\n"
     "  if (k > 2) throw \"too big\";\n"
     "  return k * 10;\n"
     "}\n"
     "var total = 0;\n"
     "for (var i = 0; i < 5; i++) {\n"
     "  try {\n"
     "    total += risky(i);\n"
     "  } catch (e) {\n"
     "    show_debug_message(\"caught at \" + string(i));\n"
     "  }\n"
     "}\n"
     "show_debug_message(total);\n"
     "try {\n"
     "  var a = [1];\n"
     "  show_debug_message(a[3]);\n"
     "} catch (e) {\n"
     "  show_debug_message(\"the runner's error\");\n"
     "}\n"
     "show_debug_message(\"after\");\n",
     vrs_GlobalScript_bw_try, "caught at 3\ncaught at 4\n30\nthe runner's error\nafter\n"},
};
// Taken from the array's size, so a row added to the table is run without a change elsewhere.
const size_t g_BothWaysProgramCount = sizeof(g_BothWaysPrograms) / sizeof(g_BothWaysPrograms[0]);
