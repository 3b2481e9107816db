// Bytecode as text for the debug console: one line per instruction with its
// address, offset, bytes, mnemonic, type suffixes and operand.
#pragma once

#include <cstdint>
#include <string>

struct tagIConsole;

// A grown text buffer the lines are built in.
struct CDebugText {
  char* data = nullptr;
  int64_t capacity = 0;
  int64_t used = 0;
  ~CDebugText();
};
// Appends the formatted text (cut at 4,095 bytes); answers the bytes added.
int32_t DebugText_Printf(CDebugText* text, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The mnemonic suffix of a 4-bit operand type ("" for none).
const char* VM_TypeSuffix(uint32_t type);

// Writes the instruction at the offset as one line on the console; answers
// the next instruction's offset.
int32_t VM_DisassembleInstruction(const char* context, const uint8_t* code, int32_t size, int32_t offset,
                                  tagIConsole* console);
// Every instruction of the block.
void Code_Disassemble(const char* context, const uint8_t* code, int32_t size, tagIConsole* console);
// The line text of one instruction (tests and the console alike).
std::string VM_DisassemblyLine(const char* context, const uint8_t* code, int32_t size, int32_t offset,
                               int32_t* next);
