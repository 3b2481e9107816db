// The listing reads back into the same bytes, for every form the assembler
// writes; the assembler's own errors name the line.
#include <gmock/gmock.h>

#include <cstring>
#include <vector>

#include "Common/CaptureConsole.h"
#include "Files/Code/Code_VMSwitches.h"
#include "Files/Code/VM/VM_Listing.h"
#include "VM/VMTest.h"

namespace {

int Occurrences(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

const char* const kEveryForm = R"(.function main args=2 locals=3 flags=1
  push.d 2.5
  push.f 0.25
  push.i -7
  push.l 5000000000
  push.b 1
  push.s "text \"quoted\""
  push.e 12
  pushi.e -3
  push.v self.100001
  push.v local.2[]
  push.v *.100002&
  push.v global.100003+
  pushv.v other
  pushl.v local.1
  pushg.v global.4
  pushb.v builtin.5
  pop.v.v local.0
  pop.i.v arg.1
  pop.e.v 4 -1
  popz.v
  dup.v 0
  dup.i 32769
  conv.i.v
  add.v.v
  sub.i.d mode=1
  shr.i.i u
  neg.d
  not.b
  set.d.v le
  set.v.v 14
again:
  bt again
  bf done
  b again
  pushenv again
  popenv again
  popenv.d.e again
  call.i main 2
  call.i string_upper 1
  call.v 3
  chkindex
  pushaf
  popaf
  pushac
  setowner
  isstaticok
  setstatic
  savearef
  restorearef
  chknull
  break
done:
  ret.v
  exit.i
  .word 123456
)";

TEST_F(VMTest, ListingAssemblesBackToTheSameBytes) {
  CAsmProgram first = Assemble(kEveryForm);
  std::string listing = Asm_List(first, [](int32_t id) -> const char* {
    return id >= 0 && id < g_BuiltinFunctions.count ? g_BuiltinFunctions.records[id].name : nullptr;
  });
  CAsmProgram second = Assemble(listing);
  EXPECT_EQ(second.code, first.code) << listing;
  EXPECT_EQ(second.strings, first.strings);
  ASSERT_EQ(second.functions.size(), 1u);
  EXPECT_EQ(second.functions[0].args, 2);
  EXPECT_EQ(second.functions[0].locals, 3);
  EXPECT_EQ(second.functions[0].flags, 1);
  EXPECT_THAT(listing, ::testing::HasSubstr("call.i string_upper 1"));
}

// A word that claims an operand for a type without operand bytes is one
// word long: its listing reads nothing after it.
TEST_F(VMTest, ListingOfAnOperandFlagWithoutOperandBytesReadsOnlyTheWord) {
  const uint32_t word = 0xC0FF433Du;
  std::vector<uint8_t> code(4);
  std::memcpy(code.data(), &word, 4);
  EXPECT_EQ(VM_InstructionLength(word), 4u);
  EXPECT_EQ(VMListing::FormatInstruction(code.data(), 4, 0), "push.e.e 17213");
}

TEST_F(VMTest, AssemblerErrorsNameTheLine) {
  const struct {
    const char* text;
    const char* error;
  } kCases[] = {
      {".function f\n  frob.i\n", "line 2: unknown instruction frob"},
      {".function f\n  b nowhere\n", "line 2: unknown label nowhere"},
      {".function f\n  call.i no_such_function_here 0\n", "line 2: unknown function no_such_function_here"},
      {".function f\n  push.s \"open\n", "line 2: a string without its closing quote"},
      {".function f\nx:\nx:\n", "line 3: the label x is defined twice"},
      {".function f\n  push.v nowhere.3\n", "line 2: unknown scope nowhere"},
      {".line 3\n.function f\n", "line 1: .line before any .function"},
      {".function f\n.line three\n", "line 2: .line needs a line number"},
  };
  for (const auto& c : kCases) {
    CAsmProgram program;
    std::string error;
    EXPECT_FALSE(Asm_Assemble(c.text, AsmRun_Resolver(), &program, &error)) << c.text;
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace

// While the trace switch is on, each script a run starts is disassembled on
// the debug console, one line an instruction; off, nothing is written.
TEST_F(VMTest, TheTraceSwitchDisassemblesEveryScriptARunStarts) {
  for (bool on : {true, false}) {
    CaptureConsole console;
    tagIConsole* previous = Console_SetDebug(&console);
    {
      ScopedSwitch<bool> trace(g_VMSwitches.trace, on);
      EXPECT_EQ(Run(".function main args=0 locals=0\n push.d 2\n conv.d.v\n ret.v"), "2");
    }
    Console_SetDebug(previous);
    // Run starts the script once in each loop and code layout.
    EXPECT_EQ(Occurrences(console.text, "push.d"), on ? 3 : 0) << console.text;
    EXPECT_EQ(Occurrences(console.text, "conv.d.v"), on ? 3 : 0);
    EXPECT_EQ(Occurrences(console.text, "ret.v"), on ? 3 : 0);
  }
}
