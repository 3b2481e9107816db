// The bytecode assembler: the text form of instructions (Files/Code/VM/VM_Listing.h)
// into code words, with the functions, labels and strings of the text.
//
//   .function NAME args=N locals=M [flags=F]   an entry starting here
//   .line N           the instructions that follow come from source line N
//   label:            ; comment           .word N
//   MNEMONIC[.T1[.T2]] OPERANDS           (type 1 first)
//
// Operands: a number, a "string", a label (a branch target; push.i LABEL
// gives its byte offset), call.i NAME COUNT, a variable SCOPE.ID (scope a
// word or a number, ID a number or a name) with [] (index on the stack),
// * in place of the scope (instance from the stack), & (reference flag);
// set kinds 1-15 or lt le eq ne ge gt; mode=N; u (unsigned shift); imm=N.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

struct CAsmFunction {
  std::string name;
  int32_t offset = 0;  // its first instruction, in bytes
  int32_t args = 0;
  int32_t locals = 0;
  int32_t flags = 0;
  // {offset, line}: from each offset (in the program's code) on, the
  // instructions come from that source line (".line").
  std::vector<std::pair<int32_t, int32_t>> lines;
};

struct CAsmProgram {
  std::vector<uint8_t> code;  // every function's code, one after another
  std::vector<CAsmFunction> functions;
  std::vector<std::string> strings;  // the string table type-6 operands index
  // Where the code names what the loader resolves: call operands of names
  // left to it (see CAsmResolver), and string operands (program indices).
  std::vector<std::pair<std::string, int32_t>> loaderCalls;
  std::vector<std::pair<int32_t, int32_t>> stringOperands;  // operand offset, string index
  // Variables named in the text that the loader resolves (the variable
  // chunk lists them): name, instance type, the instruction's offset.
  struct CVariableName {
    std::string name;
    int32_t instance;
    int32_t offset;
  };
  std::vector<CVariableName> loaderVariables;
};

// What a resolver answers for a function the loader will find by name.
inline constexpr int32_t ASM_LOADER_RESOLVES = -2;

// Names the text uses that the program does not define; -1 when unknown.
struct CAsmResolver {
  // A function by name (builtins); the program's own functions are scripts
  // 100000 + their position, and come first. ASM_LOADER_RESOLVES leaves the
  // name to the data file's function chunk.
  std::function<int32_t(const std::string& name)> function;
  // A variable id by scope (the instance type) and name; ASM_LOADER_RESOLVES
  // leaves the name to the data file's variable chunk.
  std::function<int32_t(int32_t instance, const std::string& name)> variable;
};

// False with "line N: reason" in error.
bool Asm_Assemble(const std::string& text, const CAsmResolver& resolver, CAsmProgram* out, std::string* error);

// The program's listing: .function lines, labels for every branch target,
// one instruction a line. Assembles back to the same bytes.
std::string Asm_List(const CAsmProgram& program,
                     const std::function<const char*(int32_t id)>& functionName = nullptr);

// The program as the loader reads it from a data file: the code entries
// (one per function) and a script per function, in an image whose offsets
// count from its start. Newer layout: every entry points into one shared
// block with its start offset; older: each entry holds its own code.
struct CAsmImage {
  std::vector<uint8_t> bytes;
  size_t codeTable = 0;    // the entries' u32 offsets, one per function
  size_t scriptList = 0;   // a count, then the scripts' u32 offsets
  size_t scriptListSize = 0;
  std::vector<size_t> strings;  // each string's text
};
void Asm_BuildImage(const CAsmProgram& program, bool newFormat, CAsmImage* out);
