// What the compiler's cases share: reading a node's fields, compiling its
// operands, appending and patching instructions, local slots, and the
// break/continue bookkeeping of loops, switches and with blocks. Each
// family of node kinds has one entry that the dispatch calls.
#pragma once

#include <initializer_list>
#include <string>

#include "extensions/interpreter/actions/Actions_Kinds.h"
#include "extensions/interpreter/ast/Ast_Kinds.h"
#include "extensions/interpreter/compiler/Compiler_Run.h"
#include "extensions/interpreter/seek/Seek_Node.h"
#include "extensions/interpreter/support/Support_EnumTree.h"

namespace compile {
inline CNodePos D(const CEnumValue& node) { return node.NodePos(); }
inline CTessValue Real(double d) { return CTessValue::Real(d); }
// The index the next appended instruction takes.
inline double Here(const CActionList& actions) { return static_cast<double>(actions.size()); }
inline void Emit(CActionList& actions, CEnumRef action) { actions.push_back(std::move(action)); }
// Appends a forward jump with the target 0; its index, for Patch.
inline size_t Reserve(CActionList& actions, CEnumRef placeholder) {
  actions.push_back(std::move(placeholder));
  return actions.size() - 1;
}
inline void Put(CActionList& actions, size_t at, CEnumRef action) { actions[at] = std::move(action); }

// The child in the field compiled with out = true; true on error.
bool Operand(const CEnumValue& node, const char* field, CActionList& actions);
// The fields' children in order, each with out = true.
bool Operands(const CEnumValue& node, std::initializer_list<const char*> fields, CActionList& actions);
// Every node of the list in the field in order, each with out = true.
bool ListOperands(const CEnumValue& node, const char* field, CActionList& actions);
// The child in the field compiled as a statement or with the given out.
bool Child(const CEnumValue& node, const char* field, CActionList& actions, bool out);
// The element count of the list in the field.
double ListCount(const CEnumValue& node, const char* field);

// The current script's slot of the local named by the field's text; false
// with "Unknown local `x`" recorded at the node when it has none.
bool LocalSlot(const CEnumValue& node, const char* field, CTessValue& slot);
// The slot of the name, or the error at pos.
bool LocalSlotOf(const std::string& name, CNodePos pos, CTessValue& slot);

// Whether the value is a number equal to d.
bool IsNumberEqual(const RValue& value, double d);

// Compiles body as a statement with both markers (or the break marker
// alone) set to marker, restoring them afterwards; true on error (the
// markers then stay at marker).
bool Bracket(CEnumValue* body, CActionList& actions, double marker, bool sets_continue);
bool Bracket(const CEnumValue& node, const char* field, CActionList& actions, double marker, bool sets_continue);
// Every break (and continue) of [start, end) whose marker is marker becomes
// a jump, keeping its own position: break to brk, continue to cont. Breaks
// alone when cont is negative.
void RewriteJumps(CActionList& actions, double marker, size_t start, size_t end, double brk, double cont);
}  // namespace compile

// call_func of the registered function: the callable and the argument
// checkers the registry holds now (undefined where it has none), with the
// instance-call mode and the out flag given.
CEnumRef Compile_CallFunc(CNodePos pos, const std::string& name, double argc, CTessValue inst, CTessValue out);

// The families, by node kind; each answers true on error.
bool Compile_Value(CEnumValue& node, CActionList& actions, bool out);        // literals, references, declarations
bool Compile_Variable(CEnumValue& node, CActionList& actions, bool out);     // locals, globals, fields, alarms, engine variables
bool Compile_Operator(CEnumValue& node, CActionList& actions, bool out);     // operators, ++ and --
bool Compile_Call(CEnumValue& node, CActionList& actions, bool out);         // calls, function literals
bool Compile_Element(CEnumValue& node, CActionList& actions, bool out);      // array elements
bool Compile_Accessor(CEnumValue& node, CActionList& actions, bool out);     // list, map, grid, struct-key accessors
bool Compile_Conditional(CEnumValue& node, CActionList& actions, bool out);  // blocks, if, ?:
bool Compile_Loop(CEnumValue& node, CActionList& actions, bool out);         // the five loops
bool Compile_Switch(CEnumValue& node, CActionList& actions, bool out);
bool Compile_Statement(CEnumValue& node, CActionList& actions, bool out);    // with, try, throw, jumps out, wait, fork
