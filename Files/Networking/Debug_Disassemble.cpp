/*
 * Turns bytecode into text, one line per instruction: address, offset, raw bytes, mnemonic with
 * type suffixes, and operand. VM_DisassemblyLine builds the line in a growing text buffer and
 * reports where the next instruction starts; VM_DisassembleInstruction sends it to a console, and
 * Code_Disassemble repeats that through the block. The operand size is worked out once per line
 * and decides both the bytes shown and the distance to the next instruction.
 */
#include "Files/Networking/Debug_Disassemble.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Files/Code/Code_Function.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Code/Code_VMSwitches.h"
#include "Files/Code/VM/VM_Buffer.h"
#include "Files/Debug/Console/Debug_Console.h"
#include "Files/Networking/Debug_Link.h"

namespace {

const char* Mnemonic(uint32_t opcode, int32_t immediate) {
  switch (opcode) {
    case 0x05: return "popv";
    case 0x07: return "conv";
    case 0x08: return "mul";
    case 0x09: return "div";
    case 0x0A: return "rem";
    case 0x0B: return "mod";
    case 0x0C: return "add";
    case 0x0D: return "sub";
    case 0x0E: return "and";
    case 0x0F: return "or";
    case 0x10: return "xor";
    case 0x11: return "neg";
    case 0x12: return "not";
    case 0x13: return "shl";
    case 0x14: return "shr";
    case 0x15: return "set";
    case 0x45: return "pop";
    case 0x80: return "pushv";
    case 0x84: return "push.i";
    case 0x86: return "dup";
    case 0x99: return "call";
    case 0x9C: return "ret";
    case 0x9D: return "exit";
    case 0x9E: return "popz";
    case 0xB6: return "b";
    case 0xB7: return "bt";
    case 0xB8: return "bf";
    case 0xBA: return "pushenv";
    case 0xBB: return "popenv";
    case 0xC0: return "push";
    case 0xC1: return "push.l";
    case 0xC2: return "push.g";
    case 0xC3: return "push.b";
    case 0xD9: return "call";
    case 0xFF: {
      static const char* const kSpecial[] = {"chkindex",   "pushaf",     "popaf",     "pushac",     "setowner",
                                             "isstaticok", "setstatic",  "savearef",  "restorearef"};
      // The immediate selects the name: -1 gives "chkindex" and -9 "restorearef". The breakpoint
      // word 0xFFFF0000 has immediate 0 and shows as "break".
      return immediate <= -1 && immediate >= -9 ? kSpecial[-immediate - 1] : "break";
    }
    default: return "unknown";
  }
}

// The operand's size for the disassembler's walk (0 when the word has none).
uint32_t OperandBytes(uint32_t word) {
  // Bit 30 of the word tells whether an operand follows; without it the type bits describe no
  // extra bytes.
  if (!(word & 0x40000000u)) return 0;
  const uint32_t type = (word >> 16) & 15;
  // Types 0 and 3 are the double and the 64-bit integer; types 1, 2, 4, 5 and 6 take one word.
  if (type == 0 || type == 3) return 8;
  return type >= 1 && type <= 6 ? 4 : 0;
}

void Operand(CDebugText* t, const char* context, uint32_t word, const uint8_t* operand, uint32_t bytes,
             int32_t offset) {
  const uint32_t opcode = word >> 24, type = (word >> 16) & 15;
  // The low 16 bits are signed: 0xFFFB reads as -5.
  const int32_t immediate = static_cast<int16_t>(word & 0xFFFF);
  if (opcode == 0x84) {
    DebugText_Printf(t, "%d", immediate);
  } else if (bytes > 0) {
    switch (type) {
      case 0: DebugText_Printf(t, "%f", VM_Load<double>(operand)); break;
      case 1: DebugText_Printf(t, "%f", static_cast<double>(VM_Load<float>(operand))); break;
      case 2: {
        const int32_t v = VM_Load<int32_t>(operand);
        // The index is checked against the table's count before a record is read. Indices outside
        // the table, and those of 100000 or more, print as plain numbers.
        const char* name = opcode == 0xD9 && v >= 0 && v < 100000 && v < g_BuiltinFunctions.count
                               ? g_BuiltinFunctions.records[v].name
                               : nullptr;
        if (opcode == 0xD9 && v < 100000 && name)
          DebugText_Printf(t, "%s", name);
        else
          DebugText_Printf(t, "%d", v);
        break;
      }
      case 3: DebugText_Printf(t, "%lld", static_cast<long long>(VM_Load<int64_t>(operand))); break;
      case 4: DebugText_Printf(t, "%s", VM_Load<uint32_t>(operand) == 1 ? "true" : "false"); break;
      case 5: {
        const uint32_t ref = VM_Load<uint32_t>(operand);
        const char* name = nullptr;
        // Only a reference with bit 29 set is looked up; its low 27 bits are the id, and bit 30
        // adds 100000 to the scope. Without bit 29 the operand prints as "$unknown$".
        if (ref & (1u << 29)) {
          const int kind = (ref & (1u << 30)) ? immediate + 100000 : immediate;
          name = Code_Variable_GetName(nullptr, kind, static_cast<int>(ref & 0x07FFFFFFu));
        }
        (void)context;
        DebugText_Printf(t, "$%s$", name ? name : "unknown");
        break;
      }
      case 6: {
        const char* text = VM_StringTableText(VM_Load<int32_t>(operand));
        DebugText_Printf(t, "\"%s\"", text ? text : "");
        break;
      }
      // OperandBytes gives 0 for this type; the case is reached because VM_DisassemblyLine sets
      // the size to 4 itself.
      case 7: {
        const char* text = VM_TemporaryString(static_cast<int32_t>(VM_Load<uint32_t>(operand)));
        DebugText_Printf(t, "\"%s\"", text ? text : "");
        break;
      }
      default: break;
    }
  } else if (type == 15 && (word & 0x40000000u)) {
    // Type 15 has no operand bytes; its number is in the instruction word.
    DebugText_Printf(t, "%d", immediate);
  } else if (opcode & 0x20) {
    // Shifting up and back sign-extends the low 23 bits. For 0xB6FFFFFE the result is -2 words, so
    // at offset 0x20 the target prints as 0x00000018.
    const int32_t words = static_cast<int32_t>(word << 9) >> 9;
    DebugText_Printf(t, "0x%08x", static_cast<uint32_t>(offset + 4 * words));
  }
}

}  // namespace

CDebugText::~CDebugText() { std::free(data); }

int32_t DebugText_Printf(CDebugText* text, const char* format, ...) {
  char scratch[4096];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(scratch, sizeof scratch, format, args);
  va_end(args);
  if (n < 0) return 0;
  // vsnprintf returns the length the full text would have had, so a piece longer than the scratch
  // block is cut to 4095 characters and counted as such.
  const int64_t length = n < static_cast<int>(sizeof scratch) ? n : static_cast<int>(sizeof scratch) - 1;
  if (text->capacity - text->used - 1 < length + 1) {
    // Doubling keeps the many small appends of a line from reallocating each time. With capacity 0
    // and 10 characters to add, the block becomes 22 bytes.
    const int64_t grown = (text->capacity + length + 1) * 2;
    text->data = static_cast<char*>(std::realloc(text->data, static_cast<size_t>(grown)));
    text->capacity = grown;
  }
  std::memcpy(text->data + text->used, scratch, static_cast<size_t>(length) + 1);
  // The terminator is copied but not counted, so the next piece overwrites it and the text stays
  // one string.
  text->used += length;
  return static_cast<int32_t>(length);
}

const char* VM_TypeSuffix(uint32_t type) {
  static const char* const kSuffix[16] = {".d", ".f", ".i", ".l", ".b", ".v", ".s", ".ds",
                                          ".~", ".u", "",   "",   "",   "",   "",   ".e"};
  // The mask keeps any number inside the 16 entries; types 10 to 14 have an empty suffix.
  return kSuffix[type & 15];
}

std::string VM_DisassemblyLine(const char* context, const uint8_t* code, int32_t size, int32_t offset,
                               int32_t* next) {
  if (!code || offset < 0 || offset + 4 > size) {
    // Reporting the end as the next offset makes a caller's walk stop here.
    if (next) *next = size;
    return std::string();
  }
  const uint32_t word = VM_Load<uint32_t>(code + offset);
  uint32_t bytes = OperandBytes(word);
  // Type 7 (a code block's temporary string) carries its index in a word too.
  if ((word & 0x40000000u) && ((word >> 16) & 15) == 7) bytes = 4;
  // The next offset then lies just past the word, so the walk goes on with whatever bytes remain.
  if (offset + 4 + static_cast<int64_t>(bytes) > size) bytes = 0;  // a cut block shows the word alone
  CDebugText t;
  DebugText_Printf(&t, "[%08" PRIxPTR "] %08x : ", reinterpret_cast<uintptr_t>(code + offset),
                   static_cast<uint32_t>(offset));
  for (uint32_t i = 0; i < 4 + bytes; ++i) DebugText_Printf(&t, "%02x", code[offset + static_cast<int32_t>(i)]);
  // Pads the offset and byte columns to 36 characters: 11 for the offset with its separator, then
  // two per byte. A 4-byte instruction gets 17 spaces, an 8-byte one 9 and a 12-byte one 1. The
  // bracketed address is not counted.
  int32_t column = 36 - (11 + 2 * static_cast<int32_t>(4 + bytes));
  for (int32_t i = 0; i < column; ++i) DebugText_Printf(&t, " ");
  if (column < 0) column = 0;
  const uint32_t opcode = word >> 24;
  const char* mnemonic = Mnemonic(opcode, static_cast<int16_t>(word & 0xFFFF));
  DebugText_Printf(&t, "%s", mnemonic);
  int32_t width = 25 + static_cast<int32_t>(std::strlen(mnemonic));
  const uint32_t type1 = (word >> 16) & 15, type2 = (word >> 20) & 15;
  // Bits 7 and 5 of the opcode decide the suffixes: bit 7 alone gives one type, neither gives two,
  // and opcodes with bit 5 set, such as the branches, show none.
  if ((opcode & 0xA0) == 0x80) {
    DebugText_Printf(&t, "%s", VM_TypeSuffix(type1));
    width += 2;
  } else if ((opcode & 0xA0) == 0) {
    DebugText_Printf(&t, "%s%s", VM_TypeSuffix(type1), VM_TypeSuffix(type2));
    width += 4;
  }
  // The operand starts at a fixed column: "push.i" with its suffix counts 25 + 6 + 2 = 33, so 13
  // spaces follow.
  for (; width < 46; ++width) DebugText_Printf(&t, " ");
  // The operand pointer may lie at the end of the block when there are no operand bytes; Operand
  // reads through it only when the size is above 0.
  Operand(&t, context, word, code + offset + 4, bytes, offset);
  DebugText_Printf(&t, "\n");
  if (next) *next = offset + 4 + static_cast<int32_t>(bytes);
  return std::string(t.data, static_cast<size_t>(t.used));
}

int32_t VM_DisassembleInstruction(const char* context, const uint8_t* code, int32_t size, int32_t offset,
                                  tagIConsole* console) {
  int32_t next = size;
  const std::string line = VM_DisassemblyLine(context, code, size, offset, &next);
  // With a null console nothing is printed, yet the next offset is still returned, so the call can
  // serve just to step over an instruction.
  if (console && !line.empty()) console->Output("%s", line.c_str());
  return next;
}

void Code_Disassemble(const char* context, const uint8_t* code, int32_t size, tagIConsole* console) {
  for (int32_t offset = 0; offset < size;) {
    const int32_t next = VM_DisassembleInstruction(context, code, size, offset, console);
    // An offset that did not advance would repeat the same line forever.
    if (next <= offset) break;
    offset = next;
  }
}

void Debug_TraceScript(const char* name, const uint8_t* code, int32_t size) {
  // Prints only while the trace switch is on, and the whole block at once rather than instructions
  // as they run.
  if (g_VMSwitches.trace && code) Code_Disassemble(name, code, size, g_DebugConsole);
}
