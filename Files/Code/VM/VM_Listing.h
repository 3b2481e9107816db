// The text form of bytecode instructions, shared by the runner's listings
// and the assembler (which reads exactly what this prints): the mnemonic of
// each opcode and break operation, the type suffixes, the scope words of
// variable references and the first word of each instruction.
//
// Header-only and free of the runner's state, so the data-file writer uses
// it too; names come from the caller.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "Files/Code/VM/VM_Buffer.h"

namespace VMListing {

inline constexpr const char* kOpcodes[32] = {
    "push", "pushl",   "pushg",  "pushb", "pushi", "pop", "dup",  "conv", "mul",  "div", "rem",
    "mod",  "add",     "sub",    "and",   "or",    "xor", "neg",  "not",  "shl",  "shr", "set",
    "b",    "bt",      "bf",     "call",  "pushenv", "popenv", "ret", "exit", "popz", "break"};
// The break family by -sub-operation.
inline constexpr const char* kBreaks[11] = {"break",    "chkindex",   "pushaf",   "popaf",
                                            "pushac",   "setowner",   "isstaticok", "setstatic",
                                            "savearef", "restorearef", "chknull"};
// Type suffixes by code ("" for codes without one).
inline constexpr const char* kTypes[16] = {"d", "f", "i", "l", "b", "v", "s", "ds", "~", "u", "", "", "", "", "", "e"};
// The top byte of each opcode without its operand bit.
inline constexpr uint8_t kTopBytes[32] = {0x80, 0x81, 0x82, 0x83, 0x84, 0x05, 0x86, 0x07, 0x08, 0x09, 0x0A,
                                          0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15,
                                          0xB6, 0xB7, 0xB8, 0x99, 0xBA, 0xBB, 0x9C, 0x9D, 0x9E, 0xFF};
inline constexpr const char* kComparisons[7] = {"", "lt", "le", "eq", "ne", "ge", "gt"};
// Scope words of instance types -1 to -16.
inline constexpr const char* kScopes[16] = {"self",  "other",      "all",        "noone",    "global", "builtin",
                                            "local", "localself",  "stacktop",   "arraystyle", "scopechain",
                                            "localchain", "arg",   "none",       "argument", "static"};

inline uint32_t Opcode(uint32_t w) { return (w >> 24) & 31; }
inline uint32_t Type1(uint32_t w) { return (w >> 16) & 15; }
inline uint32_t Type2(uint32_t w) { return (w >> 20) & 15; }
inline int32_t Immediate(uint32_t w) { return static_cast<int16_t>(w & 0xFFFF); }
inline int32_t BranchOffset(uint32_t w) { return static_cast<int32_t>(w << 9) >> 9; }
inline uint32_t Length(uint32_t w) { return 4 + ((w & 0x40000000u) ? kVMOperandSizes[Type1(w)] : 0); }
inline bool IsBranch(uint32_t op) { return op >= 22 && op <= 24; }
inline bool HasTarget(uint32_t op) { return IsBranch(op) || op == 26 || op == 27; }
// Opcodes whose listing carries two type suffixes.
inline bool TwoTypes(uint32_t op) { return op == 5 || op == 7 || (op >= 8 && op <= 21 && op != 17 && op != 18); }

template <typename T>
inline T Load(const uint8_t* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// What a listing prints by name; any of them may be null (numbers then).
struct CNames {
  const char* (*function)(void* user, int32_t id) = nullptr;
  const char* (*string)(void* user, int32_t index) = nullptr;
  void* user = nullptr;
};

inline std::string Quote(const char* text) {
  std::string out = "\"";
  for (const char* c = text; *c; ++c) {
    if (*c == '"' || *c == '\\') out += '\\';
    if (*c == '\n') {
      out += "\\n";
      continue;
    }
    out += *c;
  }
  return out + "\"";
}

inline std::string Scope(int32_t instance) {
  if (instance <= -1 && instance >= -16) return kScopes[-instance - 1];
  return std::to_string(instance);
}

// A variable reference: SCOPE.ID with "[]" for an index on the stack, "*"
// for an instance from the stack, "&" for the reference flag, "+" for the
// instance-id form.
inline std::string VariableRef(uint32_t word, uint32_t ref) {
  std::string out;
  if (ref & 0x20000000u)
    out = Scope(Immediate(word));
  else
    out = "*";
  out += "." + std::to_string(ref & 0x07FFFFFFu);
  if (!(ref & 0x80000000u) || (ref & 0x90000000u) == 0x90000000u) out += "[]";
  if (ref & 0x10000000u) out += "&";
  if (ref & 0x40000000u) out += "+";
  if ((ref & 0x80000000u) && (ref & 0x10000000u)) out += "!";  // the grow form
  return out;
}

// The label a listing gives a code offset.
inline std::string Label(int64_t offset) { return "L" + std::to_string(offset); }

// One instruction at offset; "" when it does not fit in the code.
inline std::string FormatInstruction(const uint8_t* code, int64_t size, int64_t offset, const CNames& names = {}) {
  if (offset < 0 || offset + 4 > size) return "";
  uint32_t w = Load<uint32_t>(code + offset);
  if (offset + static_cast<int64_t>(Length(w)) > size) return ".word " + std::to_string(w);
  uint32_t op = Opcode(w), t1 = Type1(w), t2 = Type2(w);
  const uint8_t* operand = code + offset + 4;
  bool hasOperand = (w & 0x40000000u) != 0;
  bool operandBytes = hasOperand && Length(w) > 4;  // a type without operand bytes reads none
  char buffer[96];
  std::string out;
  if ((w >> 24) == 0xFF) {
    int32_t sub = Immediate(w);
    if (sub > 0 || sub < -10 || (w & 0x00FF0000u) != 0x000F0000u) return ".word " + std::to_string(w);
    return kBreaks[-sub];
  }
  if ((w >> 24) != (kTopBytes[op] | (hasOperand ? 0x40u : 0u))) return ".word " + std::to_string(w);
  out = kOpcodes[op];
  if (op == 0 && !hasOperand && t1 == 5) out = "pushv";
  if (!(HasTarget(op) && t1 == 0 && t2 == 0)) {
    if (!*kTypes[t1]) return ".word " + std::to_string(w);
    out += std::string(".") + kTypes[t1];
    if (TwoTypes(op) || t2 != 0) {
      if (!*kTypes[t2]) return ".word " + std::to_string(w);
      out += std::string(".") + kTypes[t2];
    }
  }
  auto target = [&] { return " " + Label(offset + 4 * static_cast<int64_t>(BranchOffset(w))); };
  switch (op) {
    case 0:
      if (!operandBytes) {
        if (t1 == 5) return out + " " + Scope(Immediate(w));
        if (t1 == 15) return out + " " + std::to_string(Immediate(w));
        return out + ((w & 0xFFFF) ? " imm=" + std::to_string(w & 0xFFFF) : "");
      }
      switch (t1) {
        case 0:
          std::snprintf(buffer, sizeof buffer, " %.17g", Load<double>(operand));
          return out + buffer;
        case 1:
          std::snprintf(buffer, sizeof buffer, " %.9g", static_cast<double>(Load<float>(operand)));
          return out + buffer;
        case 2:
        case 4:
          return out + " " + std::to_string(Load<int32_t>(operand));
        case 3:
          return out + " " + std::to_string(Load<int64_t>(operand));
        case 5:
          return out + " " + VariableRef(w, Load<uint32_t>(operand));
        case 6: {
          int32_t index = Load<int32_t>(operand);
          const char* text = names.string ? names.string(names.user, index) : nullptr;
          return out + " " + (text ? Quote(text) : "#" + std::to_string(index));
        }
        default:
          return out + " " + std::to_string(Load<int32_t>(operand));
      }
    case 1:
    case 2:
    case 3:
    case 5:
      if (op == 5 && t1 == 15) return out + " " + std::to_string(static_cast<int8_t>(w & 0xFF)) + " " +
                                        std::to_string(static_cast<int8_t>((w >> 8) & 0xFF));
      if (!operandBytes) return out + " " + Scope(Immediate(w));
      return out + " " + VariableRef(w, Load<uint32_t>(operand));
    case 4:
    case 6:
      return out + " " + std::to_string(w & 0xFFFF);
    case 21: {
      uint32_t kind = (w >> 8) & 15;
      return out + " " + (kind >= 1 && kind <= 6 ? std::string(kComparisons[kind]) : std::to_string(kind));
    }
    case 22:
    case 23:
    case 24:
      return out + target();
    case 26:
      return out + target();
    case 27:
      return out + target();
    case 25: {
      int32_t count = Immediate(w);
      if (!operandBytes) return out + " " + std::to_string(count);
      int32_t id = Load<int32_t>(operand);
      const char* name = names.function ? names.function(names.user, id) : nullptr;
      return out + " " + (name ? std::string(name) : std::to_string(id)) + " " + std::to_string(count);
    }
    default: {
      uint32_t mode = (w >> 8) & 15;
      if (mode) out += " mode=" + std::to_string(mode);
      if (op == 20 && (w & 0x8000u)) out += " u";
      uint32_t rest = w & 0x70FFu;
      if (op == 20) rest &= ~0x8000u;
      if (rest) out += " imm=" + std::to_string(w & 0xFFFF);
      return out;
    }
  }
}

}  // namespace VMListing
