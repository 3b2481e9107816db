// The 103,001-line program the front-end benchmark builds, written twice:
// in the script language and as its Lua twin, statement for statement and
// line for line. 1,000 functions of 103 lines each, then one line that calls
// the last. A function is
//
//   function f_N(x, y, z) {
//       var heat = x + 1, drag = y * 2, lift = z - 3;
//       ... nine blocks of eleven lines ...
//       return heat + drag + lift;
//   }
//
// and a block is two arithmetic assignments, an if/else over a && test with
// an assignment in each branch, a while loop with one assignment and a call
// of an earlier function (in the first function, a read of an argument). The numbers
// vary from block to block (a fixed xorshift sequence), so no two functions
// are the same text.
#pragma once

#include <cstdint>
#include <string>

struct CTessletSource {
  std::string script;
  std::string lua;
  int lines = 0;
  int functions = 0;
};

class CTessletSourceWriter {
 public:
  static constexpr int kFunctions = 1000;
  static constexpr int kBlocks = 9;

  CTessletSource Make() {
    for (int f = 0; f < kFunctions; ++f) Function(f);
    const std::string last = "f_" + std::to_string(kFunctions - 1);
    Both("return " + last + "(1, 2, 3);\n", "return " + last + "(1, 2, 3)\n");
    m_out.functions = kFunctions;
    return std::move(m_out);
  }

 private:
  uint32_t Next() {
    m_x ^= m_x << 13;
    m_x ^= m_x >> 17;
    m_x ^= m_x << 5;
    return m_x;
  }
  std::string Num() { return std::to_string(2 + Next() % 97); }
  void Both(const std::string& script, const std::string& lua) {
    m_out.script += script;
    m_out.lua += lua;
    ++m_out.lines;
  }
  // One line that reads the same in both languages, indented.
  void Same(const std::string& line) { Both("    " + line + ";\n", "    " + line + "\n"); }

  void Function(int f) {
    const std::string name = "f_" + std::to_string(f);
    Both("function " + name + "(x, y, z) {\n", "function " + name + "(x, y, z)\n");
    Both("    var heat = x + 1, drag = y * 2, lift = z - 3;\n",
         "    local heat, drag, lift = x + 1, y * 2, z - 3\n");
    for (int b = 0; b < kBlocks; ++b) Block(f, b);
    Same("return heat + drag + lift");
    Both("}\n", "end\n");
  }

  void Block(int f, int b) {
    const std::string m = Num(), d = Num();
    Same("heat = heat + drag * " + m + " - lift / " + d);
    const std::string p = Num(), r = Num();
    Same("drag = (heat - drag) * (lift + " + p + ") % " + r);
    const std::string k = Num();
    Both("    if (heat > drag && lift != " + k + ") {\n", "    if heat > drag and lift ~= " + k + " then\n");
    const std::string a = Num();
    Both("        lift = heat - drag * " + a + ";\n", "        lift = heat - drag * " + a + "\n");
    Both("    } else {\n", "    else\n");
    const std::string e = Num();
    Both("        lift = drag + z * " + e + ";\n", "        lift = drag + z * " + e + "\n");
    Both("    }\n", "    end\n");
    const std::string w = Num();
    Both("    while (lift > " + w + ") {\n", "    while lift > " + w + " do\n");
    const std::string s = Num();
    Both("        lift = lift - " + s + ";\n", "        lift = lift - " + s + "\n");
    Both("    }\n", "    end\n");
    const std::string callee = f == 0 ? "x" : "f_" + std::to_string(Next() % f);
    Same("heat = " + callee + (f == 0 ? "" : "(drag, lift, " + std::to_string(b) + ")"));
  }

  CTessletSource m_out;
  uint32_t m_x = 2463534242u;
};
